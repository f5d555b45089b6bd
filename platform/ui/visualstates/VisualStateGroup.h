#pragma once
// A set of mutually exclusive visual states; at most one of them is current.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/visualstates/VisualState.h"

namespace platform::ui {

class Control;
class UIElement;

struct VisualStateChangedEventArgs {
    std::shared_ptr<VisualState> OldState;
    std::shared_ptr<VisualState> NewState;
    // The control whose state changes; null when the states belong to an element without one.
    std::shared_ptr<ui::Control> Control;
};

class VisualStateGroup {
public:
    explicit VisualStateGroup(std::string name = {}) : name_(std::move(name)) {}
    ~VisualStateGroup();
    VisualStateGroup(const VisualStateGroup&) = delete;
    VisualStateGroup& operator=(const VisualStateGroup&) = delete;

    const std::string& Name() const noexcept { return name_; }
    void Name(std::string name) { name_ = std::move(name); }
    std::vector<std::shared_ptr<VisualState>>& States() noexcept { return states_; }
    const std::vector<std::shared_ptr<VisualState>>& States() const noexcept { return states_; }
    std::shared_ptr<VisualState> FindState(std::string_view name) const;
    // Null until the group first goes to a state.
    const std::shared_ptr<VisualState>& CurrentState() const noexcept { return current_; }

    core::Event<VisualStateGroup&, VisualStateChangedEventArgs&> CurrentStateChanging;
    core::Event<VisualStateGroup&, VisualStateChangedEventArgs&> CurrentStateChanged;

private:
    friend class VisualStateManager;
    struct Applied {
        std::weak_ptr<DependencyObject> target;
        const DependencyProperty* property = nullptr;
        ui::Value value;
    };
    struct Subscription {
        std::weak_ptr<StateTriggerBase> trigger;
        core::EventToken token;
    };
    void Unsubscribe();

    std::string name_;
    std::vector<std::shared_ptr<VisualState>> states_;
    std::shared_ptr<VisualState> current_;
    std::vector<Applied> applied_;
    std::vector<Subscription> subscriptions_;
    // The current state came from a trigger (it is left when no trigger of the group is active).
    bool fromTrigger_ = false;
    bool applyingTrigger_ = false;
};

}  // namespace platform::ui
