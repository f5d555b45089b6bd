/*
 * Turns a state name or an active trigger into property values on elements. GoToState finds the
 * holder and asks its manager's GoToStateCore. SetVisualStateGroups subscribes to the triggers,
 * whose changes run EvaluateTriggers, and that goes through the same manager when there is a
 * control. By default both paths end in Apply, which clears what the group's old state set, writes
 * the new state's setters and records them in applied_ for the next move. The group's
 * applyingTrigger_ flag tells Apply which path it is on.
 */
#include "platform/ui/visualstates/VisualStateManager.h"

#include <algorithm>

namespace platform::ui {

namespace {

using GroupList = std::vector<std::shared_ptr<VisualStateGroup>>;

// Marks an element whose Loaded handler is already attached, so that setting its groups again does
// not add a second one.
const DependencyProperty& TriggersFollowedProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("StateTriggersFollowed", "VisualStateManager", false);
    return p;
}

VisualStateManager& DefaultManager() {
    // Never deleted, so it can still be used while other statics are being destroyed.
    static auto* manager = new VisualStateManager();
    return *manager;
}

// A custom manager stays owned by the holder's attached property; the returned reference does not
// extend its life.
VisualStateManager& ManagerOf(const FrameworkElement& holder) {
    const auto custom = VisualStateManager::GetCustomVisualStateManager(holder);
    return custom ? *custom : DefaultManager();
}

// Null for an element that was not made shared (elements always are, but input is not trusted).
std::shared_ptr<FrameworkElement> Shared(FrameworkElement& element) {
    return std::static_pointer_cast<FrameworkElement>(element.weak_from_this().lock());
}

// Accepts null, so callers can pass the result of a failed cast directly.
bool HoldsGroups(const std::shared_ptr<FrameworkElement>& element) {
    return element && !VisualStateManager::GetVisualStateGroups(*element).empty();
}

// The first candidate with any groups wins outright. When the template root has groups but not the
// wanted state, the control's own groups are not tried.
std::shared_ptr<FrameworkElement> FindHolder(Control& control) {
    if (auto root = std::dynamic_pointer_cast<FrameworkElement>(control.TemplateRoot()); HoldsGroups(root)) return root;
    if (auto self = Shared(control); HoldsGroups(self)) return self;
    if (auto* content = dynamic_cast<ContentControl*>(&control))
        if (auto element = std::dynamic_pointer_cast<FrameworkElement>(content->ContentElement()); HoldsGroups(element))
            return element;
    return nullptr;
}

// An empty name means the holder itself. A template part hides an element of the same name in the
// holder's namescope. The result may be null, and Apply then skips that setter.
std::shared_ptr<DependencyObject> Resolve(Control* control, FrameworkElement& holder, const std::string& name) {
    if (name.empty()) return holder.weak_from_this().lock();
    if (control)
        if (auto part = control->GetTemplateChild(name)) return part;
    return holder.FindName(name);
}

}  // namespace

// VisualState and VisualStateGroup

bool VisualState::HasActiveTrigger() const {
    return std::ranges::any_of(triggers_, [](const auto& trigger) { return trigger && trigger->IsTriggerActive(); });
}

// Triggers are shared and may outlive the group, so its handlers are taken off them here.
VisualStateGroup::~VisualStateGroup() { Unsubscribe(); }

std::shared_ptr<VisualState> VisualStateGroup::FindState(std::string_view name) const {
    for (const auto& state : states_)
        if (state && state->Name() == name) return state;
    return nullptr;
}

// A trigger that is already gone needs no removal. Clearing the list makes repeated calls
// harmless, which Subscribe relies on.
void VisualStateGroup::Unsubscribe() {
    for (const auto& subscription : subscriptions_)
        if (auto trigger = subscription.trigger.lock()) trigger->TriggerActiveChanged -= subscription.token;
    subscriptions_.clear();
}

// VisualStateManager

const DependencyProperty& VisualStateManager::VisualStateGroupsProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("VisualStateGroups", "VisualStateManager",
                                                                std::shared_ptr<const GroupList>());
    return p;
}
const DependencyProperty& VisualStateManager::CustomVisualStateManagerProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("CustomVisualStateManager", "VisualStateManager",
                                                                std::shared_ptr<VisualStateManager>());
    return p;
}

