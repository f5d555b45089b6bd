/*
 * Implements a bar that owns the commands of two lists as its own children and keeps their compact
 * flags and the visual state in step with its properties. A change to either list runs
 * OnCommandsChanged, which rebuilds adopted_, the duplicate-free union that VisualChildren
 * reports. Property changes arrive in OnPropertyChanged, where a change of IsOpen raises the first
 * event, updates the commands and the visual state, and then raises the second. The More button of
 * the default template only flips IsOpen, so clicks and code take the same path.
 */
#include "platform/ui/controls/CommandBar.h"

#include "platform/ui/visualstates/VisualStateManager.h"

#include <algorithm>

#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ElementValue.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/StackPanel.h"

namespace platform::ui {

const DependencyProperty& CommandBar::IsOpenProperty() {
    static const auto& p = DependencyProperty::Register("IsOpen", "CommandBar", false);
    return p;
}
const DependencyProperty& CommandBar::IsStickyProperty() {
    static const auto& p = DependencyProperty::Register("IsSticky", "CommandBar", false);
    return p;
}
const DependencyProperty& CommandBar::ClosedDisplayModeProperty() {
    static const auto& p =
        DependencyProperty::Register("ClosedDisplayMode", "CommandBar", AppBarClosedDisplayMode::Compact);
    return p;
}
const DependencyProperty& CommandBar::DefaultLabelPositionProperty() {
    static const auto& p =
        DependencyProperty::Register("DefaultLabelPosition", "CommandBar", CommandBarDefaultLabelPosition::Bottom);
    return p;
}

CommandBar::CommandBar()
    : primary_([this](const ElementPtr& command) { CheckCommand(command); }),
      secondary_([this](const ElementPtr& command) { CheckCommand(command); }) {
    // Both lists share one handler because adopted_ is built from the two together. It captures
    // the bar by address, which relies on the bar not being copied.
    auto changed = [this](CommandBarElementCollection&, const VectorChangedEventArgs&) { OnCommandsChanged(); };
    primary_.VectorChanged += changed;
    secondary_.VectorChanged += changed;
}

void CommandBar::CheckCommand(const ElementPtr& command) const {
    if (!command) throw core::HResultError(core::E_InvalidArg, "a command cannot be null");
    // A command whose parent is already this bar passes, so the same element may be listed in both
    // collections.
    detail::CheckCanAdopt(*this, command);
}

std::vector<ElementPtr> CommandBar::VisualChildren() const {
    // The content's children come first, then the commands in the order of adopted_.
    auto children = ContentControl::VisualChildren();
    children.insert(children.end(), adopted_.begin(), adopted_.end());
    return children;
}

void CommandBar::OnCommandsChanged() {
    // A command listed twice is still one child.
    std::vector<ElementPtr> current;
    // Primary commands are collected before secondary ones, keeping the first occurrence. Primary
    // {A, B} with secondary {B, C} gives {A, B, C}.
    for (const auto* list : {&primary_, &secondary_})
        for (const auto& command : *list)
            if (std::find(current.begin(), current.end(), command) == current.end()) current.push_back(command);
    // Here adopted_ still holds the previous set, so only differences are touched. Going from {A,
    // B} to {B, C} releases A, adopts C and leaves B attached throughout.
    for (const auto& old : adopted_)
        if (std::find(current.begin(), current.end(), old) == current.end()) Release(old);
    for (const auto& command : current)
        if (std::find(adopted_.begin(), adopted_.end(), command) == adopted_.end()) Adopt(command);
    // Replaced only after both comparisons, which need the old set. The compact flags follow
    // because a newly listed command has not had its flag set by this bar yet.
    adopted_ = std::move(current);
    UpdateCompact();
}

void CommandBar::UpdateCompact() {
    bool compact = false;
    switch (DefaultLabelPosition()) {
    // Labels below the icons need the height of the open bar, so this is the one position whose
    // result depends on IsOpen.
    case CommandBarDefaultLabelPosition::Bottom: compact = !IsOpen(); break;
    case CommandBarDefaultLabelPosition::Right: compact = false; break;
    case CommandBarDefaultLabelPosition::Collapsed: compact = true; break;
    }
    // Any element may be a command; those that do not implement ICommandBarElement have no compact
    // flag and are skipped.
    for (const auto& command : primary_)
        if (auto* element = dynamic_cast<ICommandBarElement*>(command.get())) element->IsCompact(compact);
    // The overflow always shows its labels.
    for (const auto& command : secondary_)
        if (auto* element = dynamic_cast<ICommandBarElement*>(command.get())) element->IsCompact(false);
}

std::shared_ptr<ControlTemplate> CommandBar::DefaultTemplate() const {
    // One template object serves every bar. The function inside it builds new elements on each
    // call, so anything specific to one bar must stay within that function.
    static const auto bar = std::make_shared<ControlTemplate>(
        [](Control& owner, std::map<std::string, ElementPtr>& parts) -> ElementPtr {
            auto root = Make<Grid>();
            root->Name("LayoutRoot");
            // The star column gives the commands the remaining width, while the auto column is as
            // wide as the More button needs.
            root->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Star()));
            root->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Auto()));
            auto row = Make<StackPanel>();
            row->Name("PrimaryItemsControl");
            row->Orientation(Orientation::Horizontal);
            auto more = Make<Button>();
            more->Name("MoreButton");
            more->Content(std::string("\xE2\x80\xA6"));  // "…"
            Grid::SetColumn(more, 1);
            // The button belongs to the bar's own template, so a strong pointer in its click
            // handler would form a cycle and keep the bar alive. If the bar is gone, or was not
            // owned by a shared pointer when the template was built, the click does nothing.
            std::weak_ptr<CommandBar> weakBar = std::dynamic_pointer_cast<CommandBar>(detail::SelfOf(owner));
            more->Click += [weakBar](ButtonBase&, RoutedEventArgs&) {
                if (auto bar = weakBar.lock()) bar->IsOpen(!bar->IsOpen());
            };
            root->AppendChild(row);
            root->AppendChild(more);
            parts["LayoutRoot"] = root;
            parts["PrimaryItemsControl"] = row;
            parts["MoreButton"] = more;
            return root;
        });
    return bar;
}

