#pragma once
// Commands of a command bar: buttons with an icon and a label, a toggle, a separator.
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ToggleButton.h"

namespace platform::ui {

enum class CommandBarLabelPosition { Default = 0, Collapsed = 1 };

// What a command bar sets on the commands it holds.
class ICommandBarElement {
public:
    virtual ~ICommandBarElement() = default;
    // Compact commands hide their labels (a closed bar shows its commands compact).
    virtual bool IsCompact() const = 0;
    virtual void IsCompact(bool value) = 0;
};

class AppBarButton : public Button, public ICommandBarElement {
public:
    static const DependencyProperty& LabelProperty();
    static const DependencyProperty& IconProperty();
    static const DependencyProperty& IsCompactProperty();
    static const DependencyProperty& LabelPositionProperty();

    AppBarButton() = default;
    std::string_view TypeName() const override { return "AppBarButton"; }

    std::string Label() const { return Get<std::string>(LabelProperty()); }
    void Label(std::string value) { SetValue(LabelProperty(), std::move(value)); }
    // An icon element (FontIcon, SymbolIcon); one with another parent is refused (E_InvalidArg).
    ElementPtr Icon() const { return Get<ElementPtr>(IconProperty()); }
    void Icon(ElementPtr icon);
    bool IsCompact() const override { return Get<bool>(IsCompactProperty()); }
    void IsCompact(bool value) override { SetValue(IsCompactProperty(), value); }
    CommandBarLabelPosition LabelPosition() const { return Get<CommandBarLabelPosition>(LabelPositionProperty()); }
    void LabelPosition(CommandBarLabelPosition value) { SetValue(LabelPositionProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

class AppBarToggleButton : public ToggleButton, public ICommandBarElement {
public:
    static const DependencyProperty& LabelProperty();
    static const DependencyProperty& IconProperty();
    static const DependencyProperty& IsCompactProperty();
    static const DependencyProperty& LabelPositionProperty();

    AppBarToggleButton() = default;
    std::string_view TypeName() const override { return "AppBarToggleButton"; }

    std::string Label() const { return Get<std::string>(LabelProperty()); }
    void Label(std::string value) { SetValue(LabelProperty(), std::move(value)); }
    ElementPtr Icon() const { return Get<ElementPtr>(IconProperty()); }
    void Icon(ElementPtr icon);
    bool IsCompact() const override { return Get<bool>(IsCompactProperty()); }
    void IsCompact(bool value) override { SetValue(IsCompactProperty(), value); }
    CommandBarLabelPosition LabelPosition() const { return Get<CommandBarLabelPosition>(LabelPositionProperty()); }
    void LabelPosition(CommandBarLabelPosition value) { SetValue(LabelPositionProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

class AppBarSeparator : public Control, public ICommandBarElement {
public:
    static const DependencyProperty& IsCompactProperty();

    AppBarSeparator() = default;
    std::string_view TypeName() const override { return "AppBarSeparator"; }
    bool IsFocusable() const override { return false; }

    bool IsCompact() const override { return Get<bool>(IsCompactProperty()); }
    void IsCompact(bool value) override { SetValue(IsCompactProperty(), value); }
};

}  // namespace platform::ui
