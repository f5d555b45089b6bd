#pragma once
// Moves controls and pages between their visual states. The groups are attached to the
// element that holds them: a control template's root, or a page (or its content root). A
// custom manager attached to that element takes over the moves of its states.
//
// A state's setters are applied as visual-state values (above local values) on their targets,
// which are found by name among the template's parts, else in the holder's namescope; leaving
// the state clears them again.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/visualstates/VisualStateGroup.h"

namespace platform::ui {

class VisualStateManager {
public:
    static const DependencyProperty& VisualStateGroupsProperty();
    static const DependencyProperty& CustomVisualStateManagerProperty();

    VisualStateManager() = default;
    virtual ~VisualStateManager() = default;
    VisualStateManager(const VisualStateManager&) = delete;
    VisualStateManager& operator=(const VisualStateManager&) = delete;

    static std::vector<std::shared_ptr<VisualStateGroup>> GetVisualStateGroups(const FrameworkElement& element);
    // Replaces the element's groups and starts following their state triggers; a group whose
    // trigger is active goes to its state at once.
    static void SetVisualStateGroups(FrameworkElement& element, std::vector<std::shared_ptr<VisualStateGroup>> groups);
    // Follows states and triggers added to the groups after they were set (also done each time
    // the element is loaded).
    static void RefreshStateTriggers(FrameworkElement& element);

    static std::shared_ptr<VisualStateManager> GetCustomVisualStateManager(const FrameworkElement& element);
    static void SetCustomVisualStateManager(FrameworkElement& element, std::shared_ptr<VisualStateManager> manager);

    // Finds the groups of `control` (on its template root, else on the control itself, else on
    // its content) and has the holder's manager (custom or this default one) go to `stateName`.
    // False when nothing holds groups or the state is unknown; nothing changes then.
    static bool GoToState(Control& control, std::string stateName, bool useTransitions);

protected:
    // `group` and `state` are what the name found (null when it found nothing). The default
    // looks the state up by `stateName` again, so a derived manager may pass another name.
    virtual bool GoToStateCore(Control& control, FrameworkElement& templateRoot, std::string stateName,
                               const std::shared_ptr<VisualStateGroup>& group,
                               const std::shared_ptr<VisualState>& state, bool useTransitions);

private:
    static void Subscribe(FrameworkElement& holder);
    static void EvaluateTriggers(FrameworkElement& holder, const std::shared_ptr<VisualStateGroup>& group);
    // Makes `state` (null: none) current in `group`, on the holder's elements.
    static void Apply(Control* control, FrameworkElement& holder, VisualStateGroup& group,
                      const std::shared_ptr<VisualState>& state);
};

}  // namespace platform::ui
