#pragma once
// Commands of a command bar: buttons with an icon and a label, a toggle, a separator.
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ElementValue.h"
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

namespace detail {

// What the two command buttons share; `Owner` is the type name their properties are registered under.
template <class Base, const char* Owner>
class AppBarCommand : public Base, public ICommandBarElement {
public:
    static const DependencyProperty& LabelProperty() {
        static const auto& p = DependencyProperty::Register("Label", Owner, std::string());
        return p;
    }
    static const DependencyProperty& IconProperty() {
        static const auto& p = DependencyProperty::Register("Icon", Owner, ElementPtr());
        return p;
    }
    static const DependencyProperty& IsCompactProperty() {
        static const auto& p = DependencyProperty::Register("IsCompact", Owner, false);
        return p;
    }
    static const DependencyProperty& LabelPositionProperty() {
        static const auto& p = DependencyProperty::Register("LabelPosition", Owner, CommandBarLabelPosition::Default);
        return p;
    }

    std::string_view TypeName() const override { return Owner; }

    std::string Label() const { return this->template Get<std::string>(LabelProperty()); }
    void Label(std::string value) { this->SetValue(LabelProperty(), std::move(value)); }
    // An icon element (FontIcon, SymbolIcon); one with another parent is refused (E_InvalidArg).
    ElementPtr Icon() const { return this->template Get<ElementPtr>(IconProperty()); }
    void Icon(ElementPtr icon) {
        CheckCanAdopt(*this, icon);
        this->SetValue(IconProperty(), std::move(icon));
    }
    bool IsCompact() const override { return this->template Get<bool>(IsCompactProperty()); }
    void IsCompact(bool value) override { this->SetValue(IsCompactProperty(), value); }
    CommandBarLabelPosition LabelPosition() const {
        return this->template Get<CommandBarLabelPosition>(LabelPositionProperty());
    }
    void LabelPosition(CommandBarLabelPosition value) { this->SetValue(LabelPositionProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override {
        auto children = Base::VisualChildren();
        if (auto icon = Icon()) children.push_back(std::move(icon));
        return children;
    }

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override {
        Base::OnPropertyChanged(property, oldValue, newValue);
        if (&property != &IconProperty()) return;
        if (auto old = AsElement(oldValue)) this->Release(old);
        if (auto icon = AsElement(newValue)) this->Adopt(icon);
    }
};

inline constexpr char AppBarButtonName[] = "AppBarButton";
inline constexpr char AppBarToggleButtonName[] = "AppBarToggleButton";

}  // namespace detail

class AppBarButton : public detail::AppBarCommand<Button, detail::AppBarButtonName> {};

class AppBarToggleButton : public detail::AppBarCommand<ToggleButton, detail::AppBarToggleButtonName> {};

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
