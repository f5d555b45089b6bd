#pragma once
// Attribute text to property values, chosen by the property's value type: text, truth values,
// numbers, enums (each enum registers its names), thicknesses, colours, brushes, addresses.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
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
    // Names match case-insensitively. A flags enum also takes names joined by commas.
    template <class E>
    static void RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> names, bool flags = false) {
        std::vector<std::pair<std::string, long long>> table;
        table.reserve(names.size());
        for (auto& [name, value] : names) table.emplace_back(std::move(name), static_cast<long long>(value));
        AddEnum(typeid(E), std::move(typeName), std::move(table), flags,
                [](long long value) { return Value(static_cast<E>(value)); });
    }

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
    static void AddEnum(std::type_index type, std::string typeName,
                        std::vector<std::pair<std::string, long long>> table, bool flags,
                        std::function<Value(long long)> make);
};

}  // namespace platform::ui::markup