// Returns a copy of the list, so a caller can keep iterating while an event handler replaces the
// element's groups.
GroupList VisualStateManager::GetVisualStateGroups(const FrameworkElement& element) {
    const auto groups = element.Get<std::shared_ptr<const GroupList>>(VisualStateGroupsProperty());
    return groups ? *groups : GroupList{};
}

void VisualStateManager::SetVisualStateGroups(FrameworkElement& element, GroupList groups) {
    // Later loops use the groups without a null check, so null entries must be dropped here.
    std::erase(groups, nullptr);
    // A dropped group may live on elsewhere; without this its triggers would go on moving it on
    // this element. Groups that stay are resubscribed by Subscribe below.
    for (const auto& old : GetVisualStateGroups(element))
        if (std::ranges::find(groups, old) == groups.end()) old->Unsubscribe();
    element.SetValue(VisualStateGroupsProperty(), std::make_shared<const GroupList>(std::move(groups)));
    if (!element.Get<bool>(TriggersFollowedProperty())) {
        element.SetValue(TriggersFollowedProperty(), true);
        element.Loaded += [](FrameworkElement& loaded, RoutedEventArgs&) { RefreshStateTriggers(loaded); };
    }
    Subscribe(element);
}

void VisualStateManager::RefreshStateTriggers(FrameworkElement& element) { Subscribe(element); }

std::shared_ptr<VisualStateManager> VisualStateManager::GetCustomVisualStateManager(const FrameworkElement& element) {
    return element.Get<std::shared_ptr<VisualStateManager>>(CustomVisualStateManagerProperty());
}

void VisualStateManager::SetCustomVisualStateManager(FrameworkElement& element,
                                                     std::shared_ptr<VisualStateManager> manager) {
    element.SetValue(CustomVisualStateManagerProperty(), std::move(manager));
}

bool VisualStateManager::GoToState(Control& control, std::string stateName, bool useTransitions) {
    const auto holder = FindHolder(control);
    if (!holder) return false;
    std::shared_ptr<VisualStateGroup> group;
    std::shared_ptr<VisualState> state;
    // Groups are searched in list order, so if two of them have a state "Normal", only the first
    // one moves.
    for (const auto& candidate : GetVisualStateGroups(*holder)) {
        if (auto found = candidate->FindState(stateName)) {
            group = candidate;
            state = std::move(found);
            break;
        }
    }
    // An unknown name still reaches the manager, with null group and state, so a custom manager
    // can map it to another name.
    return ManagerOf(*holder).GoToStateCore(control, *holder, std::move(stateName), group, state, useTransitions);
}

bool VisualStateManager::GoToStateCore(Control& control, FrameworkElement& templateRoot, std::string stateName,
                                       const std::shared_ptr<VisualStateGroup>& group,
                                       const std::shared_ptr<VisualState>&, bool) {
    if (stateName.empty()) return false;
    std::shared_ptr<VisualStateGroup> target;
    std::shared_ptr<VisualState> state;
    // The given group is tried first. This keeps a trigger's move in its own group even when an
    // earlier group has a state of the same name.
    if (group) {
        state = group->FindState(stateName);
        if (state) target = group;
    }
    for (const auto& candidate : GetVisualStateGroups(templateRoot)) {
        if (state) break;
        state = candidate->FindState(stateName);
        if (state) target = candidate;
    }
    if (!state) return false;
    Apply(&control, templateRoot, *target, state);
    return true;
}

