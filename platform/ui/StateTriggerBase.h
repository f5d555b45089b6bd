#pragma once
// A condition that turns a visual state on: the visual state manager goes to a state when
// one of its triggers becomes active.
#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"

namespace platform::ui {

class StateTriggerBase : public DependencyObject {
public:
    std::string_view TypeName() const override { return "StateTriggerBase"; }
    bool IsTriggerActive() const noexcept { return active_; }
    // After SetActive changed the state (the visual state manager listens).
    core::Event<StateTriggerBase&> TriggerActiveChanged;

protected:
    StateTriggerBase() = default;
    void SetActive(bool active) {
        if (active == active_) return;
        active_ = active;
        TriggerActiveChanged.Raise(*this);
    }

private:
    bool active_ = false;
};

}  // namespace platform::ui
