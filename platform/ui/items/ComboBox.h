#pragma once
// A drop-down choice of one item, in ComboBoxItem containers. The backend opens the drop-down
// (IsDropDownOpen) and reports the user's choice through SelectFromUser, which also closes it.
#include "platform/ui/items/Selector.h"

namespace platform::ui {

class ComboBoxItem : public SelectorItem {
public:
    ComboBoxItem() = default;
    std::string_view TypeName() const override { return "ComboBoxItem"; }
};

class ComboBox : public Selector {
public:
    static const DependencyProperty& IsDropDownOpenProperty();
    static const DependencyProperty& PlaceholderTextProperty();

    ComboBox() = default;
    std::string_view TypeName() const override { return "ComboBox"; }

    bool IsDropDownOpen() const { return Get<bool>(IsDropDownOpenProperty()); }
    void IsDropDownOpen(bool value) { SetValue(IsDropDownOpenProperty(), value); }
    std::string PlaceholderText() const { return Get<std::string>(PlaceholderTextProperty()); }
    void PlaceholderText(std::string value) { SetValue(PlaceholderTextProperty(), std::move(value)); }

    void SelectFromUser(int index) override;

protected:
    bool IsItemItsOwnContainerOverride(const Value& item) const override;
    ElementPtr GetContainerForItemOverride() const override;
};

}  // namespace platform::ui
