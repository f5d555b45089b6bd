/*
 * Turns a type-erased item into the string shown for it. ItemText tries text, then numbers, then
 * bool, then an element, and the first match wins. The helpers answer nullopt for a type they
 * don't handle, so an empty string still counts as a match.
 */
#include "platform/ui/controls/ItemValues.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/ElementValue.h"
#include "platform/ui/controls/TextBlock.h"

namespace platform::ui {

namespace {
std::optional<std::string> AsText(const Value& item) {
    if (const auto* text = std::any_cast<std::string>(&item)) return *text;
    // A null pointer becomes empty text, since building a std::string from null is undefined.
    if (const auto* chars = std::any_cast<const char*>(&item)) return std::string(*chars ? *chars : "");
    return std::nullopt;
}

std::optional<double> AsNumber(const Value& item) {
    // any_cast matches the exact stored type, so a float or a short passes every line here, and a
    // bool is left for ItemText to test.
    if (const auto* v = std::any_cast<int>(&item)) return *v;
    if (const auto* v = std::any_cast<std::int64_t>(&item)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<std::uint32_t>(&item)) return *v;
    if (const auto* v = std::any_cast<double>(&item)) return *v;
    return std::nullopt;
}

std::string FormatNumber(const Value& item, double number) {
    // Goes back to the item because a double is exact only up to 2^53: 9007199254740993 would come
    // out as 9007199254740992.
    if (const auto* v = std::any_cast<std::int64_t>(&item)) return std::to_string(*v);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars adds no terminating null, so the end pointer bounds the string; 2.0 gives "2".
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string ItemText(const Value& item) {
    if (auto text = AsText(item)) return *text;
    if (auto number = AsNumber(item)) return FormatNumber(item, *number);
    if (const auto* flag = std::any_cast<bool>(&item)) return *flag ? "True" : "False";
    if (auto element = detail::AsElement(item)) {
        if (const auto* content = dynamic_cast<const ContentControl*>(element.get())) return content->ContentText();
        if (const auto* block = dynamic_cast<const TextBlock*>(element.get())) return block->Text();
    }
    return {};
}

}  // namespace platform::ui