void VisualStateManager::Apply(Control* control, FrameworkElement& holder, VisualStateGroup& group,
                               const std::shared_ptr<VisualState>& state) {
    // Already there: no values are rewritten and no events raised, but the origin is updated. A
    // GoToState to a state that a trigger entered sets fromTrigger_ to false, so the state then
    // stays when the trigger turns off.
    if (group.current_ == state) {
        group.fromTrigger_ = group.applyingTrigger_;
        return;
    }
    VisualStateChangedEventArgs args{
        group.current_, state, control ? std::static_pointer_cast<Control>(control->weak_from_this().lock()) : nullptr};
    // Raised before anything is touched, so handlers still see the old state as current and its
    // values in place.
    group.CurrentStateChanging.RaiseGuarded("VisualStateGroup.CurrentStateChanging", group, args);

    // The move leaves the vector's content unspecified, hence the explicit clear. The old entries
    // are needed below to tell which values were removed.
    const auto left = std::move(group.applied_);
    group.applied_.clear();
    for (const auto& applied : left)
        if (auto target = applied.target.lock()) target->ClearLayerValue(*applied.property, ValueLayer::VisualState);
    // Another group's current state may set the same property: its value shows again.
    for (const auto& other : GetVisualStateGroups(holder)) {
        if (other.get() == &group) continue;
        for (const auto& applied : other->applied_) {
            const auto target = applied.target.lock();
            // Say groups A and B both set the same property of one element. Clearing A's value
            // empties the layer for B too, so B's recorded value is written back. Entries that
            // match nothing in `left` are not touched.
            const bool cleared = target && std::ranges::any_of(left, [&](const VisualStateGroup::Applied& gone) {
                                     return gone.property == applied.property && gone.target.lock() == target;
                                 });
            if (cleared) target->SetLayerValue(*applied.property, ValueLayer::VisualState, applied.value);
        }
    }

    // A null state leaves the group with no current state and no applied values.
    if (state) {
        for (const auto& setter : state->Setters()) {
            if (!setter.Target.Property) continue;
            auto target = Resolve(control, holder, setter.Target.ElementName);
            if (!target) continue;
            target->SetLayerValue(*setter.Target.Property, ValueLayer::VisualState, setter.Value);
            // The value is recorded along with the target because another group's move may have to
            // restore it. The target is held weakly, so the group does not keep elements alive.
            group.applied_.push_back({target, setter.Target.Property, setter.Value});
        }
    }
    // Set after the values and before the event, so Changed handlers find the new state both
    // current and applied.
    group.current_ = state;
    group.fromTrigger_ = group.applyingTrigger_;
    group.CurrentStateChanged.RaiseGuarded("VisualStateGroup.CurrentStateChanged", group, args);
}

void VisualStateManager::Subscribe(FrameworkElement& holder) {
    const auto groups = GetVisualStateGroups(holder);
    const auto shared = Shared(holder);
    if (!shared) return;
    // The handler lives in the trigger, which the group owns through its states. Strong captures
    // would close a cycle and keep the group alive.
    std::weak_ptr<FrameworkElement> weakHolder = shared;
    for (const auto& group : groups) {
        // Runs on each load as well, so the old handlers go first; otherwise one trigger change
        // would evaluate the group several times.
        group->Unsubscribe();
        std::weak_ptr<VisualStateGroup> weakGroup = group;
        for (const auto& state : group->States()) {
            if (!state) continue;
            for (const auto& trigger : state->StateTriggers()) {
                if (!trigger) continue;
                const auto token = trigger->TriggerActiveChanged += [weakHolder, weakGroup](StateTriggerBase&) {
                    const auto element = weakHolder.lock();
                    const auto owner = weakGroup.lock();
                    if (element && owner) EvaluateTriggers(*element, owner);
                };
                group->subscriptions_.push_back({trigger, token});
            }
        }
    }
    // A trigger that was active before the subscription raises nothing now, so each group is
    // evaluated once by hand.
    for (const auto& group : groups) EvaluateTriggers(holder, group);
}

void VisualStateManager::EvaluateTriggers(FrameworkElement& holder, const std::shared_ptr<VisualStateGroup>& group) {
    std::shared_ptr<VisualState> active;
    // States are checked in list order: with "Narrow" listed before "Wide" and both active, the
    // group goes to "Narrow".
    for (const auto& state : group->States()) {
        if (state && state->HasActiveTrigger()) {
            active = state;
            break;
        }
    }
    // With an active state there is nothing to do if it is already current. With none, only a
    // state that a trigger brought in is left; one chosen through GoToState stays.
    if (active ? active == group->current_ : !(group->fromTrigger_ && group->current_)) return;

    const auto control = FindAncestor<Control>(Shared(holder));
    // A trigger changes from wherever its condition is watched; a failing custom manager must
    // not break that.
    try {
        // GoToStateCore needs a control. Without one, the state is applied directly and a custom
        // manager is not asked.
        if (active && control) {
            group->applyingTrigger_ = true;
            ManagerOf(holder).GoToStateCore(*control, holder, active->Name(), group, active, true);
        } else {
            // No trigger holds the group in its state any more: it leaves it.
            group->applyingTrigger_ = static_cast<bool>(active);
            Apply(control.get(), holder, *group, active);
        }
    } catch (...) {
        core::ReportUnhandledFailure("VisualStateManager state trigger", std::current_exception());
    }
    // Placed after the catch so that it also runs after a failure; a flag left set would make the
    // next GoToState count as a trigger's move.
    group->applyingTrigger_ = false;
}

}  // namespace platform::ui