void CommandBar::UpdateDisplayModeState() {
    // The bar opens upwards when it sits at the bottom of its space, downwards otherwise; a custom
    // state manager on the template root may choose differently.
    const char* mode = "Compact";
    switch (ClosedDisplayMode()) {
        case AppBarClosedDisplayMode::Compact: mode = "Compact"; break;
        case AppBarClosedDisplayMode::Minimal: mode = "Minimal"; break;
        case AppBarClosedDisplayMode::Hidden: mode = "Hidden"; break;
    }
    // The direction matters only while the bar is open. A Minimal bar aligned to the bottom goes
    // to "MinimalOpenUp" when open and "MinimalClosed" when closed; any other alignment opens
    // down.
    const char* direction = VerticalAlignment() == ui::VerticalAlignment::Bottom ? "OpenUp" : "OpenDown";
    VisualStateManager::GoToState(*this, std::string(mode) + (IsOpen() ? direction : "Closed"), true);
}

void CommandBar::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                   const Value& newValue) {
    ContentControl::OnPropertyChanged(property, oldValue, newValue);
    // Properties are compared by address, which works because each accessor returns the same
    // registered object every time.
    if (&property == &DefaultLabelPositionProperty()) {
        UpdateCompact();
        return;
    }
    if (&property == &ClosedDisplayModeProperty()) {
        UpdateDisplayModeState();
        return;
    }
    if (&property != &IsOpenProperty()) return;
    // Remembered before any handler runs. If an Opening handler sets IsOpen to false, the nested
    // call goes through Closing and Closed, and the outer call then stops without raising Opened.
    const bool open = IsOpen();
    auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    (open ? Opening : Closing).RaiseGuarded(open ? "CommandBar.Opening" : "CommandBar.Closing", *this, args);
    // A handler that changed IsOpen back has already announced that change.
    if (IsOpen() != open) return;
    // Done between the two events, so handlers of Opened and Closed find the commands and the
    // visual state already updated.
    UpdateCompact();
    UpdateDisplayModeState();
    auto done = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    (open ? Opened : Closed).RaiseGuarded(open ? "CommandBar.Opened" : "CommandBar.Closed", *this, done);
}

}  // namespace platform::ui
