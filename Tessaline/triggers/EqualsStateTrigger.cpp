#include "Tessaline/triggers/EqualsStateTrigger.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/core/Text.h"
#include "platform/ui/FrameworkElement.h"

namespace Tessaline::Triggers {

namespace ui = platform::ui;
using ui::Value;

namespace {

// Enums

struct EnumRegistry {
    std::mutex mutex;
    std::map<std::type_index, std::shared_ptr<const EqualsStateTrigger::EnumType>> types;
};

template <class E>
void Register(EnumRegistry& registry, std::vector<std::pair<std::string, E>> members) {
    EqualsStateTrigger::EnumType type{typeid(E), typeid(std::underlying_type_t<E>), {}, nullptr, nullptr};
    for (auto& [name, member] : members) type.Members.push_back({std::move(name), static_cast<std::int64_t>(member)});
    type.Read = [](const Value& value) { return static_cast<std::int64_t>(std::any_cast<E>(value)); };
    type.Make = [](std::int64_t number) { return Value(static_cast<E>(number)); };
    registry.types[type.Type] = std::make_shared<const EqualsStateTrigger::EnumType>(std::move(type));
}

EnumRegistry& Enums() {
    static EnumRegistry* registry = [] {
        auto* made = new EnumRegistry();
        Register<ui::Visibility>(*made,
                                 {{"Visible", ui::Visibility::Visible}, {"Collapsed", ui::Visibility::Collapsed}});
        Register<ui::ElementTheme>(*made, {{"Default", ui::ElementTheme::Default},
                                           {"Light", ui::ElementTheme::Light},
                                           {"Dark", ui::ElementTheme::Dark}});
        Register<ui::FocusState>(*made, {{"Unfocused", ui::FocusState::Unfocused},
                                         {"Pointer", ui::FocusState::Pointer},
                                         {"Keyboard", ui::FocusState::Keyboard},
                                         {"Programmatic", ui::FocusState::Programmatic}});
        Register<ui::HorizontalAlignment>(*made, {{"Left", ui::HorizontalAlignment::Left},
                                                  {"Center", ui::HorizontalAlignment::Center},
                                                  {"Right", ui::HorizontalAlignment::Right},
                                                  {"Stretch", ui::HorizontalAlignment::Stretch}});
        Register<ui::VerticalAlignment>(*made, {{"Top", ui::VerticalAlignment::Top},
                                                {"Center", ui::VerticalAlignment::Center},
                                                {"Bottom", ui::VerticalAlignment::Bottom},
                                                {"Stretch", ui::VerticalAlignment::Stretch}});
        return made;
    }();
    return *registry;
}

std::shared_ptr<const EqualsStateTrigger::EnumType> FindEnum(std::type_index type) {
    auto& registry = Enums();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.types.find(type);
    return found == registry.types.end() ? nullptr : found->second;
}

const EqualsStateTrigger::EnumMember* Defined(const EqualsStateTrigger::EnumType& type, std::int64_t number) {
    for (const auto& member : type.Members)
        if (member.Number == number) return &member;
    return nullptr;
}

// Scalars: what the general conversion works on.

struct EnumValue {
    std::int64_t number = 0;
    std::string name;  // empty for a number the enum does not define
    friend bool operator==(const EnumValue& a, const EnumValue& b) { return a.number == b.number; }
};
using Scalar = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, EnumValue>;

template <class T>
const T* As(const Value& value) {
    return std::any_cast<T>(&value);
}

// The value as R when it holds one of the types T.
template <class R, class... T>
std::optional<R> ReadAny(const Value& value) {
    std::optional<R> read;
    auto take = [&](const auto* typed) {
        if (typed && !read) read = static_cast<R>(*typed);
    };
    (take(As<T>(value)), ...);
    return read;
}

std::optional<Scalar> ReadScalar(const Value& value) {
    if (const auto* b = As<bool>(value)) return Scalar(*b);
    if (auto i = ReadAny<std::int64_t, signed char, short, int, long, long long>(value)) return Scalar(*i);
    if (auto u = ReadAny<std::uint64_t, unsigned char, unsigned short, unsigned int, unsigned long, unsigned long long>(
            value))
        return Scalar(*u);
    if (const auto* f = As<float>(value)) return Scalar(static_cast<double>(*f));
    if (const auto* d = As<double>(value)) return Scalar(*d);
    if (const auto* s = As<std::string>(value)) return Scalar(*s);
    if (const auto* c = As<const char*>(value)) return Scalar(std::string(*c ? *c : ""));
    if (const auto* v = As<std::string_view>(value)) return Scalar(std::string(*v));
    if (const auto type = FindEnum(value.type())) {
        const std::int64_t number = type->Read(value);
        const auto* member = Defined(*type, number);
        return Scalar(EnumValue{number, member ? member->Name : std::string()});
    }
    return std::nullopt;
}

// The type a value converts to: its kind, and for integers the range of the exact type.
struct Target {
    enum Kind { Bool, Signed, Unsigned, Float, Double, String } kind;
    std::int64_t min = 0;
    std::uint64_t max = 0;
};

template <class T>
bool Is(const Value& value) {
    return value.type() == typeid(T);
}

template <class T>
Target IntegerTarget() {
    if constexpr (std::is_signed_v<T>)
        return {Target::Signed, std::numeric_limits<T>::min(),
                static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
    else
        return {Target::Unsigned, 0, std::numeric_limits<T>::max()};
}

std::optional<Target> TargetOf(const Value& value) {
    if (Is<bool>(value)) return Target{Target::Bool};
    if (Is<signed char>(value)) return IntegerTarget<signed char>();
    if (Is<short>(value)) return IntegerTarget<short>();
    if (Is<int>(value)) return IntegerTarget<int>();
    if (Is<long>(value)) return IntegerTarget<long>();
    if (Is<long long>(value)) return IntegerTarget<long long>();
    if (Is<unsigned char>(value)) return IntegerTarget<unsigned char>();
    if (Is<unsigned short>(value)) return IntegerTarget<unsigned short>();
    if (Is<unsigned int>(value)) return IntegerTarget<unsigned int>();
    if (Is<unsigned long>(value)) return IntegerTarget<unsigned long>();
    if (Is<unsigned long long>(value)) return IntegerTarget<unsigned long long>();
    if (Is<float>(value)) return Target{Target::Float};
    if (Is<double>(value)) return Target{Target::Double};
    if (Is<std::string>(value) || Is<const char*>(value) || Is<std::string_view>(value)) return Target{Target::String};
    return std::nullopt;
}

// Text as the invariant culture writes it: shortest round trip, "E" exponents, "True"/"False".
std::string FormatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string_view TrimNumber(std::string_view text) {
    constexpr std::string_view blank = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Leading and trailing white space and one sign, then decimal digits.
bool ParseInteger(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    text = TrimNumber(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<double> ParseDouble(std::string_view text) {
    text = TrimNumber(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (platform::core::EqualsIgnoreCase(text, "NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (platform::core::EqualsIgnoreCase(text, "Infinity") || text == "\u221E")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Group separators in the integral part ("1,000.5").
    std::string digits;
    const auto point = text.find_first_of(".eE");
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != ',' || i >= point) digits.push_back(text[i]);
    if (digits.empty() || digits.front() == ',' || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<Scalar> InRange(bool negative, std::uint64_t magnitude, const Target& target) {
    if (target.kind == Target::Unsigned) {
        if (negative && magnitude != 0) return std::nullopt;
        if (magnitude > target.max) return std::nullopt;
        return Scalar(magnitude);
    }
    if (negative) {
        const std::uint64_t limit = static_cast<std::uint64_t>(-(target.min + 1)) + 1;
        if (magnitude > limit) return std::nullopt;
        return Scalar(magnitude == limit ? target.min : -static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > target.max) return std::nullopt;
    return Scalar(static_cast<std::int64_t>(magnitude));
}

std::optional<Scalar> ToInteger(const Scalar& from, const Target& target) {
    return std::visit(
        [&](const auto& value) -> std::optional<Scalar> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                return InRange(false, value ? 1 : 0, target);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return InRange(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value) : value, target);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return InRange(false, value, target);
            } else if constexpr (std::is_same_v<T, double>) {
                // Rounded to the nearest integer, halves to even, as the platform converts.
                if (!std::isfinite(value)) return std::nullopt;
                const double rounded = std::nearbyint(value);
                if (std::fabs(rounded) >= 18446744073709551616.0) return std::nullopt;
                return InRange(rounded < 0, static_cast<std::uint64_t>(std::fabs(rounded)), target);
            } else if constexpr (std::is_same_v<T, std::string>) {
                bool negative = false;
                std::uint64_t magnitude = 0;
                if (!ParseInteger(value, negative, magnitude)) return std::nullopt;
                return InRange(negative, magnitude, target);
            } else {
                return ToInteger(Scalar(value.number), target);
            }
        },
        from);
}

std::optional<Scalar> Convert(const Scalar& from, const Target& target) {
    switch (target.kind) {
        case Target::String:
            return std::visit(
                [](const auto& value) -> std::optional<Scalar> {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>)
                        return Scalar(std::string(value ? "True" : "False"));
                    else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>)
                        return Scalar(std::to_string(value));
                    else if constexpr (std::is_same_v<T, double>)
                        return Scalar(FormatDouble(value));
                    else if constexpr (std::is_same_v<T, std::string>)
                        return Scalar(value);
                    else
                        return Scalar(value.name.empty() ? std::to_string(value.number) : value.name);
                },
                from);
        case Target::Bool:
            return std::visit(
                [](const auto& value) -> std::optional<Scalar> {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        return Scalar(value);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        const std::string text = platform::core::Trim(value);
                        if (platform::core::EqualsIgnoreCase(text, "True")) return Scalar(true);
                        if (platform::core::EqualsIgnoreCase(text, "False")) return Scalar(false);
                        return std::nullopt;
                    } else if constexpr (std::is_same_v<T, EnumValue>) {
                        return Scalar(value.number != 0);
                    } else {
                        return Scalar(value != 0);
                    }
                },
                from);
        case Target::Float:
        case Target::Double:
            return std::visit(
                [](const auto& value) -> std::optional<Scalar> {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        return Scalar(value ? 1.0 : 0.0);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        const auto parsed = ParseDouble(value);
                        if (!parsed) return std::nullopt;
                        return Scalar(*parsed);
                    } else if constexpr (std::is_same_v<T, EnumValue>) {
                        return Scalar(static_cast<double>(value.number));
                    } else {
                        return Scalar(static_cast<double>(value));
                    }
                },
                from);
        case Target::Signed:
        case Target::Unsigned:
            return ToInteger(from, target);
    }
    return std::nullopt;
}

bool ScalarsEqual(const Scalar& converted, const Scalar& value2, const Target& target) {
    if (target.kind == Target::Float || target.kind == Target::Double) {
        const auto* a = std::get_if<double>(&converted);
        const auto* b = std::get_if<double>(&value2);
        if (!a || !b) return false;
        double x = *a;
        double y = *b;
        if (target.kind == Target::Float) {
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
    bool same = false;
    ((same = same || (As<std::shared_ptr<T>>(a) && As<std::shared_ptr<T>>(b) &&
                      *As<std::shared_ptr<T>>(a) == *As<std::shared_ptr<T>>(b))),
     ...);
    return same;
}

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

void EqualsStateTrigger::UpdateTrigger() { IsActive(AreValuesEqual(Value(), EqualTo(), true)); }

void EqualsStateTrigger::IsActive(bool value) {
    if (value == m_IsActive) return;
    m_IsActive = value;
    SetActive(value);
    IsActiveChanged.Raise(*this);
}

bool EqualsStateTrigger::AreValuesEqual(const ui::Value& value1, const ui::Value& value2, bool convertType) {
    if (SameObject(value1, value2)) return true;
    if (!value1.has_value() || !value2.has_value() || !convertType) return false;
    return ConvertTypeEquals(value1, value2) || ConvertTypeEquals(value2, value1);
}

bool EqualsStateTrigger::ConvertTypeEquals(const ui::Value& value1, const ui::Value& value2) {
    if (!value1.has_value() || !value2.has_value()) return false;
    if (const auto type = FindEnum(value2.type())) {
        const ui::Value converted = ConvertToEnum(value2.type(), value1);
        return converted.has_value() && type->Read(converted) == type->Read(value2);
    }
    if (const auto target = TargetOf(value2)) {
        const auto from = ReadScalar(value1);
        const auto to = ReadScalar(value2);
        if (!from || !to) return false;
        const auto converted = Convert(*from, *target);
        return converted && ScalarsEqual(*converted, *to, *target);
    }
    return SameObject(value1, value2);
}

ui::Value EqualsStateTrigger::ConvertToEnum(std::type_index enumType, const ui::Value& value) {
    const auto type = FindEnum(enumType);
    if (!type || !value.has_value()) return {};
    std::optional<std::int64_t> number;
    if (value.type() == type->Type) {
        number = type->Read(value);
    } else if (value.type() == type->Underlying) {
        // Only the enum's own underlying type converts, as the platform's enum test demands.
        if (const auto scalar = ReadScalar(value)) {
            if (const auto* i = std::get_if<std::int64_t>(&*scalar)) number = *i;
            if (const auto* u = std::get_if<std::uint64_t>(&*scalar);
                u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                number = static_cast<std::int64_t>(*u);
        }
    }
    if (!number || !Defined(*type, *number)) return {};
    return type->Make(*number);
}

void EqualsStateTrigger::RegisterEnumType(EnumType type) {
    if (!type.Read || !type.Make) return;
    auto& registry = Enums();
    std::lock_guard lock(registry.mutex);
    registry.types[type.Type] = std::make_shared<const EnumType>(std::move(type));
}

}  // namespace Tessaline::Triggers
