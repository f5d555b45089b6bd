/*
 * Turns markup text and bound values into typed Values. Text is converted by looking up a
 * converter for the target type in one process-wide registry, which is filled with the built-in
 * types when it is created and with the core enums at the first lookup. The text parsers throw
 * std::invalid_argument on bad input, while the value-to-value conversions in the second half
 * report failure with an empty optional or an empty Value. Those value conversions follow two
 * separate sets of rules: ChangeType works on a Scalar and rounds and range-checks, while
 * ConvertForBinding works on a Number and refuses to drop a fraction.
 */
#include "platform/ui/markup/ValueConverter.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Input.h"
#include "platform/ui/UIElement.h"

namespace platform::ui::markup {

namespace {

// The result is a view into the caller's text, so it lives no longer than that text. The casts to
// unsigned char matter because std::isspace is undefined for negative char values, which the bytes
// of UTF-8 text can be.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Compares byte by byte with std::tolower, so beyond ASCII it follows the C locale and does no
// Unicode case folding. The size test comes first because the loop indexes both views by the
// length of a.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Makes a readable type name for messages when none was registered, and falls back to the raw name
// if demangling fails.
std::string Demangled(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer has to be released with
    // std::free and not with delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && plain ? plain.get() : name;
    // The longer prefixes come first: if "platform::" went first, "platform::ui::Brush" would
    // become "ui::Brush" and the remaining "ui::" would no longer match.
    for (const std::string_view noise : {"platform::ui::", "platform::core::", "platform::"}) {
        for (auto at = text.find(noise); at != std::string::npos; at = text.find(noise)) text.erase(at, noise.size());
    }
    // The spelling, including the space before the last ">", has to match the demangler's output
    // exactly, or the long form stays in the name.
    const std::string longString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    // The loop ends because "std::string" does not contain the text it replaces.
    for (auto at = text.find(longString); at != std::string::npos; at = text.find(longString))
        text.replace(at, longString.size(), "std::string");
    return text;
}

// The state behind the conversions, keyed by type. The three maps are independent: a type may have
// a name without a converter, and an enum appears in all three.
struct Registry {
    // Guards the three maps below: lookups take it shared and registrations take it exclusively.
    // It is not recursive, so code that holds it must not call a method that locks it again.
    std::shared_mutex mutex;
    // Shared, so a conversion runs outside the lock and a converter may be replaced meanwhile.
    std::unordered_map<std::type_index, std::shared_ptr<const ValueConverter::Converter>> converters;
    // The names used in messages; TypeName falls back to the demangled C++ name for a type that is
    // absent here.
    std::unordered_map<std::type_index, std::string> names;
    // Shared for the same reason as the converters: FindEnum hands out a pointer that stays valid
    // after the entry is replaced.
    std::unordered_map<std::type_index, std::shared_ptr<const ValueConverter::EnumType>> enums;
};

Registry& TheRegistry();

// Runs inside the initialiser of TheRegistry's static, before another thread can reach the
// registry, so it writes the maps without the lock. It must not call ValueConverter::Add, which
// would re-enter TheRegistry during that initialisation.
void AddBuiltIns(Registry& registry) {
    auto add = [&](std::type_index type, std::string name, ValueConverter::Converter converter) {
        registry.converters[type] = std::make_shared<const ValueConverter::Converter>(std::move(converter));
        registry.names[type] = std::move(name);
    };
    add(typeid(std::string), "text", [](std::string_view text) { return Value(std::string(text)); });
    // An object-valued property takes the text itself.
    add(typeid(Value), "object", [](std::string_view text) { return Value(std::string(text)); });
    add(typeid(bool), "bool", [](std::string_view text) { return Value(ValueConverter::ParseBool(text)); });
    add(typeid(double), "double", [](std::string_view text) { return Value(ValueConverter::ParseDouble(text)); });
    // Parsed as a double and then narrowed, so the text accepted for a float is the same as for a
    // double.
    add(typeid(float), "float",
        [](std::string_view text) { return Value(static_cast<float>(ValueConverter::ParseDouble(text))); });
    add(typeid(int), "int", [](std::string_view text) { return Value(ValueConverter::ParseInt(text)); });
    add(typeid(Thickness), "Thickness",
        [](std::string_view text) { return Value(ValueConverter::ParseThickness(text)); });
    add(typeid(Color), "Color", [](std::string_view text) { return Value(ValueConverter::ParseColor(text)); });
    // The brush is upcast before it is stored, because any_cast matches the exact type held. A
    // reader that asks for shared_ptr<Brush> would not find a shared_ptr<SolidColorBrush>.
    add(typeid(std::shared_ptr<Brush>), "Brush", [](std::string_view text) {
        return Value(std::shared_ptr<Brush>(std::make_shared<SolidColorBrush>(ValueConverter::ParseColor(text))));
    });
    add(typeid(std::shared_ptr<SolidColorBrush>), "SolidColorBrush", [](std::string_view text) {
        return Value(std::make_shared<SolidColorBrush>(ValueConverter::ParseColor(text)));
    });
    add(typeid(core::Uri), "Uri", [](std::string_view text) {
        // Surrounding white space is dropped for parsing, but the message quotes the text as it
        // was written.
        auto uri = core::Uri::TryCreate(Trim(text));
        if (!uri) throw std::invalid_argument(Quoted(text) + " is not an absolute address");
        return Value(std::move(*uri));
    });
}

Registry& TheRegistry() {
    // The static's initialiser runs once even if several threads arrive together. The registry is
    // not deleted, so it can still be used while other static objects are being destroyed at exit.
    static Registry* registry = [] {
        auto* created = new Registry();
        AddBuiltIns(*created);
        return created;
    }();
    return *registry;
}

// The runtime's own enums; the types of other areas register theirs beside their types.
void RegisterCoreEnums() {
    ValueConverter::RegisterEnum<Visibility>("Visibility",
                                             {{"Visible", Visibility::Visible}, {"Collapsed", Visibility::Collapsed}});
    ValueConverter::RegisterEnum<HorizontalAlignment>("HorizontalAlignment",
                                                      {{"Left", HorizontalAlignment::Left},
                                                       {"Center", HorizontalAlignment::Center},
                                                       {"Right", HorizontalAlignment::Right},
                                                       {"Stretch", HorizontalAlignment::Stretch}});
    ValueConverter::RegisterEnum<VerticalAlignment>("VerticalAlignment", {{"Top", VerticalAlignment::Top},
                                                                          {"Center", VerticalAlignment::Center},
                                                                          {"Bottom", VerticalAlignment::Bottom},
                                                                          {"Stretch", VerticalAlignment::Stretch}});
    ValueConverter::RegisterEnum<ElementTheme>(
        "ElementTheme",
        {{"Default", ElementTheme::Default}, {"Light", ElementTheme::Light}, {"Dark", ElementTheme::Dark}});
    ValueConverter::RegisterEnum<FocusState>("FocusState", {{"Unfocused", FocusState::Unfocused},
                                                            {"Pointer", FocusState::Pointer},
                                                            {"Keyboard", FocusState::Keyboard},
                                                            {"Programmatic", FocusState::Programmatic}});
    // The trailing true marks the enum as flags, so text such as "Control,Shift" is accepted and
    // the numbers of its members are combined with OR.
    ValueConverter::RegisterEnum<VirtualKeyModifiers>("VirtualKeyModifiers",
                                                      {{"None", VirtualKeyModifiers::None},
                                                       {"Control", VirtualKeyModifiers::Control},
                                                       {"Menu", VirtualKeyModifiers::Menu},
                                                       {"Shift", VirtualKeyModifiers::Shift},
                                                       {"Windows", VirtualKeyModifiers::Windows}},
                                                      true);
    // Keys with individual names are listed here; the digit, letter and function keys are
    // generated below.
    std::vector<std::pair<std::string, VirtualKey>> keys = {
        {"None", VirtualKey::None},        {"Back", VirtualKey::Back},           {"Tab", VirtualKey::Tab},
        {"Enter", VirtualKey::Enter},      {"Shift", VirtualKey::Shift},         {"Control", VirtualKey::Control},
        {"Menu", VirtualKey::Menu},        {"Escape", VirtualKey::Escape},       {"Space", VirtualKey::Space},
        {"PageUp", VirtualKey::PageUp},    {"PageDown", VirtualKey::PageDown},   {"End", VirtualKey::End},
        {"Home", VirtualKey::Home},        {"Left", VirtualKey::Left},           {"Up", VirtualKey::Up},
        {"Right", VirtualKey::Right},      {"Down", VirtualKey::Down},           {"Delete", VirtualKey::Delete},
        {"GoBack", VirtualKey::GoBack},    {"GoForward", VirtualKey::GoForward}, {"Refresh", VirtualKey::Refresh},
        {"Add", VirtualKey::Add},          {"Subtract", VirtualKey::Subtract},   {"XButton1", VirtualKey::XButton1},
        {"XButton2", VirtualKey::XButton2}};
    // Relies on the ten digit keys having consecutive values from Number0: i = 3 gives the name
    // "Number3" and the value Number0 + 3.
    for (int i = 0; i < 10; ++i)
        keys.emplace_back("Number" + std::to_string(i),
                          static_cast<VirtualKey>(static_cast<int>(VirtualKey::Number0) + i));
    // Relies on the letter keys being consecutive from A, so 'C' maps to A + 2.
    for (char c = 'A'; c <= 'Z'; ++c)
        keys.emplace_back(std::string(1, c), static_cast<VirtualKey>(static_cast<int>(VirtualKey::A) + (c - 'A')));
    // Function key names count from 1 while the offset counts from 0, hence the - 1: "F12" is F1 +
    // 11.
    for (int i = 1; i <= 12; ++i)
        keys.emplace_back("F" + std::to_string(i), static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + i - 1));
    ValueConverter::RegisterEnum<VirtualKey>("VirtualKey", std::move(keys));
}

// The lookups call this first, so that the core enums are present whichever lookup happens to run
// first. Add and AddEnum do not call it: RegisterCoreEnums registers while call_once is still
// running, and entering the same once_flag again from there would deadlock.
void EnsureCoreEnums() {
    static std::once_flag once;
    std::call_once(once, RegisterCoreEnums);
}

// One row of the colour table, with alpha in the top byte, then red, green and blue. Transparent
// is therefore white with an alpha of 0, not black.
struct NamedColorEntry {
    const char* name;
    std::uint32_t argb;
};

// The platform's named colours (the web's set, plus Transparent).
constexpr NamedColorEntry NamedColors[] = {
    {"AliceBlue", 0xFFF0F8FF},
    {"AntiqueWhite", 0xFFFAEBD7},
    {"Aqua", 0xFF00FFFF},
    {"Aquamarine", 0xFF7FFFD4},
    {"Azure", 0xFFF0FFFF},
    {"Beige", 0xFFF5F5DC},
    {"Bisque", 0xFFFFE4C4},
    {"Black", 0xFF000000},
    {"BlanchedAlmond", 0xFFFFEBCD},
    {"Blue", 0xFF0000FF},
    {"BlueViolet", 0xFF8A2BE2},
    {"Brown", 0xFFA52A2A},
    {"BurlyWood", 0xFFDEB887},
    {"CadetBlue", 0xFF5F9EA0},
    {"Chartreuse", 0xFF7FFF00},
    {"Chocolate", 0xFFD2691E},
    {"Coral", 0xFFFF7F50},
    {"CornflowerBlue", 0xFF6495ED},
    {"Cornsilk", 0xFFFFF8DC},
    {"Crimson", 0xFFDC143C},
    {"Cyan", 0xFF00FFFF},
    {"DarkBlue", 0xFF00008B},
    {"DarkCyan", 0xFF008B8B},
    {"DarkGoldenrod", 0xFFB8860B},
    {"DarkGray", 0xFFA9A9A9},
    {"DarkGreen", 0xFF006400},
    {"DarkKhaki", 0xFFBDB76B},
    {"DarkMagenta", 0xFF8B008B},
    {"DarkOliveGreen", 0xFF556B2F},
    {"DarkOrange", 0xFFFF8C00},
    {"DarkOrchid", 0xFF9932CC},
    {"DarkRed", 0xFF8B0000},
    {"DarkSalmon", 0xFFE9967A},
    {"DarkSeaGreen", 0xFF8FBC8F},
    {"DarkSlateBlue", 0xFF483D8B},
    {"DarkSlateGray", 0xFF2F4F4F},
    {"DarkTurquoise", 0xFF00CED1},
    {"DarkViolet", 0xFF9400D3},
    {"DeepPink", 0xFFFF1493},
    {"DeepSkyBlue", 0xFF00BFFF},
    {"DimGray", 0xFF696969},
    {"DodgerBlue", 0xFF1E90FF},
    {"Firebrick", 0xFFB22222},
    {"FloralWhite", 0xFFFFFAF0},
    {"ForestGreen", 0xFF228B22},
    {"Fuchsia", 0xFFFF00FF},
    {"Gainsboro", 0xFFDCDCDC},
    {"GhostWhite", 0xFFF8F8FF},
    {"Gold", 0xFFFFD700},
    {"Goldenrod", 0xFFDAA520},
    {"Gray", 0xFF808080},
    {"Green", 0xFF008000},
    {"GreenYellow", 0xFFADFF2F},
    {"Honeydew", 0xFFF0FFF0},
    {"HotPink", 0xFFFF69B4},
    {"IndianRed", 0xFFCD5C5C},
    {"Indigo", 0xFF4B0082},
    {"Ivory", 0xFFFFFFF0},
    {"Khaki", 0xFFF0E68C},
    {"Lavender", 0xFFE6E6FA},
    {"LavenderBlush", 0xFFFFF0F5},
    {"LawnGreen", 0xFF7CFC00},
    {"LemonChiffon", 0xFFFFFACD},
    {"LightBlue", 0xFFADD8E6},
    {"LightCoral", 0xFFF08080},
    {"LightCyan", 0xFFE0FFFF},
    {"LightGoldenrodYellow", 0xFFFAFAD2},
    {"LightGray", 0xFFD3D3D3},
    {"LightGreen", 0xFF90EE90},
    {"LightPink", 0xFFFFB6C1},
    {"LightSalmon", 0xFFFFA07A},
    {"LightSeaGreen", 0xFF20B2AA},
    {"LightSkyBlue", 0xFF87CEFA},
    {"LightSlateGray", 0xFF778899},
    {"LightSteelBlue", 0xFFB0C4DE},
    {"LightYellow", 0xFFFFFFE0},
    {"Lime", 0xFF00FF00},
    {"LimeGreen", 0xFF32CD32},
    {"Linen", 0xFFFAF0E6},
    {"Magenta", 0xFFFF00FF},
    {"Maroon", 0xFF800000},
    {"MediumAquamarine", 0xFF66CDAA},
    {"MediumBlue", 0xFF0000CD},
    {"MediumOrchid", 0xFFBA55D3},
    {"MediumPurple", 0xFF9370DB},
    {"MediumSeaGreen", 0xFF3CB371},
    {"MediumSlateBlue", 0xFF7B68EE},
    {"MediumSpringGreen", 0xFF00FA9A},
    {"MediumTurquoise", 0xFF48D1CC},
    {"MediumVioletRed", 0xFFC71585},
    {"MidnightBlue", 0xFF191970},
    {"MintCream", 0xFFF5FFFA},
    {"MistyRose", 0xFFFFE4E1},
    {"Moccasin", 0xFFFFE4B5},
    {"NavajoWhite", 0xFFFFDEAD},
    {"Navy", 0xFF000080},
    {"OldLace", 0xFFFDF5E6},
    {"Olive", 0xFF808000},
    {"OliveDrab", 0xFF6B8E23},
    {"Orange", 0xFFFFA500},
    {"OrangeRed", 0xFFFF4500},
    {"Orchid", 0xFFDA70D6},
    {"PaleGoldenrod", 0xFFEEE8AA},
    {"PaleGreen", 0xFF98FB98},
    {"PaleTurquoise", 0xFFAFEEEE},
    {"PaleVioletRed", 0xFFDB7093},
    {"PapayaWhip", 0xFFFFEFD5},
    {"PeachPuff", 0xFFFFDAB9},
    {"Peru", 0xFFCD853F},
    {"Pink", 0xFFFFC0CB},
    {"Plum", 0xFFDDA0DD},
    {"PowderBlue", 0xFFB0E0E6},
    {"Purple", 0xFF800080},
    {"Red", 0xFFFF0000},
    {"RosyBrown", 0xFFBC8F8F},
    {"RoyalBlue", 0xFF4169E1},
    {"SaddleBrown", 0xFF8B4513},
    {"Salmon", 0xFFFA8072},
    {"SandyBrown", 0xFFF4A460},
    {"SeaGreen", 0xFF2E8B57},
    {"SeaShell", 0xFFFFF5EE},
    {"Sienna", 0xFFA0522D},
    {"Silver", 0xFFC0C0C0},
    {"SkyBlue", 0xFF87CEEB},
    {"SlateBlue", 0xFF6A5ACD},
    {"SlateGray", 0xFF708090},
    {"Snow", 0xFFFFFAFA},
    {"SpringGreen", 0xFF00FF7F},
    {"SteelBlue", 0xFF4682B4},
    {"Tan", 0xFFD2B48C},
    {"Teal", 0xFF008080},
    {"Thistle", 0xFFD8BFD8},
    {"Tomato", 0xFFFF6347},
    {"Transparent", 0x00FFFFFF},
    {"Turquoise", 0xFF40E0D0},
    {"Violet", 0xFFEE82EE},
    {"Wheat", 0xFFF5DEB3},
    {"White", 0xFFFFFFFF},
    {"WhiteSmoke", 0xFFF5F5F5},
    {"Yellow", 0xFFFFFF00},
    {"YellowGreen", 0xFF9ACD32},
};

// Gives 0 to 15 for a hex digit in either case and -1 for any other character, which ParseColor
// turns into an error naming that character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Registers a converter or replaces the one already there. A conversion that is running at that
// moment holds its own pointer to the old converter and finishes with it.
void ValueConverter::Add(std::type_index type, Converter converter, std::string typeName) {
    auto& registry = TheRegistry();
    // Allocated before the lock is taken, to keep the exclusive section short.
    auto shared = std::make_shared<const Converter>(std::move(converter));
    std::unique_lock lock(registry.mutex);
    registry.converters[type] = std::move(shared);
    // An empty name leaves an earlier name in place, so a converter can be replaced without
    // renaming its type.
    if (!typeName.empty()) registry.names[type] = std::move(typeName);
}

// Registers an enum twice: as a text converter, which Convert uses, and as a description, which
// FindEnum returns. Both share one immutable EnumType, and the converter's capture keeps it alive
// even if the description is replaced later.
void ValueConverter::AddEnum(EnumType type) {
    // Without Read and Make the enum could not be converted in both directions, so the call does
    // nothing and reports nothing.
    if (!type.Read || !type.Make) return;
    auto shared = std::make_shared<const EnumType>(std::move(type));
    // The member list for the error message is built once here, for example "Visible, Collapsed",
    // not on each failure.
    std::string expected;
    for (const auto& member : shared->Members) expected += (expected.empty() ? "" : ", ") + member.Name;
    Add(
        shared->Type,
        [shared, expected](std::string_view text) {
            // Resolves one name to its number, ignoring case and surrounding white space. The
            // first matching member wins. Numbers written as text are not interpreted, so "1"
            // fails unless a member has that name.
            auto one = [&](std::string_view name) {
                name = Trim(name);
                for (const auto& member : shared->Members)
                    if (EqualsIgnoreCase(member.Name, name)) return member.Number;
                throw std::invalid_argument(Quoted(name) + " is not a " + shared->Name + " (one of " + expected + ")");
            };
            // Without the flags mark the whole text has to be one name, so a comma is treated as
            // part of the name and the lookup fails.
            if (!shared->Flags) return shared->Make(one(text));
            std::int64_t combined = 0;
            std::size_t start = 0;
            while (true) {
                // Walks the comma-separated names. "Control, Shift" yields "Control" and " Shift",
                // the second is trimmed by one, and the two numbers are combined with OR.
                const auto comma = text.find(',', start);
                combined |= one(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            return shared->Make(combined);
        },
        shared->Name);
    // Add has taken and released the lock by now. Holding it across that call would deadlock, so
    // the converter and the description are published in two steps.
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.enums[shared->Type] = shared;
}

// Returns null for a type that is not a registered enum. Taking part in ownership, the result
// stays usable after the lock is released.
std::shared_ptr<const ValueConverter::EnumType> ValueConverter::FindEnum(std::type_index type) {
    EnsureCoreEnums();
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.enums.find(type);
    return found == registry.enums.end() ? nullptr : found->second;
}

// Says whether a converter exists for the type, not whether a particular text will convert;
// Convert may still throw.
bool ValueConverter::CanConvert(std::type_index type) {
    EnsureCoreEnums();
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    return registry.converters.contains(type);
}

// An empty optional means that no converter is registered for the type. Text that a registered
// converter rejects is reported by an exception, so callers have to deal with both.
std::optional<Value> ValueConverter::Convert(std::type_index type, std::string_view text) {
    EnsureCoreEnums();
    std::shared_ptr<const Converter> converter;
    {
        auto& registry = TheRegistry();
        std::shared_lock lock(registry.mutex);
        const auto found = registry.converters.find(type);
        if (found == registry.converters.end()) return std::nullopt;
        // Copies the shared pointer so the lock can be released before the call below. The
        // converter is then free to use the registry itself, which under the non-recursive lock
        // could deadlock.
        converter = found->second;
    }
    return (*converter)(text);
}

std::string ValueConverter::TypeName(std::type_index type) {
    EnsureCoreEnums();
    {
        // The lock covers the name lookup alone; demangling needs no shared state and runs after
        // it is released.
        auto& registry = TheRegistry();
        std::shared_lock lock(registry.mutex);
        if (const auto found = registry.names.find(type); found != registry.names.end()) return found->second;
    }
    return Demangled(type.name());
}

// Names a type without giving it a converter, so CanConvert may still be false for it. A later
// call replaces the name.
void ValueConverter::RegisterTypeName(std::type_index type, std::string name) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.names[type] = std::move(name);
}

// Accepts the two words in any case with surrounding white space. Numbers such as "1" are refused,
// unlike in ChangeType, where a non-zero number becomes true.
bool ValueConverter::ParseBool(std::string_view text) {
    const auto trimmed = Trim(text);
    if (EqualsIgnoreCase(trimmed, "true")) return true;
    if (EqualsIgnoreCase(trimmed, "false")) return false;
    throw std::invalid_argument(Quoted(text) + " is not a bool (True or False)");
}

double ValueConverter::ParseDouble(std::string_view text) {
    const auto trimmed = Trim(text);
    // NaN is how an automatic size is represented, so "Auto" and "NaN" give the same value. A
    // caller has to test it with std::isnan, because NaN compares unequal to itself.
    if (EqualsIgnoreCase(trimmed, "Auto") || EqualsIgnoreCase(trimmed, "NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (EqualsIgnoreCase(trimmed, "Infinity")) return std::numeric_limits<double>::infinity();
    if (EqualsIgnoreCase(trimmed, "-Infinity")) return -std::numeric_limits<double>::infinity();
    std::string_view digits = trimmed;
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check demands that all characters were used: "12px" stops at the 'p' and is refused
    // instead of becoming 12. A number out of range for a double arrives here as an error too.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(Quoted(text) + " is not a number");
    return value;
}

// Takes decimal digits with an optional sign. "1.5" fails because parsing stops at the point, and
// a number beyond the range of int fails through the error code.
int ValueConverter::ParseInt(std::string_view text) {
    std::string_view digits = Trim(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(Quoted(text) + " is not a whole number");
    return value;
}

// Splits at commas and spaces, parses each part as a double and spreads one, two or four numbers
// over the four sides.
Thickness ValueConverter::ParseThickness(std::string_view text) {
    std::vector<double> parts;
    std::size_t start = 0;
    while (true) {
        // Both characters are separators, so ", " produces an empty part between them, which is
        // skipped below. "4, 8" splits into "4", "" and "8" and counts as two numbers.
        const auto comma = text.find_first_of(", ", start);
        const auto part = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (!part.empty()) {
            try {
                parts.push_back(ParseDouble(part));
            } catch (const std::invalid_argument&) {
                // Replaces the number parser's message, which would quote just the one part, with
                // one that shows the whole text and the accepted forms.
                throw std::invalid_argument(Quoted(text) + " is not a Thickness (\"4\", \"4,8\" or \"1,2,3,4\")");
            }
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    switch (parts.size()) {
        case 1:
            return {parts[0], parts[0], parts[0], parts[0]};
        case 2:
            // The first number goes to the first and third positions and the second to the other
            // two: "4,8" becomes {4, 8, 4, 8}.
            return {parts[0], parts[1], parts[0], parts[1]};
        case 4:
            return {parts[0], parts[1], parts[2], parts[3]};
        default:
            // Reached for three numbers, for more than four, and for none, as with blank text.
            throw std::invalid_argument(Quoted(text) + " is not a Thickness (\"4\", \"4,8\" or \"1,2,3,4\")");
    }
}

// Searches the table from the top, ignoring case. The name is not trimmed here; ParseColor does
// that before it calls.
std::optional<Color> ValueConverter::NamedColor(std::string_view name) {
    for (const auto& entry : NamedColors) {
        if (!EqualsIgnoreCase(entry.name, name)) continue;
        // Each cast keeps the lowest eight bits after the shift: 0xFF6495ED gives FF, 64, 95 and
        // ED as alpha, red, green and blue.
        return Color::FromArgb(static_cast<std::uint8_t>(entry.argb >> 24), static_cast<std::uint8_t>(entry.argb >> 16),
                               static_cast<std::uint8_t>(entry.argb >> 8), static_cast<std::uint8_t>(entry.argb));
    }
    return std::nullopt;
}

// Text that starts with '#' is read as hex digits, and the digit count decides the form. Other
// text, blank included, is looked up as a colour name.
Color ValueConverter::ParseColor(std::string_view text) {
    const auto trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() != '#') {
        if (auto named = NamedColor(trimmed)) return *named;
        throw std::invalid_argument(Quoted(text) + " is not a colour (#RGB, #ARGB, #RRGGBB, #AARRGGBB or a name)");
    }
    const auto hex = trimmed.substr(1);
    std::vector<int> digits;
    for (char c : hex) {
        const int digit = HexDigit(c);
        if (digit < 0)
            throw std::invalid_argument(Quoted(text) + " is not a colour: '" + std::string(1, c) +
                                        "' is not a hex digit");
        digits.push_back(digit);
    }
    // Joins two digits into a byte: '8' and '0' give 8 * 16 + 0 = 128.
    auto pair = [&](std::size_t i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
    // A short form repeats its digit, which equals multiplying by 17: '8' gives 136, the same as
    // "88", and 'F' gives 255, so full intensity stays full.
    auto twice = [&](std::size_t i) { return static_cast<std::uint8_t>(digits[i] * 17); };
    switch (digits.size()) {
        case 3:
            return Color::FromArgb(0xFF, twice(0), twice(1), twice(2));
        case 4:
            // Where alpha is present it comes first: "#8F00" is alpha 0x88, red 0xFF, green 0 and
            // blue 0. The three and six digit forms have no alpha and are opaque.
            return Color::FromArgb(twice(0), twice(1), twice(2), twice(3));
        case 6:
            return Color::FromArgb(0xFF, pair(0), pair(2), pair(4));
        case 8:
            return Color::FromArgb(pair(0), pair(2), pair(4), pair(6));
        default:
            throw std::invalid_argument(Quoted(text) + " is not a colour (#RGB, #ARGB, #RRGGBB or #AARRGGBB)");
    }
}


// Values of one type as another, and the conversions of bindings.

namespace {

using Scalar = ValueConverter::Scalar;
using ScalarType = ValueConverter::ScalarType;
using EnumValue = ValueConverter::EnumValue;

// Finds the member with exactly this number. A combination of flags has no match unless a member
// is defined for that combination. The pointer points into type and must not outlive it.
const ValueConverter::EnumMember* Defined(const ValueConverter::EnumType& type, std::int64_t number) {
    for (const auto& member : type.Members)
        if (member.Number == number) return &member;
    return nullptr;
}

// The pointer form of any_cast yields null on a mismatch instead of throwing. It compares exact
// types, so an int is not found when asking for a long.
template <class T>
const T* As(const Value& value) {
    return std::any_cast<T>(&value);
}

// The value as R when it holds one of the types T.
template <class R, class... T>
std::optional<R> ReadAny(const Value& value) {
    std::optional<R> read;
    // Called once for each listed type by the fold below. As a Value holds a single type, at most
    // one call sees a non-null pointer.
    auto take = [&](const auto* typed) {
        if (typed && !read) read = static_cast<R>(*typed);
    };
    (take(As<T>(value)), ...);
    return read;
}

// Reduces the many C++ types a Value may hold to the few that Scalar distinguishes: signed
// integers widen to 64 bits, unsigned ones likewise, float becomes double, and text is copied into
// a std::string. Enums are tried last because they need a registry lookup. Other types give an
// empty optional.
std::optional<Scalar> ScalarOf(const Value& value) {
    if (const auto* b = As<bool>(value)) return Scalar(*b);
    if (auto i = ReadAny<std::int64_t, signed char, short, int, long, long long>(value)) return Scalar(*i);
    if (auto u = ReadAny<std::uint64_t, unsigned char, unsigned short, unsigned int, unsigned long, unsigned long long>(
            value))
        return Scalar(*u);
    if (const auto* f = As<float>(value)) return Scalar(static_cast<double>(*f));
    if (const auto* d = As<double>(value)) return Scalar(*d);
    if (const auto* s = As<std::string>(value)) return Scalar(*s);
    // A null character pointer is read as empty text, since constructing a std::string from null
    // is undefined.
    if (const auto* c = As<const char*>(value)) return Scalar(std::string(*c ? *c : ""));
    if (const auto* v = As<std::string_view>(value)) return Scalar(std::string(*v));
    if (const auto type = ValueConverter::FindEnum(value.type())) {
        const std::int64_t number = type->Read(value);
        const auto* member = Defined(*type, number);
        // An undefined number keeps an empty name, which tells the conversion to text to write the
        // number instead.
        return Scalar(EnumValue{number, member ? member->Name : std::string()});
    }
    return std::nullopt;
}

// Describes an integer type by its kind and limits; for short that is Signed, -32768 and 32767.
// The upper limit is held unsigned so that one field can also hold the maximum of a 64-bit
// unsigned type.
template <class T>
ScalarType IntegerTarget() {
    if constexpr (std::is_signed_v<T>)
        return {ScalarType::Signed, std::numeric_limits<T>::min(),
                static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
    else
        return {ScalarType::Unsigned, 0, std::numeric_limits<T>::max()};
}

// Maps a C++ type to the target description that ChangeType needs. Integer widths survive as
// limits, not as separate kinds. Enums and object types give an empty optional; enums have their
// own path in ToEnum.
std::optional<ScalarType> TypeOf(std::type_index type) {
    if (type == typeid(bool)) return ScalarType{ScalarType::Bool};
    if (type == typeid(signed char)) return IntegerTarget<signed char>();
    if (type == typeid(short)) return IntegerTarget<short>();
    if (type == typeid(int)) return IntegerTarget<int>();
    if (type == typeid(long)) return IntegerTarget<long>();
    if (type == typeid(long long)) return IntegerTarget<long long>();
    if (type == typeid(unsigned char)) return IntegerTarget<unsigned char>();
    if (type == typeid(unsigned short)) return IntegerTarget<unsigned short>();
    if (type == typeid(unsigned int)) return IntegerTarget<unsigned int>();
    if (type == typeid(unsigned long)) return IntegerTarget<unsigned long>();
    if (type == typeid(unsigned long long)) return IntegerTarget<unsigned long long>();
    if (type == typeid(float)) return ScalarType{ScalarType::Float};
    if (type == typeid(double)) return ScalarType{ScalarType::Double};
    if (type == typeid(std::string) || type == typeid(const char*) || type == typeid(std::string_view)) return ScalarType{ScalarType::String};
    return std::nullopt;
}

// Text as the invariant culture writes it: shortest round trip, "E" exponents, "True"/"False".
std::string FormatDouble(double value) {
    // NaN and the infinities are handled first because std::to_chars would spell them "nan" and
    // "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // "-2.2250738585072014E-308", so the call below cannot run out of room.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    // The library writes a lower-case exponent, so 1e20 comes out as "1e+20" and becomes "1E+20"
    // here.
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// Trims a fixed set of characters, so number parsing does not depend on the C locale as Trim does.
std::string_view TrimNumber(std::string_view text) {
    constexpr std::string_view blank = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blank);
    // Blank text has to leave here, because the length computed below is meaningless when nothing
    // was found.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Leading and trailing white space and one sign, then decimal digits.
bool ParseInvariantInteger(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    // The sign and the magnitude are returned apart, because together they span more than either
    // 64-bit type: -9223372036854775808 needs the magnitude 9223372036854775808, which a signed
    // integer cannot hold. InRange then judges the pair against the target.
    text = TrimNumber(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Parsing into an unsigned type refuses a second sign, so "--5" fails, and so does a magnitude
    // above 64 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<double> ParseInvariantDouble(std::string_view text) {
    // The sign is taken off first so that it applies equally to the words, the infinity symbol and
    // plain digits. The text is refused with an empty optional, not an exception.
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
    // Without a point or exponent this is npos, and commas are then dropped throughout the text.
    const auto point = text.find_first_of(".eE");
    // Commas before the point are skipped wherever they stand, while later ones are kept and make
    // the parse fail: "1,000.5" becomes "1000.5", but "1.0,5" is refused.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != ',' || i >= point) digits.push_back(text[i]);
    // std::from_chars would accept a minus here, so a second sign as in "--5" has to be refused
    // explicitly.
    if (digits.empty() || digits.front() == ',' || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

// Turns a sign and magnitude into a Scalar if the target can hold it. Unsigned targets get an
// unsigned scalar and signed ones a signed scalar, whatever the source type was.
std::optional<Scalar> InRange(bool negative, std::uint64_t magnitude, const ScalarType& target) {
    if (target.kind == ScalarType::Unsigned) {
        // Negative zero is let through, so "-0" converts to an unsigned 0.
        if (negative && magnitude != 0) return std::nullopt;
        if (magnitude > target.max) return std::nullopt;
        return Scalar(magnitude);
    }
    if (negative) {
        // The size of the lowest value, computed without overflow: for -128 it is -(-127) + 1 =
        // 128. Negating the minimum directly would overflow for a 64-bit target.
        const std::uint64_t limit = static_cast<std::uint64_t>(-(target.min + 1)) + 1;
        if (magnitude > limit) return std::nullopt;
        // At the limit the minimum is returned as it stands, since the magnitude of the 64-bit
        // minimum does not fit a signed integer and could not be negated.
        return Scalar(magnitude == limit ? target.min : -static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > target.max) return std::nullopt;
    return Scalar(static_cast<std::int64_t>(magnitude));
}

// Brings each kind of scalar into sign and magnitude form, so that the range rules live in InRange
// alone.
std::optional<Scalar> ToInteger(const Scalar& from, const ScalarType& target) {
    return std::visit(
        [&](const auto& value) -> std::optional<Scalar> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                return InRange(false, value ? 1 : 0, target);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Subtracting in unsigned arithmetic gives the magnitude of every negative value,
                // including the 64-bit minimum, where a signed negation would overflow.
                return InRange(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value) : value, target);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return InRange(false, value, target);
            } else if constexpr (std::is_same_v<T, double>) {
                // Rounded to the nearest integer, halves to even, as the platform converts.
                if (!std::isfinite(value)) return std::nullopt;
                // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
                const double rounded = std::nearbyint(value);
                // Converting a double of 2^64 or more to an unsigned 64-bit integer is undefined,
                // so it is refused before the cast.
                if (std::fabs(rounded) >= 18446744073709551616.0) return std::nullopt;
                return InRange(rounded < 0, static_cast<std::uint64_t>(std::fabs(rounded)), target);
            } else if constexpr (std::is_same_v<T, std::string>) {
                bool negative = false;
                std::uint64_t magnitude = 0;
                // Text has to be a whole number already: "2.5" is refused here, although the
                // double 2.5 is rounded.
                if (!ParseInvariantInteger(value, negative, magnitude)) return std::nullopt;
                return InRange(negative, magnitude, target);
            } else {
                // An enum converts by its number: it is wrapped as a plain scalar and goes through
                // this function once more.
                return ToInteger(Scalar(value.number), target);
            }
        },
        from);
}

// Applies the ChangeType rules, choosing first by target kind and then by the type the scalar
// holds. An empty optional means that the value has no form in the target.
std::optional<Scalar> Changed(const Scalar& from, const ScalarType& target) {
    switch (target.kind) {
        case ScalarType::String:
            // Every scalar has a text form. An enum writes its member name, or its number when no
            // member matches.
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
        case ScalarType::Bool:
            return std::visit(
                [](const auto& value) -> std::optional<Scalar> {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        return Scalar(value);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        // Works like ParseBool but reports other text with an empty optional, so a
                        // failed conversion does not throw.
                        const std::string text = platform::core::Trim(value);
                        if (platform::core::EqualsIgnoreCase(text, "True")) return Scalar(true);
                        if (platform::core::EqualsIgnoreCase(text, "False")) return Scalar(false);
                        return std::nullopt;
                    } else if constexpr (std::is_same_v<T, EnumValue>) {
                        return Scalar(value.number != 0);
                    } else {
                        // Any number other than zero is true, which includes 0.5 and also NaN,
                        // because NaN compares unequal to 0.
                        return Scalar(value != 0);
                    }
                },
                from);
        // Both kinds produce a double scalar; narrowing to float is left to whoever stores the
        // result.
        case ScalarType::Float:
        case ScalarType::Double:
            return std::visit(
                [](const auto& value) -> std::optional<Scalar> {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        return Scalar(value ? 1.0 : 0.0);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        const auto parsed = ParseInvariantDouble(value);
                        if (!parsed) return std::nullopt;
                        return Scalar(*parsed);
                    } else if constexpr (std::is_same_v<T, EnumValue>) {
                        return Scalar(static_cast<double>(value.number));
                    } else {
                        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes
                        // 9007199254740992.
                        return Scalar(static_cast<double>(value));
                    }
                },
                from);
        case ScalarType::Signed:
        case ScalarType::Unsigned:
            return ToInteger(from, target);
    }
    return std::nullopt;
}

// A number as the binding conversions see it. If integral is set, whole carries the value and real
// is its double form; otherwise real alone counts. So 40 is {true, 40, 40.0} and 2.5 is {false, 0,
// 2.5}.
struct Number {
    bool integral = false;
    long long whole = 0;
    double real = 0;
};

// Bools and the one-byte integer types are not treated as numbers here, so a bound bool does not
// turn into 0 or 1.
std::optional<Number> AsNumber(const Value& value) {
    auto whole = [](long long v) { return Number{true, v, static_cast<double>(v)}; };
    if (const auto* v = std::any_cast<int>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<long>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<long long>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned long>(&value)) return whole(static_cast<long long>(*v));
    if (const auto* v = std::any_cast<unsigned long long>(&value)) return whole(static_cast<long long>(*v));
    if (const auto* v = std::any_cast<short>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned short>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<double>(&value)) return Number{false, 0, *v};
    if (const auto* v = std::any_cast<float>(&value)) return Number{false, 0, *v};
    return std::nullopt;
}

// The view points into the value, or at the characters its pointer refers to, so the value must
// outlive it. A null pointer reads as empty text.
std::optional<std::string_view> AsText(const Value& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return std::string_view(*text);
    if (const auto* chars = std::any_cast<const char*>(&value)) return std::string_view(*chars ? *chars : "");
    return std::nullopt;
}

// Tries a whole number first and a real one second, so long integers keep all their digits. "2.5"
// stops the integer parse at the point and is then read as a real number. Only spaces are trimmed,
// and a leading plus is refused.
std::optional<Number> ParseBindingNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    long long whole = 0;
    if (auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
        error == std::errc() && end == text.data() + text.size())
        return Number{true, whole, static_cast<double>(whole)};
    double real = 0;
    if (auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
        error == std::errc() && end == text.data() + text.size())
        return Number{false, 0, real};
    return std::nullopt;
}

// Gives the number as exactly T, or nothing if that would change its value: 2.0 becomes 2, while
// 2.5 and out-of-range numbers are refused.
template <class T>
std::optional<Value> ToIntegral(const Number& number) {
    long long whole = number.whole;
    if (!number.integral) {
        // Only a real number without a fraction becomes an integer.
        if (!std::isfinite(number.real) || std::trunc(number.real) != number.real) return std::nullopt;
        // The bounds sit just inside the range of long long (about 9.22e18), so the cast that
        // follows is defined.
        if (number.real < -9.2e18 || number.real > 9.2e18) return std::nullopt;
        whole = static_cast<long long>(number.real);
    }
    if constexpr (std::is_unsigned_v<T>) {
        // The sign is tested first, because -1 converted to unsigned would otherwise become the
        // largest value.
        if (whole < 0 || static_cast<unsigned long long>(whole) > std::numeric_limits<T>::max()) return std::nullopt;
    } else {
        if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return std::nullopt;
    }
    return Value(static_cast<T>(whole));
}

// The target type is matched exactly, since the Value returned has to hold the very type the
// property reads. The real member is set for whole numbers too, so double and float need no case
// for them.
std::optional<Value> NumberAs(const Number& number, std::type_index type) {
    if (type == typeid(double)) return Value(number.real);
    if (type == typeid(float)) return Value(static_cast<float>(number.real));
    if (type == typeid(int)) return ToIntegral<int>(number);
    if (type == typeid(unsigned)) return ToIntegral<unsigned>(number);
    if (type == typeid(long)) return ToIntegral<long>(number);
    if (type == typeid(long long)) return ToIntegral<long long>(number);
    if (type == typeid(unsigned long)) return ToIntegral<unsigned long>(number);
    if (type == typeid(unsigned long long)) return ToIntegral<unsigned long long>(number);
    if (type == typeid(short)) return ToIntegral<short>(number);
    if (type == typeid(unsigned short)) return ToIntegral<unsigned short>(number);
    return std::nullopt;
}

}  // namespace

std::optional<ValueConverter::Scalar> ValueConverter::ReadScalar(const Value& value) { return ScalarOf(value); }

std::optional<ValueConverter::ScalarType> ValueConverter::ScalarTypeOf(std::type_index type) { return TypeOf(type); }

// Its rules are looser than those of ConvertForBinding: the double 2.5 becomes the integer 2 here,
// while the binding conversion gives nothing.
std::optional<ValueConverter::Scalar> ValueConverter::ChangeType(const Scalar& from, const ScalarType& to) {
    return Changed(from, to);
}

// Makes a value of the enum from the enum itself or from its underlying integer type. An
// unregistered enum, an empty value or a number without a member gives an empty Value, so callers
// test has_value.
Value ValueConverter::ToEnum(std::type_index enumType, const Value& value) {
    const auto type = FindEnum(enumType);
    if (!type || !value.has_value()) return {};
    std::optional<std::int64_t> number;
    if (value.type() == type->Type) {
        number = type->Read(value);
    } else if (value.type() == type->Underlying) {
        // Only the enum's own underlying type converts, as the platform's enum test demands.
        if (const auto scalar = ScalarOf(value)) {
            // ScalarOf gives a signed or an unsigned alternative depending on the underlying type,
            // so both are looked at. An unsigned number too large for the signed 64-bit form
            // leaves number empty.
            if (const auto* i = std::get_if<std::int64_t>(&*scalar)) number = *i;
            if (const auto* u = std::get_if<std::uint64_t>(&*scalar);
                u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                number = static_cast<std::int64_t>(*u);
        }
    }
    // Applies to values that already have the enum's type as well: a flags combination without a
    // member of its own gives an empty Value.
    if (!number || !Defined(*type, *number)) return {};
    return type->Make(*number);
}

// Writes text, bools and numbers, and returns an empty string for other types. ConvertForBinding
// checks the type beforehand, so there an empty string does not stand for a failure.
std::string ValueConverter::BindingText(const Value& value) {
    if (auto text = AsText(value)) return std::string(*text);
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "True" : "False";
    if (auto number = AsNumber(value)) {
        if (number->integral) return std::to_string(number->whole);
        if (const auto* u = std::any_cast<unsigned long long>(&value)) return std::to_string(*u);
        char buffer[32];
        // Writes the shortest form that reads back as the same double: 0.1 gives "0.1" and 2.0
        // gives "2". Exponents keep the lower-case "e" here, unlike in FormatDouble.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number->real);
        return std::string(buffer, result.ptr);
    }
    return {};
}

// Converts between text, bools and numbers without consulting the registry, so the text "Red" does
// not become a Color here. An empty optional means that there is no conversion.
std::optional<Value> ValueConverter::ConvertForBinding(const Value& value, std::type_index type) {
    // Comes before the test for an empty value, because a target of type Value can take an empty
    // one as it is.
    if (type == typeid(Value)) return value;
    if (!value.has_value()) return std::nullopt;
    // An exact match is passed through unchanged, which also lets through objects and enums that
    // the rules below know nothing about.
    if (value.type() == type) return value;
    const auto number = AsNumber(value);
    const auto text = AsText(value);
    const bool* flag = std::any_cast<bool>(&value);
    if (type == typeid(std::string)) {
        if (number || text || flag) return Value(BindingText(value));
        return std::nullopt;
    }
    // Besides a bool, which was returned above, just the words convert. Numbers are refused, and
    // the text is not trimmed, so " true" is refused too.
    if (type == typeid(bool)) {
        if (text && EqualsIgnoreCase(*text, "true")) return Value(true);
        if (text && EqualsIgnoreCase(*text, "false")) return Value(false);
        return std::nullopt;
    }
    if (number) return NumberAs(*number, type);
    if (text) {
        // Text reaches a numeric target by way of Number: "12" gives an int 12, while "2.5" gives
        // a double but no int.
        if (auto parsed = ParseBindingNumber(*text)) return NumberAs(*parsed, type);
    }
    return std::nullopt;
}

}  // namespace platform::ui::markup
