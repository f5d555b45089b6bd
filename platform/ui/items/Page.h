#pragma once
// A page: the content a frame shows. The frame tells it when it is arrived at (OnNavigatedTo),
// when a navigation away is about to start (OnNavigatingFrom, which may cancel it) and when it
// has been left (OnNavigatedFrom). SourcePageType in the arguments is always the page type the
// frame goes to. With NavigationCacheMode Required the frame keeps this one instance for every
// navigation to its type; with Enabled it keeps it while it is in the back or forward stack.
#include <exception>
#include <memory>
#include <string>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/items/NavigationTransitionInfo.h"

namespace platform::ui {

class Frame;
class Page;

enum class NavigationCacheMode { Disabled = 0, Required = 1, Enabled = 2 };
enum class NavigationMode { New = 0, Back = 1, Forward = 2, Refresh = 3 };

struct NavigationEventArgs {
    std::string SourcePageType{};
    Value Parameter{};
    ui::NavigationMode NavigationMode = ui::NavigationMode::New;
    std::shared_ptr<ui::NavigationTransitionInfo> NavigationTransitionInfo{};
    // The page arrived at.
    std::shared_ptr<Page> Content{};
};

struct NavigatingCancelEventArgs {
    std::string SourcePageType{};
    Value Parameter{};
    ui::NavigationMode NavigationMode = ui::NavigationMode::New;
    std::shared_ptr<ui::NavigationTransitionInfo> NavigationTransitionInfo{};
    bool Cancel = false;
};

struct NavigationFailedEventArgs {
    std::string SourcePageType{};
    std::exception_ptr Exception{};
    // Set by a handler: Navigate then returns false instead of throwing.
    bool Handled = false;
};

class Page : public ContentControl {
public:
    static const DependencyProperty& NavigationCacheModeProperty();

    Page() = default;
    std::string_view TypeName() const override { return "Page"; }

    // The frame that shows (or last showed) this page; null before its first navigation.
    std::shared_ptr<ui::Frame> Frame() const { return frame_.lock(); }
    ui::NavigationCacheMode NavigationCacheMode() const {
        return Get<ui::NavigationCacheMode>(NavigationCacheModeProperty());
    }
    void NavigationCacheMode(ui::NavigationCacheMode mode) { SetValue(NavigationCacheModeProperty(), mode); }

protected:
    friend class ui::Frame;
    virtual void OnNavigatedTo(NavigationEventArgs&) {}
    virtual void OnNavigatedFrom(NavigationEventArgs&) {}
    virtual void OnNavigatingFrom(NavigatingCancelEventArgs&) {}

private:
    std::weak_ptr<ui::Frame> frame_;
};

}  // namespace platform::ui
