/*
 * Shows one page at a time and keeps back and forward stacks of visited entries. Navigate, GoBack
 * and GoForward all end in Run, which asks for consent, obtains the next page, moves the stacks,
 * swaps the content and then announces the arrival. Pages come from the frame's cache or from a
 * process-wide table of factories; Keep and Prune decide which stay cached. navigating_ bars a
 * second navigation until the frame's state is complete.
 */
#include "platform/ui/items/Frame.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Errors.h"

namespace platform::ui {

namespace {
struct PageTypes {
    std::mutex mutex;
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, PageFactory, std::less<>> factories;
};
PageTypes& Types() {
    static auto* types = new PageTypes();
    return *types;
}
// Returns a copy, so the factory runs without the lock and may itself register page types. An
// unknown name gives an empty factory.
PageFactory FactoryOf(std::string_view name) {
    auto& types = Types();
    std::lock_guard lock(types.mutex);
    const auto found = types.factories.find(name);
    return found == types.factories.end() ? PageFactory() : found->second;
}

void Report(std::string_view origin) { core::ReportUnhandledFailure(origin, std::current_exception()); }
}  // namespace

const DependencyProperty& Frame::CanGoBackProperty() {
    static const auto& p = DependencyProperty::Register("CanGoBack", "Frame", false);
    return p;
}
const DependencyProperty& Frame::CanGoForwardProperty() {
    static const auto& p = DependencyProperty::Register("CanGoForward", "Frame", false);
    return p;
}
const DependencyProperty& Frame::BackStackDepthProperty() {
    static const auto& p = DependencyProperty::Register("BackStackDepth", "Frame", 0);
    return p;
}
const DependencyProperty& Frame::CurrentSourcePageTypeProperty() {
    static const auto& p = DependencyProperty::Register("CurrentSourcePageType", "Frame", std::string());
    return p;
}

Frame::~Frame() = default;

// An empty factory removes the registration.
void Frame::RegisterPageType(std::string pageTypeName, PageFactory factory) {
    auto& types = Types();
    std::lock_guard lock(types.mutex);
    if (factory)
        types.factories[std::move(pageTypeName)] = std::move(factory);
    else
        types.factories.erase(pageTypeName);
}

bool Frame::IsPageTypeRegistered(std::string_view pageTypeName) { return static_cast<bool>(FactoryOf(pageTypeName)); }

bool Frame::Navigate(std::string_view pageTypeName, Value parameter,
                     std::shared_ptr<ui::NavigationTransitionInfo> transition) {
    return Run(PageStackEntry{std::string(pageTypeName), std::move(parameter), std::move(transition)},
               NavigationMode::New);
}

void Frame::GoBack(std::shared_ptr<ui::NavigationTransitionInfo> transitionOverride) {
    // Does nothing during a navigation, whereas Navigate throws in that case.
    if (back_.empty() || navigating_) return;
    // A copy: Run pops the stack only once the navigation goes ahead, so a cancelled one leaves
    // the entry and its own transition as they were.
    PageStackEntry target = back_.back();
    if (transitionOverride) target.NavigationTransitionInfo = std::move(transitionOverride);
    Run(std::move(target), NavigationMode::Back);
}

void Frame::RemoveBackStackEntry(std::size_t index) {
    // Index 0 is the oldest entry, since Run adds at the end.
    if (index >= back_.size()) return;
    back_.erase(back_.begin() + static_cast<std::ptrdiff_t>(index));
    // The removed entry may have been the last one that kept a cached page.
    Prune();
    SyncProperties();
}

void Frame::GoForward() {
    if (forward_.empty() || navigating_) return;
    Run(forward_.back(), NavigationMode::Forward);
}

// Returns false if a handler marked the failure as handled, and throws otherwise.
bool Frame::Fail(const std::string& pageType, std::exception_ptr failure) {
    NavigationFailedEventArgs args;
    args.SourcePageType = pageType;
    args.Exception = failure;
    NavigationFailed.RaiseGuarded("NavigationFailed", *this, args);
    if (args.Handled) return false;
    throw core::HResultError(core::CodeOf(failure),
                             "navigation to " + pageType + " failed: " + core::DescribeFailure(failure));
}

// One cached page serves every entry of its type. A newly made page is not cached here; Run does
// that through Keep.
std::shared_ptr<Page> Frame::Obtain(const std::string& pageType) {
    if (const auto cached = cache_.find(pageType); cached != cache_.end()) return cached->second;
    const auto factory = FactoryOf(pageType);
    if (!factory) throw core::HResultError(core::E_InvalidArg, "no page type named \"" + pageType + "\" is registered");
    auto page = factory();
    if (!page) throw core::HResultError(core::E_Fail, "the factory of " + pageType + " made no page");
    return page;
}

void Frame::Keep(const std::string& pageType, const std::shared_ptr<Page>& page) {
    if (page->NavigationCacheMode() == NavigationCacheMode::Disabled) {
        // Compares the page as well, so a Disabled page does not evict another instance cached
        // under the same type.
        if (const auto found = cache_.find(pageType); found != cache_.end() && found->second == page)
            cache_.erase(found);
        return;
    }
    cache_[pageType] = page;
}

void Frame::Prune() {
    // Enabled pages are kept only while a stack can bring them back; Required ones always.
    auto referenced = [this](const std::string& type) {
        auto is = [&](const PageStackEntry& entry) { return entry.SourcePageType == type; };
        return (current_ && is(*current_)) || std::any_of(back_.begin(), back_.end(), is) ||
               std::any_of(forward_.begin(), forward_.end(), is);
    };
    // Relies on the stacks and current_ being up to date. With A on the back stack and B current,
    // an Enabled page C is dropped.
    std::erase_if(cache_, [&](const auto& entry) {
        const auto mode = entry.second->NavigationCacheMode();
        if (mode == NavigationCacheMode::Required) return false;
        return mode == NavigationCacheMode::Disabled || !referenced(entry.first);
    });
}

void Frame::SyncProperties() {
    SetValue(CanGoBackProperty(), !back_.empty());
    SetValue(CanGoForwardProperty(), !forward_.empty());
    SetValue(BackStackDepthProperty(), static_cast<int>(back_.size()));
    SetValue(CurrentSourcePageTypeProperty(), current_ ? current_->SourcePageType : std::string());
}

bool Frame::Run(PageStackEntry target, NavigationMode mode) {
    if (navigating_) throw core::HResultError(core::E_IllegalMethodCall, "the frame is already navigating");
    // Checked before the old page hears anything, so an unknown type leaves it undisturbed. A
    // cached page is enough even if its factory has been removed.
    if (!cache_.contains(target.SourcePageType) && !FactoryOf(target.SourcePageType)) {
        return Fail(target.SourcePageType,
                    std::make_exception_ptr(core::HResultError(
                        core::E_InvalidArg, "no page type named \"" + target.SourcePageType + "\" is registered")));
    }
    navigating_ = true;
    // Clears the flag on the early returns and on exceptions alike.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{navigating_};

    // Keeps the old page alive while page_ and the content are replaced.
    const auto old = page_;
    NavigatingCancelEventArgs leaving{target.SourcePageType, target.Parameter, mode, target.NavigationTransitionInfo};
    if (old) {
        try {
            old->OnNavigatingFrom(leaving);
        } catch (...) {
            Report("OnNavigatingFrom");
        }
        if (leaving.Cancel) return false;
    }
    // Handlers get the same args as the old page, and nothing has changed yet, so cancelling needs
    // no undo.
    Navigating.RaiseGuarded("Navigating", *this, leaving);
    if (leaving.Cancel) return false;

    std::shared_ptr<Page> next;
    try {
        next = Obtain(target.SourcePageType);
    } catch (...) {
        // Cleared before Fail so that a NavigationFailed handler can navigate elsewhere.
        navigating_ = false;
        return Fail(target.SourcePageType, std::current_exception());
    }

    NavigationEventArgs args{target.SourcePageType, target.Parameter, mode, target.NavigationTransitionInfo, next};
    if (old) {
        try {
            old->OnNavigatedFrom(args);
        } catch (...) {
            Report("OnNavigatedFrom");
        }
    }

    // The nearest entry is at the end of either stack. With back A, B and current C, going back
    // leaves A in back, puts C in forward and makes B current.
    switch (mode) {
        case NavigationMode::New:
            if (current_) back_.push_back(*current_);
            forward_.clear();
            break;
        case NavigationMode::Back:
            if (!back_.empty()) back_.pop_back();
            if (current_) forward_.push_back(*current_);
            break;
        case NavigationMode::Forward:
            if (!forward_.empty()) forward_.pop_back();
            if (current_) back_.push_back(*current_);
            break;
        case NavigationMode::Refresh:
            break;
    }
    // Must come before current_ is overwritten, as it files the old page under its own type. The
    // cache mode is read afresh, since the page may have changed it.
    if (old && current_) Keep(current_->SourcePageType, old);
    current_ = std::move(target);
    page_ = next;
    // Null if no shared_ptr owns the frame.
    next->frame_ = std::static_pointer_cast<Frame>(weak_from_this().lock());
    // A cached page can follow itself, for example with a new parameter; its content is then left
    // in place.
    if (next != old) Content(ElementPtr(next));
    Keep(current_->SourcePageType, next);
    Prune();
    SyncProperties();
    // The frame is in its new state: the new page may navigate on from its arrival.
    navigating_ = false;

    try {
        // A failure here is only reported: the page is already shown, so Navigated still follows
        // and the result is true.
        next->OnNavigatedTo(args);
    } catch (...) {
        Report("OnNavigatedTo");
    }
    Navigated.RaiseGuarded("Navigated", *this, args);
    return true;
}

}  // namespace platform::ui
