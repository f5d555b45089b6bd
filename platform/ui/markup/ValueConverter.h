#pragma once
// The runtime's value conversions, in one place:
// - attribute text to property values, chosen by the property's value type: text, truth values,
//   numbers, enums (each enum registers its names), thicknesses, colours, brushes, addresses;
// - the registered enums' names and numbers;
// - values of one type as another, as the platform converts them (what a state trigger compares
//   through): numbers, texts and truth values into each other in the invariant culture, enum
//   members into their names and numbers;
// - the conversions of bindings: a value to a property's type, and the text a value shows as.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::ui::markup {

class ValueConverter {
public:
    // Converters throw std::invalid_argument with a reason a page author understands.
    using Converter = std::function<Value(std::string_view text)>;

    template <class T>
    static void Register(std::function<T(std::string_view)> convert, std::string typeName = {}) {
        Add(
            typeid(T), [convert = std::move(convert)](std::string_view text) { return Value(convert(text)); },
            std::move(typeName));
    }
    // An enum's names and numbers. In attribute text the names match case-insensitively, and a
    // flags enum also takes names joined by commas.
    struct EnumMember {
        std::string Name;
        std::int64_t Number = 0;
    };
    struct EnumType {
        std::type_index Type = typeid(void);
        std::type_index Underlying = typeid(void);
        std::string Name;
        std::vector<EnumMember> Members;
        bool Flags = false;
        std::int64_t (*Read)(const Value&) = nullptr;
        Value (*Make)(std::int64_t) = nullptr;
    };
    template <class E>
    requires std::is_enum_v<E>
    static void RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> names, bool flags = false) {
        EnumType type{typeid(E), typeid(std::underlying_type_t<E>), std::move(typeName), {}, flags, nullptr, nullptr};
        type.Members.reserve(names.size());
        for (auto& [name, value] : names) type.Members.push_back({std::move(name), static_cast<std::int64_t>(value)});
        type.Read = [](const Value& value) { return static_cast<std::int64_t>(std::any_cast<E>(value)); };
        type.Make = [](std::int64_t number) { return Value(static_cast<E>(number)); };
        AddEnum(std::move(type));
    }
    // The registered enum of that type, or null.
    static std::shared_ptr<const EnumType> FindEnum(std::type_index type);
    // `value` as a value of the registered enum `type` when it is a defined member (a value of
    // that enum, or of its underlying integer type); empty otherwise. A name is no enum value.
    static Value ToEnum(std::type_index type, const Value& value);

    // Values of one type as another. A value reads as a scalar (truth value, whole number, real
    // number, text, or member of a registered enum); a type converts to a kind of scalar (for
    // whole numbers with the range of the exact type).
    struct EnumValue {
        std::int64_t number = 0;
        std::string name;  // empty for a number the enum does not define
        friend bool operator==(const EnumValue& a, const EnumValue& b) { return a.number == b.number; }
    };
    using Scalar = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, EnumValue>;
    struct ScalarType {
        enum Kind { Bool, Signed, Unsigned, Float, Double, String };
        Kind kind = String;
        std::int64_t min = 0;
        std::uint64_t max = 0;
    };
    static std::optional<Scalar> ReadScalar(const Value& value);
    static std::optional<ScalarType> ScalarTypeOf(std::type_index type);
    // `from` as a scalar of kind `to`, as the platform converts: texts as the invariant culture
    // writes and reads them ("True"/"False", shortest round trip, "E" exponents, group
    // separators), real numbers rounded to the nearest whole number with halves to even, enum
    // members as their names or numbers. Empty when it does not fit (out of range, no number).
    static std::optional<Scalar> ChangeType(const Scalar& from, const ScalarType& to);

    // For bindings: `value` converted to a property's type: the same type, text from numbers
    // and truth values, numbers from numbers and text (a real number only when it is whole).
    // Empty when there is no sensible conversion.
    static std::optional<Value> ConvertForBinding(const Value& value, std::type_index type);
    // The text a bound value shows as (numbers, truth values, text); empty for anything else.
    static std::string BindingText(const Value& value);

    static bool CanConvert(std::type_index type);
    // Empty when the type has no converter; throws std::invalid_argument when the text does not fit.
    static std::optional<Value> Convert(std::type_index type, std::string_view text);
    // The name messages use for a value type ("double", "Visibility", "Brush").
    static std::string TypeName(std::type_index type);
    static void RegisterTypeName(std::type_index type, std::string name);

    // The text forms themselves, for code that reads markup-like text.
    static bool ParseBool(std::string_view text);      // "True"/"False", any case
    static double ParseDouble(std::string_view text);  // also "Auto" and "NaN" (automatic size)
    static int ParseInt(std::string_view text);
    static Thickness ParseThickness(std::string_view text);  // "4", "4,8", "1,2,3,4"
    static Color ParseColor(std::string_view text);          // "#RGB", "#ARGB", "#RRGGBB", "#AARRGGBB", names
    static std::optional<Color> NamedColor(std::string_view name);

private:
    static void Add(std::type_index type, Converter converter, std::string typeName);
    static void AddEnum(EnumType type);
};

}  // namespace platform::ui::markup
