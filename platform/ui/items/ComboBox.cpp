/*
 * Registers the drop-down's properties on first use and tells Selector which items already are
 * ComboBoxItem containers and how to make a new one.
 */
#include "platform/ui/items/ComboBox.h"

namespace platform::ui {

const DependencyProperty& ComboBox::IsDropDownOpenProperty() {
    static const auto& p = DependencyProperty::Register("IsDropDownOpen", "ComboBox", false);
    return p;
}
const DependencyProperty& ComboBox::PlaceholderTextProperty() {
    static const auto& p = DependencyProperty::Register("PlaceholderText", "ComboBox", std::string());
    return p;
}

void ComboBox::SelectFromUser(int index) {
    Selector::SelectFromUser(index);
    // Closes the list even if the chosen index was already the selected one.
    IsDropDownOpen(false);
}

bool ComboBox::IsItemItsOwnContainerOverride(const Value& item) const {
    return static_cast<bool>(UnboxValue<std::shared_ptr<ComboBoxItem>>(item));
}

ElementPtr ComboBox::GetContainerForItemOverride() const { return Make<ComboBoxItem>(); }

}  // namespace platform::ui
