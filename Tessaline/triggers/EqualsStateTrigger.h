#pragma once
// A state trigger for page markup: active while Value equals EqualTo. Values of different types
// compare after converting one to the other's type, as markup values do (the number 5 equals the
// text "5"; the text "Collapsed" equals Visibility::Collapsed). A conversion that fails is no
// match. Enum values compare through their registered names and numbers (the platform's common
// enums are registered; RegisterEnumType adds others); values of other types match only as the
// same object.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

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
    // `value` as a value of the registered enum type `enumType` when it names a defined member
    // (a value of that enum, or of its underlying integer type); empty otherwise.
    static platform::ui::Value ConvertToEnum(std::type_index enumType, const platform::ui::Value& value);

    struct EnumMember {
        std::string Name;
        std::int64_t Number = 0;
    };
    struct EnumType {
        std::type_index Type = typeid(void);
        std::type_index Underlying = typeid(void);
        std::vector<EnumMember> Members;
        std::int64_t (*Read)(const platform::ui::Value&) = nullptr;
        platform::ui::Value (*Make)(std::int64_t) = nullptr;
    };
    static void RegisterEnumType(EnumType type);
    template <class E>
    requires std::is_enum_v<E>
    static void RegisterEnumType(std::vector<std::pair<std::string, E>> members) {
        EnumType type{typeid(E), typeid(std::underlying_type_t<E>), {}, nullptr, nullptr};
        for (auto& [name, member] : members)
            type.Members.push_back({std::move(name), static_cast<std::int64_t>(member)});
        type.Read = [](const platform::ui::Value& value) { return static_cast<std::int64_t>(std::any_cast<E>(value)); };
        type.Make = [](std::int64_t number) { return platform::ui::Value(static_cast<E>(number)); };
        RegisterEnumType(std::move(type));
    }

private:
    static void OnValuePropertyChanged(platform::ui::DependencyObject& owner, const platform::ui::Value& oldValue,
                                       const platform::ui::Value& newValue);
    void UpdateTrigger();
    void IsActive(bool value);

    bool m_IsActive = false;
};

}  // namespace Tessaline::Triggers
