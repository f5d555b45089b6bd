/*
 * Runs the open and close cycle of flyouts and keeps the process-wide table of the open ones.
 * ShowAt takes a flyout from Closed through Opening to Open, and Close takes it through Closing
 * back to Closed; a handler can stop either step. The table is updated after the state, and
 * OpenFlyoutsChanged follows the table, so a listener that asks GetOpenFlyouts sees the new
 * situation. The mutex guards the table alone, not a flyout's own state, and is not held while
 * events are raised.
 */
#include "platform/ui/flyouts/FlyoutBase.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

namespace {

struct OpenFlyout {
    std::weak_ptr<core::CoreDispatcher> view;
    // Tells an entry opened without a view (null) from one whose view has since died (not null,
    // but the weak pointer is expired).
    const core::CoreDispatcher* key = nullptr;
    std::shared_ptr<FlyoutBase> flyout;
};

// Open flyouts are held here, as the platform's popup root holds them: a menu that nothing else
// keeps stays alive while it is open.
struct OpenTable {
    std::mutex mutex;
    std::vector<OpenFlyout> open;
};
OpenTable& Table() {
    // Never deleted, so code that still runs during static destruction finds a usable table.
    static OpenTable* table = new OpenTable();
    return *table;
}

void Register(const std::shared_ptr<core::CoreDispatcher>& where, std::shared_ptr<FlyoutBase> flyout) {
    auto& table = Table();
    std::vector<OpenFlyout> gone;  // released after the lock
    std::lock_guard lock(table.mutex);
    // A view that closed with a flyout open leaves nothing to close it.
    for (auto it = table.open.begin(); it != table.open.end();) {
        const auto view = it->view.lock();
        // An entry without a key never had a view, so its empty weak pointer does not count as a
        // closed view.
        if (it->key && (!view || view->IsShutDown())) {
            gone.push_back(std::move(*it));
            it = table.open.erase(it);
        } else {
            ++it;
        }
    }
    // Appending keeps the table in opening order, which GetOpenFlyouts passes on as oldest first.
    table.open.push_back({where, where.get(), std::move(flyout)});
}

void Unregister(const FlyoutBase& flyout) {
    std::shared_ptr<FlyoutBase> released;  // dropped after the lock
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = std::find_if(table.open.begin(), table.open.end(),
                                    [&](const OpenFlyout& entry) { return entry.flyout.get() == &flyout; });
    if (found == table.open.end()) return;
    released = std::move(found->flyout);
    table.open.erase(found);
}

// Call this without the table's lock: a handler may call GetOpenFlyouts, which takes the same
// non-recursive mutex.
void NotifyChanged(const std::shared_ptr<core::CoreDispatcher>& view) {
    FlyoutBase::OpenFlyoutsChanged().RaiseGuarded("OpenFlyoutsChanged", view);
}

// The ancestor counts as within itself; a null element is within nothing.
bool IsWithin(const ElementPtr& element, const UIElement* ancestor) {
    for (ElementPtr current = element; current; current = current->Parent())
        if (current.get() == ancestor) return true;
    return false;
}

}  // namespace

const DependencyProperty& FlyoutBase::PlacementProperty() {
    static const auto& p = DependencyProperty::Register("Placement", "FlyoutBase", FlyoutPlacementMode::Top);
    return p;
}
const DependencyProperty& FlyoutBase::ShowModeProperty() {
    static const auto& p = DependencyProperty::Register("ShowMode", "FlyoutBase", FlyoutShowMode::Auto);
    return p;
}
const DependencyProperty& FlyoutBase::OverlayInputPassThroughElementProperty() {
    static const auto& p = DependencyProperty::Register("OverlayInputPassThroughElement", "FlyoutBase",
                                                        std::shared_ptr<DependencyObject>());
    return p;
}
const DependencyProperty& FlyoutBase::LightDismissOverlayModeProperty() {
    static const auto& p =
        DependencyProperty::Register("LightDismissOverlayMode", "FlyoutBase", ui::LightDismissOverlayMode::Auto);
    return p;
}
const DependencyProperty& FlyoutBase::AreOpenCloseAnimationsEnabledProperty() {
    static const auto& p = DependencyProperty::Register("AreOpenCloseAnimationsEnabled", "FlyoutBase", true);
    return p;
}
const DependencyProperty& FlyoutBase::AllowFocusOnInteractionProperty() {
    static const auto& p = DependencyProperty::Register("AllowFocusOnInteraction", "FlyoutBase", true);
    return p;
}
const DependencyProperty& FlyoutBase::AttachedFlyoutProperty() {
    static const auto& p = DependencyProperty::RegisterAttached(
        "AttachedFlyout", "FlyoutBase", std::shared_ptr<FlyoutBase>(),
        [](DependencyObject& owner, const Value& oldValue, const Value& newValue) {
            // Clears the back link only if it still names this owner. With one flyout set on A and
            // then on B, the link names B, and clearing A's property must leave it so.
            if (const auto* old = std::any_cast<std::shared_ptr<FlyoutBase>>(&oldValue);
                old && *old && (*old)->attachedTo_.lock().get() == &owner)
                (*old)->attachedTo_.reset();
            if (const auto* flyout = std::any_cast<std::shared_ptr<FlyoutBase>>(&newValue); flyout && *flyout)
                (*flyout)->attachedTo_ = owner.weak_from_this();
        });
    return p;
}

