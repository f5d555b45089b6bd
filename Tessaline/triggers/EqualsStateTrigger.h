#pragma once
// A state trigger for page markup: active while Value equals EqualTo. Values of different types
// compare after converting one to the other's type, as markup values do (the number 5 equals the
// text "5"; the text "Collapsed" equals Visibility::Collapsed): the conversions are the markup's
// value converter's (ui::markup::ValueConverter), the comparison is the trigger's. A conversion
// that fails is no match. Enum values compare through the converter's registered names and
// numbers; values of other types match only as the same object.
#include <string>
#include <utility>

#include "Tessaline/triggers/ITriggerValue.h"
#include "platform/ui/StateTriggerBase.h"

namespace Tessaline::Triggers {

class EqualsStateTrigger : public platform::ui::StateTriggerBase, public ITriggerValue {
public:
    static const platform::ui::DependencyProperty& ValueProperty();
    static const platform::ui::DependencyProperty& EqualToProperty();

    EqualsStateTrigger() = default;
    std::string_view TypeName() const override { return "EqualsStateTrigger"; }

    platform::ui::Value Value() const { return GetValue(ValueProperty()); }
    void Value(platform::ui::Value value) { SetValue(ValueProperty(), std::move(value)); }
    platform::ui::Value EqualTo() const { return GetValue(EqualToProperty()); }
    void EqualTo(platform::ui::Value value) { SetValue(EqualToProperty(), std::move(value)); }

    bool IsActive() const override { return m_IsActive; }

    // The same object, or both empty: equal. Otherwise, with `convertType`, either converted to
    // the other's type and compared there.
    static bool AreValuesEqual(const platform::ui::Value& value1, const platform::ui::Value& value2, bool convertType);
    // `value1` converted to the type of `value2`, then compared by that type's equality.
    static bool ConvertTypeEquals(const platform::ui::Value& value1, const platform::ui::Value& value2);

private:
    static void OnValuePropertyChanged(platform::ui::DependencyObject& owner, const platform::ui::Value& oldValue,
                                       const platform::ui::Value& newValue);
    void UpdateTrigger();
    void IsActive(bool value);

    bool m_IsActive = false;
};

}  // namespace Tessaline::Triggers
