#pragma once
// A visual state: the property values a control or page takes while it is in that state, and
// the triggers that put it there.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/DependencyObject.h"
#include "platform/ui/StateTriggerBase.h"

namespace platform::ui {

// An element by its name in the template (or page) and one of its properties.
struct TargetPropertyPath {
    // Empty: the element that holds the states.
    std::string ElementName;
    const DependencyProperty* Property = nullptr;
};

struct VisualStateSetter {
    TargetPropertyPath Target;
    ui::Value Value;
};

class VisualState {
public:
    explicit VisualState(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const noexcept { return name_; }
    void Name(std::string name) { name_ = std::move(name); }
    std::vector<VisualStateSetter>& Setters() noexcept { return setters_; }
    const std::vector<VisualStateSetter>& Setters() const noexcept { return setters_; }
    // While any of these is active the state's group goes to this state (the first such state
    // of the group wins).
    std::vector<std::shared_ptr<StateTriggerBase>>& StateTriggers() noexcept { return triggers_; }
    const std::vector<std::shared_ptr<StateTriggerBase>>& StateTriggers() const noexcept { return triggers_; }
    bool HasActiveTrigger() const;

private:
    std::string name_;
    std::vector<VisualStateSetter> setters_;
    std::vector<std::shared_ptr<StateTriggerBase>> triggers_;
};

}  // namespace platform::ui