FlyoutBase::FlyoutBase() = default;

FlyoutBase::~FlyoutBase() { UnwatchTarget(); }

// The options win unless they say Auto; the result is still Auto when the flyout's own Placement
// is Auto too.
FlyoutPlacementMode FlyoutBase::EffectivePlacement() const {
    return shown_.Placement != FlyoutPlacementMode::Auto ? shown_.Placement : Placement();
}

std::shared_ptr<core::CoreDispatcher> FlyoutBase::View() const {
    if (const auto target = Target(); target && target->Dispatcher()) return target->Dispatcher();
    if (Dispatcher()) return Dispatcher();
    return core::CoreDispatcher::Current();
}

void FlyoutBase::ShowAt(const ElementPtr& placementTarget) { ShowAt(placementTarget, FlyoutShowOptions{}); }

void FlyoutBase::ShowAt(const ElementPtr& placementTarget, const FlyoutShowOptions& options) {
    auto self = std::static_pointer_cast<FlyoutBase>(weak_from_this().lock());
    if (!self) throw core::HResultError(core::E_IllegalMethodCall, "a flyout is shown only when it was made shared");
    if (!placementTarget && !options.Position)
        throw core::HResultError(core::E_InvalidArg, "a flyout needs a target or a position");
    // A handler of this flyout's own events showing it again has nothing to add.
    if (state_ == State::Opening || state_ == State::Closing) return;
    // Same target, including null again for a flyout shown by position alone: only the options
    // change, and neither Opening nor Opened is raised.
    if (state_ == State::Open) {
        if (placementTarget == target_) {
            shown_ = options;
            NotifyChanged(View());
            return;
        }
        // A Closing handler that cancels leaves the flyout open at its old target, and the new
        // request is dropped.
        if (!Close(true)) return;
    }

    target_ = placementTarget;
    // Must come before View(): with a null target, Target() would fall back to the previous
    // element and pick that element's view.
    lastTarget_.reset();
    shown_ = options;
    const auto view = View();
    // Remembered so that Close notifies the view the flyout opened in, whatever View() would
    // answer by then.
    view_ = view;

    // Light dismiss: whatever else is open in this view goes, unless the new target lies within it.
    for (const auto& other : GetOpenFlyouts(view))
        if (other != self && !other->HoldsElement(placementTarget)) other->Close(true);

    state_ = State::Opening;
    hideWhileOpening_ = false;
    Opening.RaiseGuarded("FlyoutBase.Opening", *this);
    // A Hide from an Opening handler lands here. The flyout was not yet in the table, so it ends
    // without Closing, Closed or a change notice.
    if (hideWhileOpening_ || state_ != State::Opening) {
        state_ = State::Closed;
        ForgetTarget();
        return;
    }
    // Set before the notice, so a presenter that reacts to it already reads IsOpen as true.
    state_ = State::Open;
    WatchTarget();
    Register(view, self);
    NotifyChanged(view);
    Opened.RaiseGuarded("FlyoutBase.Opened", *this);
}

void FlyoutBase::Hide() {
    if (state_ == State::Opening) {
        // There is nothing to close yet; ShowAt checks this flag once the Opening handlers have
        // returned.
        hideWhileOpening_ = true;
        return;
    }
    Close(true);
}

