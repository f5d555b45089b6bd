#pragma once
// A bar of commands. Primary commands show in the bar, secondary ones in its overflow. The
// commands are children of the bar itself (not of its template), so that FindName, loading,
// data context and accelerators reach them; the template's "PrimaryItemsControl" row marks
// where a presenter lays the primary commands out.
//
// Opening and Opened are raised, in this order, when IsOpen becomes true; Closing and Closed
// when it becomes false. A closed bar shows its commands compact unless labels sit to the right.
#include <memory>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/ObservableVector.h"

namespace platform::ui {

enum class AppBarClosedDisplayMode { Compact = 0, Minimal = 1, Hidden = 2 };
enum class CommandBarDefaultLabelPosition { Bottom = 0, Right = 1, Collapsed = 2 };

using CommandBarElementCollection = ObservableVector<ElementPtr>;

class CommandBar : public ContentControl {
public:
    static const DependencyProperty& IsOpenProperty();
    static const DependencyProperty& IsStickyProperty();
    static const DependencyProperty& ClosedDisplayModeProperty();
    static const DependencyProperty& DefaultLabelPositionProperty();

    CommandBar();
    CommandBar(const CommandBar&) = delete;
    CommandBar& operator=(const CommandBar&) = delete;
    std::string_view TypeName() const override { return "CommandBar"; }

    // Null elements and elements with another parent are refused (E_InvalidArg).
    CommandBarElementCollection& PrimaryCommands() noexcept { return primary_; }
    const CommandBarElementCollection& PrimaryCommands() const noexcept { return primary_; }
    CommandBarElementCollection& SecondaryCommands() noexcept { return secondary_; }
    const CommandBarElementCollection& SecondaryCommands() const noexcept { return secondary_; }

    bool IsOpen() const { return Get<bool>(IsOpenProperty()); }
    void IsOpen(bool value) { SetValue(IsOpenProperty(), value); }
    // A sticky bar stays open when the user acts elsewhere.
    bool IsSticky() const { return Get<bool>(IsStickyProperty()); }
    void IsSticky(bool value) { SetValue(IsStickyProperty(), value); }
    AppBarClosedDisplayMode ClosedDisplayMode() const {
        return Get<AppBarClosedDisplayMode>(ClosedDisplayModeProperty());
    }
    void ClosedDisplayMode(AppBarClosedDisplayMode value) { SetValue(ClosedDisplayModeProperty(), value); }
    CommandBarDefaultLabelPosition DefaultLabelPosition() const {
        return Get<CommandBarDefaultLabelPosition>(DefaultLabelPositionProperty());
    }
    void DefaultLabelPosition(CommandBarDefaultLabelPosition value) { SetValue(DefaultLabelPositionProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

    core::Event<CommandBar&, RoutedEventArgs&> Opening;
    core::Event<CommandBar&, RoutedEventArgs&> Opened;
    core::Event<CommandBar&, RoutedEventArgs&> Closing;
    core::Event<CommandBar&, RoutedEventArgs&> Closed;

protected:
    // A Grid "LayoutRoot" with the row "PrimaryItemsControl" (a StackPanel) and the Button
    // "MoreButton", whose click opens and closes the bar.
    std::shared_ptr<ControlTemplate> DefaultTemplate() const override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    // Goes to the display-mode state ("CompactClosed", "CompactOpenUp", ...) of the bar as it is now.
    void UpdateDisplayModeState();
    void CheckCommand(const ElementPtr& command) const;
    void OnCommandsChanged();
    void UpdateCompact();

    CommandBarElementCollection primary_;
    CommandBarElementCollection secondary_;
    std::vector<ElementPtr> adopted_;
};

}  // namespace platform::ui
