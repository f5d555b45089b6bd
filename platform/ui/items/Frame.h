#pragma once
// A frame: shows one page at a time and navigates between pages by their type name, with a
// back and a forward stack. Page types are registered once with a factory:
//
//     Frame::RegisterPageType("MainPage", [] { return Make<MainPage>(); });
//
// One navigation runs, in this order: the old page's OnNavigatingFrom (it may cancel), the
// frame's Navigating (may cancel), the old page's OnNavigatedFrom, the content replaced, the new
// page's OnNavigatedTo, the frame's Navigated. A type that is not registered, or a factory that
// fails, raises NavigationFailed; unless a handler marks it handled, Navigate then throws the
// failure as an HResultError.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/items/ValueBox.h"

namespace platform::ui {

struct PageStackEntry {
    std::string SourcePageType{};
    Value Parameter{};
    std::shared_ptr<ui::NavigationTransitionInfo> NavigationTransitionInfo{};
};

using PageFactory = std::function<std::shared_ptr<Page>()>;

class Frame : public ContentControl {
public:
    static const DependencyProperty& CanGoBackProperty();
    static const DependencyProperty& CanGoForwardProperty();
    static const DependencyProperty& BackStackDepthProperty();
    static const DependencyProperty& CurrentSourcePageTypeProperty();

    Frame() = default;
    ~Frame() override;
    std::string_view TypeName() const override { return "Frame"; }

    // For every frame of the process; registering a name again replaces its factory.
    static void RegisterPageType(std::string pageTypeName, PageFactory factory);
    static bool IsPageTypeRegistered(std::string_view pageTypeName);

    // True when the frame shows the page; false when the navigation was cancelled (or failed
    // and a NavigationFailed handler handled it). Throws E_IllegalMethodCall from a page's
    // OnNavigatingFrom or OnNavigatedFrom; from OnNavigatedTo and Navigated it navigates on.
    bool Navigate(std::string_view pageTypeName, Value parameter = {},
                  std::shared_ptr<ui::NavigationTransitionInfo> transition = {});
    template <class P>
    requires(!std::is_same_v<std::decay_t<P>, Value>) bool Navigate(
        std::string_view pageTypeName, P&& parameter, std::shared_ptr<ui::NavigationTransitionInfo> transition = {}) {
        return Navigate(pageTypeName, BoxValue(std::forward<P>(parameter)), std::move(transition));
    }
    // Nothing happens when there is nowhere to go.
    void GoBack(std::shared_ptr<ui::NavigationTransitionInfo> transitionOverride = {});
    void GoForward();

    bool CanGoBack() const { return Get<bool>(CanGoBackProperty()); }
    bool CanGoForward() const { return Get<bool>(CanGoForwardProperty()); }
    int BackStackDepth() const { return Get<int>(BackStackDepthProperty()); }
    // The type name of the page shown; empty before the first navigation.
    std::string CurrentSourcePageType() const { return Get<std::string>(CurrentSourcePageTypeProperty()); }
    std::string SourcePageType() const { return CurrentSourcePageType(); }
    // Oldest first; the last entry is where GoBack goes (GoForward: the last of the forward stack).
    const std::vector<PageStackEntry>& BackStack() const noexcept { return back_; }
    const std::vector<PageStackEntry>& ForwardStack() const noexcept { return forward_; }
    // Takes the entry at `index` (oldest first) off the back stack; an index past its end does
    // nothing.
    void RemoveBackStackEntry(std::size_t index);
    std::shared_ptr<Page> CurrentPage() const noexcept { return page_; }

    core::Event<Frame&, NavigatingCancelEventArgs&> Navigating;
    core::Event<Frame&, NavigationEventArgs&> Navigated;
    core::Event<Frame&, NavigationFailedEventArgs&> NavigationFailed;

private:
    bool Run(PageStackEntry target, NavigationMode mode);
    bool Fail(const std::string& pageType, std::exception_ptr failure);
    std::shared_ptr<Page> Obtain(const std::string& pageType);
    void Keep(const std::string& pageType, const std::shared_ptr<Page>& page);
    void Prune();
    void SyncProperties();

    std::vector<PageStackEntry> back_;
    std::vector<PageStackEntry> forward_;
    std::optional<PageStackEntry> current_;
    std::shared_ptr<Page> page_;
    std::map<std::string, std::shared_ptr<Page>, std::less<>> cache_;
    bool navigating_ = false;
};

}  // namespace platform::ui