bool FlyoutBase::Close(bool canCancel) {
    // Already closed counts as success. During Opening or Closing the answer is false, so a Hide
    // from a Closing handler does not raise Closing again.
    if (state_ != State::Open) return state_ == State::Closed;
    // Keeps the flyout alive through its Closed handlers even when the table held the last reference.
    auto self = weak_from_this().lock();
    state_ = State::Closing;
    FlyoutBaseClosingEventArgs args;
    Closing.RaiseGuarded("FlyoutBase.Closing", *this, args);
    // Without canCancel the handlers still run, but their Cancel is ignored.
    if (canCancel && args.Cancel) {
        state_ = State::Open;
        return false;
    }
    UnwatchTarget();
    state_ = State::Closed;
    const auto view = view_.lock();
    Unregister(*this);
    NotifyChanged(view);
    Closed.RaiseGuarded("FlyoutBase.Closed", *this);
    if (state_ == State::Closed) ForgetTarget();  // unless a Closed handler showed it again
    return true;
}

// Trades the strong reference for a weak one, so Target() still answers after closing for as long
// as something else keeps the element alive.
void FlyoutBase::ForgetTarget() {
    lastTarget_ = target_;
    target_.reset();
}

bool FlyoutBase::HoldsElement(const ElementPtr& element) const {
    const auto content = PresentedContent();
    return content && IsWithin(element, content.get());
}

void FlyoutBase::WatchTarget() {
    // Drops an earlier subscription first, so at most one is held.
    UnwatchTarget();
    auto* framework = dynamic_cast<FrameworkElement*>(target_.get());
    if (!framework) return;
    // A flyout whose target leaves the tree has nowhere to be shown; it closes without asking.
    unloadedToken_ = framework->Unloaded +=
        [weak = std::weak_ptr<FlyoutBase>(std::static_pointer_cast<FlyoutBase>(shared_from_this()))](FrameworkElement&,
                                                                                                     RoutedEventArgs&) {
            if (auto flyout = weak.lock()) flyout->Close(false);
        };
    watched_ = target_;
}

// Harmless to repeat, as the destructor does after Close: once watched_ is empty it returns early.
// A target that is already gone took its event with it.
void FlyoutBase::UnwatchTarget() {
    auto watched = watched_.lock();
    watched_.reset();
    if (!watched || !unloadedToken_) return;
    if (auto* framework = dynamic_cast<FrameworkElement*>(watched.get())) framework->Unloaded -= unloadedToken_;
    unloadedToken_ = {};
}

void FlyoutBase::SetAttachedFlyout(FrameworkElement& element, std::shared_ptr<FlyoutBase> flyout) {
    element.SetValue(AttachedFlyoutProperty(), std::move(flyout));
}

std::shared_ptr<FlyoutBase> FlyoutBase::GetAttachedFlyout(const FrameworkElement& element) {
    return element.Get<std::shared_ptr<FlyoutBase>>(AttachedFlyoutProperty());
}

void FlyoutBase::ShowAttachedFlyout(const ElementPtr& element) {
    // A null element also gives null here, so both cases end in the same error.
    const auto* framework = dynamic_cast<const FrameworkElement*>(element.get());
    if (!framework) throw core::HResultError(core::E_InvalidArg, "ShowAttachedFlyout needs an element");
    const auto flyout = GetAttachedFlyout(*framework);
    if (!flyout) throw core::HResultError(core::E_InvalidArg, "the element has no attached flyout");
    flyout->ShowAt(element);
}

std::vector<std::shared_ptr<FlyoutBase>> FlyoutBase::GetOpenFlyouts(const std::shared_ptr<core::CoreDispatcher>& view) {
    std::vector<std::shared_ptr<FlyoutBase>> open;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // The key is a cheap first test; the weak pointer then rules out a dead view whose address a
    // new dispatcher reuses. A null view matches the entries opened without one.
    for (const auto& entry : table.open)
        if (entry.key == view.get() && entry.view.lock() == view) open.push_back(entry.flyout);
    return open;
}

core::Event<const std::shared_ptr<core::CoreDispatcher>&>& FlyoutBase::OpenFlyoutsChanged() {
    static auto* event = new core::Event<const std::shared_ptr<core::CoreDispatcher>&>();
    return *event;
}

bool ShowContextFlyout(const ElementPtr& element, std::optional<Point> position) {
    for (ElementPtr current = element; current; current = current->Parent()) {
        const auto flyout = current->ContextFlyout();
        if (!flyout) continue;
        FlyoutShowOptions options;
        options.Position = position;
        options.ShowMode = FlyoutShowMode::Standard;
        // The flyout's target is the ancestor that owns it, not the element where the search
        // began.
        flyout->ShowAt(current, options);
        // False when an Opening handler hid it; ancestors further up are not tried then.
        return flyout->IsOpen();
    }
    return false;
}

}  // namespace platform::ui
