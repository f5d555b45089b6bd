/*
 * Keeps a trigger's active state in step with two markup properties. A change to either one runs
 * the shared callback, which compares both values afresh and passes the result to the private
 * IsActive. That setter informs the state trigger base and the listeners, but only when the result
 * differs from the stored one.
 */
#include "Tessaline/triggers/EqualsStateTrigger.h"

#include <cmath>
#include <memory>
#include <variant>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/markup/ValueConverter.h"

namespace Tessaline::Triggers {

namespace ui = platform::ui;
using ui::Value;

namespace {

using Converter = ui::markup::ValueConverter;
using Scalar = Converter::Scalar;
using ScalarType = Converter::ScalarType;

template <class T>
const T* As(const Value& value) {
    // The pointer form of any_cast gives null for another type instead of throwing, and it matches
    // the exact type only.
    return std::any_cast<T>(&value);
}

bool ScalarsEqual(const Scalar& converted, const Scalar& value2, const ScalarType& target) {
    if (target.kind == ScalarType::Float || target.kind == ScalarType::Double) {
        const auto* a = std::get_if<double>(&converted);
        const auto* b = std::get_if<double>(&value2);
        if (!a || !b) return false;
        double x = *a;
        double y = *b;
        // Both sides are narrowed before a float comparison: 0.1 and 0.1f differ as doubles but
        // are the same float.
        if (target.kind == ScalarType::Float) {
            x = static_cast<float>(x);
            y = static_cast<float>(y);
        }
        // The platform's Equals counts NaN equal to itself.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return converted == value2;
}

// Values without a conversion match only as one shared object.
template <class... T>
bool SameSharedObject(const Value& a, const Value& b) {
    // Tries the pointer types in turn and stops comparing at the first match. Two null pointers of
    // the same listed type also count as the same.
    bool same = false;
    ((same = same || (As<std::shared_ptr<T>>(a) && As<std::shared_ptr<T>>(b) &&
                      *As<std::shared_ptr<T>>(a) == *As<std::shared_ptr<T>>(b))),
     ...);
    return same;
}

// The held types must be identical: one object held once as a Control pointer and once as a
// UIElement pointer does not match here. Two plain numbers never match here either; their equality
// comes from ConvertTypeEquals.
bool SameObject(const Value& a, const Value& b) {
    if (!a.has_value() || !b.has_value()) return !a.has_value() && !b.has_value();
    if (a.type() != b.type()) return false;
    return SameSharedObject<ui::DependencyObject, ui::UIElement, ui::FrameworkElement, ui::Control, void, const void>(
        a, b);
}

}  // namespace

// EqualsStateTrigger

const ui::DependencyProperty& EqualsStateTrigger::ValueProperty() {
    static const auto& p =
        ui::DependencyProperty::Register("Value", "EqualsStateTrigger", ui::Value(), &OnValuePropertyChanged);
    return p;
}
const ui::DependencyProperty& EqualsStateTrigger::EqualToProperty() {
    static const auto& p =
        ui::DependencyProperty::Register("EqualTo", "EqualsStateTrigger", ui::Value(), &OnValuePropertyChanged);
    return p;
}

void EqualsStateTrigger::OnValuePropertyChanged(ui::DependencyObject& owner, const ui::Value&, const ui::Value&) {
    if (auto* trigger = dynamic_cast<EqualsStateTrigger*>(&owner)) trigger->UpdateTrigger();
}

// Runs only on a property change, so a new trigger stays inactive although its two empty values
// would compare equal.
void EqualsStateTrigger::UpdateTrigger() { IsActive(AreValuesEqual(Value(), EqualTo(), true)); }

void EqualsStateTrigger::IsActive(bool value) {
    if (value == m_IsActive) return;
    // Stored before anyone is told, so a listener that reads IsActive() sees the new state.
    m_IsActive = value;
    SetActive(value);
    IsActiveChanged.Raise(*this);
}

bool EqualsStateTrigger::AreValuesEqual(const ui::Value& value1, const ui::Value& value2, bool convertType) {
    if (SameObject(value1, value2)) return true;
    if (!value1.has_value() || !value2.has_value() || !convertType) return false;
    // The target type is that of the second argument, so both orders are tried. With an enum as
    // value1 and its name as value2, it is the second call that takes the enum branch.
    return ConvertTypeEquals(value1, value2) || ConvertTypeEquals(value2, value1);
}

bool EqualsStateTrigger::ConvertTypeEquals(const ui::Value& value1, const ui::Value& value2) {
    if (!value1.has_value() || !value2.has_value()) return false;
    if (const auto type = Converter::FindEnum(value2.type())) {
        const ui::Value converted = Converter::ToEnum(value2.type(), value1);
        // An empty result means the conversion failed. The enums are compared by what Read
        // returns, since the type-erased values have no equality of their own.
        return converted.has_value() && type->Read(converted) == type->Read(value2);
    }
    if (const auto target = Converter::ScalarTypeOf(value2.type())) {
        const auto from = Converter::ReadScalar(value1);
        const auto to = Converter::ReadScalar(value2);
        if (!from || !to) return false;
        const auto converted = Converter::ChangeType(*from, *target);
        return converted && ScalarsEqual(*converted, *to, *target);
    }
    // Reached when value2 is neither an enum nor a scalar. It matters to direct callers, since
    // AreValuesEqual has already made this check.
    return SameObject(value1, value2);
}

}  // namespace Tessaline::Triggers
