/*
 * Answers theme resource keys with colours or shared brushes, and finds a key from an element
 * upwards. ResourceLookup::Find fixes the theme once, then tries the dictionaries of the element
 * and its ancestors, then the application's dictionary, and last the built-in tables. Those tables
 * hold light and dark values, while accent colours are read from the system at each lookup. The
 * brush cache and the requested theme are shared by the whole process; the cache has a mutex and
 * the theme is atomic.
 */
#include "platform/ui/visualstates/ThemeResources.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/system/UISettings.h"
#include "platform/ui/Brush.h"

namespace platform::ui {

namespace {

using system::UIColorType;

// Splits a 0xAARRGGBB number; the casts keep the low eight bits of each shift. 0x33FFFFFF gives
// alpha 0x33 and 0xFF for red, green and blue.
constexpr Color Argb(std::uint32_t argb) {
    return Color::FromArgb(static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                           static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb));
}

// The system's default blue, for when no system colours can be read.
Color AccentFallback(UIColorType type) {
    // Accent itself, and each type without a case, takes the default branch.
    switch (type) {
        case UIColorType::AccentDark3:
            return Argb(0xFF002642);
        case UIColorType::AccentDark2:
            return Argb(0xFF004275);
        case UIColorType::AccentDark1:
            return Argb(0xFF005A9E);
        case UIColorType::AccentLight1:
            return Argb(0xFF429CE3);
        case UIColorType::AccentLight2:
            return Argb(0xFF76B9ED);
        case UIColorType::AccentLight3:
            return Argb(0xFFA6D8FF);
        case UIColorType::Background:
            return Argb(0xFFFFFFFF);
        case UIColorType::Foreground:
            return Argb(0xFF000000);
        default:
            return Argb(0xFF0078D7);
    }
}

// Reads the colour anew on each call, so a changed system colour shows at the next lookup. Any
// exception from the read ends in the fallback, so callers need no error path of their own.
Color SystemColor(UIColorType type) {
    try {
        return system::UISettings::GetColorValue(type);
    } catch (...) {
        return AccentFallback(type);
    }
}

// The theme's fixed colours, as the platform defines them for its light and its dark theme.
struct ThemeColor {
    // For OwnBrushes this is the key of a brush, not of a colour; the struct serves both tables.
    const char* key;
    std::uint32_t light;
    std::uint32_t dark;
};
constexpr std::array ThemeColors = {
    ThemeColor{"SystemAltHighColor", 0xFFFFFFFF, 0xFF000000},
    ThemeColor{"SystemAltLowColor", 0x33FFFFFF, 0x33000000},
    ThemeColor{"SystemAltMediumColor", 0x99FFFFFF, 0x99000000},
    ThemeColor{"SystemAltMediumHighColor", 0xCCFFFFFF, 0xCC000000},
    ThemeColor{"SystemAltMediumLowColor", 0x66FFFFFF, 0x66000000},
    ThemeColor{"SystemBaseHighColor", 0xFF000000, 0xFFFFFFFF},
    ThemeColor{"SystemBaseLowColor", 0x33000000, 0x33FFFFFF},
    ThemeColor{"SystemBaseMediumColor", 0x99000000, 0x99FFFFFF},
    ThemeColor{"SystemBaseMediumHighColor", 0xCC000000, 0xCCFFFFFF},
    ThemeColor{"SystemBaseMediumLowColor", 0x66000000, 0x66FFFFFF},
    ThemeColor{"SystemChromeAltLowColor", 0xFF171717, 0xFFF2F2F2},
    ThemeColor{"SystemChromeBlackHighColor", 0xFF000000, 0xFF000000},
    ThemeColor{"SystemChromeBlackLowColor", 0x33000000, 0x33000000},
    ThemeColor{"SystemChromeBlackMediumColor", 0xCC000000, 0xCC000000},
    ThemeColor{"SystemChromeBlackMediumLowColor", 0x66000000, 0x66000000},
    ThemeColor{"SystemChromeDisabledHighColor", 0xFFCCCCCC, 0xFF333333},
    ThemeColor{"SystemChromeDisabledLowColor", 0xFF7A7A7A, 0xFF858585},
    ThemeColor{"SystemChromeHighColor", 0xFFCCCCCC, 0xFF767676},
    ThemeColor{"SystemChromeLowColor", 0xFFF2F2F2, 0xFF171717},
    ThemeColor{"SystemChromeMediumColor", 0xFFE6E6E6, 0xFF1F1F1F},
    ThemeColor{"SystemChromeMediumLowColor", 0xFFF2F2F2, 0xFF2B2B2B},
    ThemeColor{"SystemChromeWhiteColor", 0xFFFFFFFF, 0xFFFFFFFF},
    ThemeColor{"SystemListLowColor", 0x19000000, 0x19FFFFFF},
    ThemeColor{"SystemListMediumColor", 0x33000000, 0x33FFFFFF},
};

// Maps a resource key to the system colour read for it. There is one type per key, so these
// colours are the same in the light and the dark theme.
struct AccentColor {
    const char* key;
    UIColorType type;
};
constexpr std::array AccentColors = {
    AccentColor{"SystemAccentColor", UIColorType::Accent},
    AccentColor{"SystemAccentColorLight1", UIColorType::AccentLight1},
    AccentColor{"SystemAccentColorLight2", UIColorType::AccentLight2},
    AccentColor{"SystemAccentColorLight3", UIColorType::AccentLight3},
    AccentColor{"SystemAccentColorDark1", UIColorType::AccentDark1},
    AccentColor{"SystemAccentColorDark2", UIColorType::AccentDark2},
    AccentColor{"SystemAccentColorDark3", UIColorType::AccentDark3},
};

// Brushes over the colours above; an opacity below 1 scales the colour's alpha.
struct ThemeBrush {
    const char* key;
    // Must be a key that ColorOf knows, otherwise the lookup of this brush finds nothing.
    const char* color;
    double opacity = 1.0;
};
constexpr std::array ThemeBrushes = {
    ThemeBrush{"SystemControlBackgroundAltHighBrush", "SystemAltHighColor"},
    ThemeBrush{"SystemControlBackgroundAltMediumBrush", "SystemAltMediumColor"},
    ThemeBrush{"SystemControlBackgroundAltMediumHighBrush", "SystemAltMediumHighColor"},
    ThemeBrush{"SystemControlBackgroundAltMediumLowBrush", "SystemAltMediumLowColor"},
    ThemeBrush{"SystemControlBackgroundBaseHighBrush", "SystemBaseHighColor"},
    ThemeBrush{"SystemControlBackgroundBaseLowBrush", "SystemBaseLowColor"},
    ThemeBrush{"SystemControlBackgroundBaseMediumBrush", "SystemBaseMediumColor"},
    ThemeBrush{"SystemControlBackgroundBaseMediumLowBrush", "SystemBaseMediumLowColor"},
    ThemeBrush{"SystemControlBackgroundChromeMediumBrush", "SystemChromeMediumColor"},
    ThemeBrush{"SystemControlBackgroundChromeMediumLowBrush", "SystemChromeMediumLowColor"},
    ThemeBrush{"SystemControlBackgroundChromeBlackHighBrush", "SystemChromeBlackHighColor"},
    ThemeBrush{"SystemControlBackgroundListLowBrush", "SystemListLowColor"},
    ThemeBrush{"SystemControlBackgroundListMediumBrush", "SystemListMediumColor"},
    ThemeBrush{"SystemControlBackgroundAccentBrush", "SystemAccentColor"},
    ThemeBrush{"SystemControlForegroundAltHighBrush", "SystemAltHighColor"},
    ThemeBrush{"SystemControlForegroundBaseHighBrush", "SystemBaseHighColor"},
    ThemeBrush{"SystemControlForegroundBaseLowBrush", "SystemBaseLowColor"},
    ThemeBrush{"SystemControlForegroundBaseMediumBrush", "SystemBaseMediumColor"},
    ThemeBrush{"SystemControlForegroundBaseMediumHighBrush", "SystemBaseMediumHighColor"},
    ThemeBrush{"SystemControlForegroundBaseMediumLowBrush", "SystemBaseMediumLowColor"},
    ThemeBrush{"SystemControlForegroundChromeWhiteBrush", "SystemChromeWhiteColor"},
    ThemeBrush{"SystemControlForegroundAccentBrush", "SystemAccentColor"},
    ThemeBrush{"SystemControlHighlightAccentBrush", "SystemAccentColor"},
    ThemeBrush{"SystemControlHighlightAltBaseHighBrush", "SystemBaseHighColor"},
    ThemeBrush{"SystemControlHighlightBaseLowBrush", "SystemBaseLowColor"},
    ThemeBrush{"SystemControlHighlightListAccentLowBrush", "SystemAccentColor", 0.6},
    ThemeBrush{"SystemControlHighlightListAccentMediumBrush", "SystemAccentColor", 0.8},
    ThemeBrush{"SystemControlHighlightListLowBrush", "SystemListLowColor"},
    ThemeBrush{"SystemControlHighlightListMediumBrush", "SystemListMediumColor"},
    ThemeBrush{"SystemControlDisabledBaseMediumLowBrush", "SystemBaseMediumLowColor"},
    ThemeBrush{"SystemControlDisabledChromeDisabledHighBrush", "SystemChromeDisabledHighColor"},
    ThemeBrush{"SystemControlPageBackgroundChromeLowBrush", "SystemChromeLowColor"},
    ThemeBrush{"SystemControlPageTextBaseHighBrush", "SystemBaseHighColor"},
    ThemeBrush{"SystemControlTransparentBrush", "SystemControlTransparentColor"},
};

// Brushes with colours of their own in each theme.
constexpr std::array OwnBrushes = {
    ThemeColor{"ApplicationPageBackgroundThemeBrush", 0xFFFFFFFF, 0xFF000000},
    ThemeColor{"ApplicationForegroundThemeBrush", 0xDE000000, 0xFFFFFFFF},
    ThemeColor{"ApplicationSecondaryForegroundThemeBrush", 0xAA000000, 0x99FFFFFF},
};

// Resolves a colour key, trying accents, then the fixed table, then the transparent colour, which
// stands in no table. Keys are compared by their text and must match exactly. "SystemBaseLowColor"
// gives 0x33FFFFFF when dark is true and 0x33000000 otherwise; an accent key ignores dark. Brush
// keys give nullopt, which is how Lookup tells the two kinds apart.
std::optional<Color> ColorOf(std::string_view key, bool dark) {
    for (const auto& accent : AccentColors)
        if (key == accent.key) return SystemColor(accent.type);
    for (const auto& color : ThemeColors)
        if (key == color.key) return Argb(dark ? color.dark : color.light);
    if (key == "SystemControlTransparentColor") return Argb(0x00FFFFFF);
    return std::nullopt;
}

// Finds the colour a brush key paints with, first through the brushes that refer to a colour key,
// then through those with colours of their own.
std::optional<Color> BrushColorOf(std::string_view key, bool dark) {
    for (const auto& brush : ThemeBrushes) {
        if (key != brush.key) continue;
        auto color = ColorOf(brush.color, dark);
        // Adding 0.5 rounds to the nearest whole alpha. An opaque accent at opacity 0.6 gives 255
        // * 0.6 + 0.5 = 153.5, stored as 153; at 0.8 it gives 204. Red, green and blue stay as
        // they are.
        if (color && brush.opacity < 1.0) color->A = static_cast<std::uint8_t>(color->A * brush.opacity + 0.5);
        // The key has matched, so the search ends here even when the colour is empty.
        return color;
    }
    for (const auto& brush : OwnBrushes)
        if (key == brush.key) return Argb(dark ? brush.dark : brush.light);
    return std::nullopt;
}

// One brush per key and theme, as the platform shares its theme brushes; a new one replaces it
// when the colour changed (the accent colour follows the system).
struct BrushCache {
    std::mutex mutex;
    // Keyed by brush key and dark flag, so the light and dark brushes of one key are separate
    // entries.
    std::map<std::pair<std::string, bool>, std::shared_ptr<SolidColorBrush>, std::less<>> brushes;
};
// Created at the first call and never deleted, so the cache stays usable while static objects are
// destroyed at exit.
BrushCache& Brushes() {
    static auto* cache = new BrushCache();
    return *cache;
}

std::shared_ptr<Brush> BrushFor(std::string_view key, bool dark, Color color) {
    auto& cache = Brushes();
    // Held over both the search and the replacement, so two threads asking for the same key and
    // colour get the same brush.
    std::lock_guard lock(cache.mutex);
    // A key asked for the first time gets an empty slot here, which the next line fills.
    auto& slot = cache.brushes[{std::string(key), dark}];
    // The cached brush is replaced, not recoloured: whoever holds the old one keeps its old
    // colour, and only later lookups return the new one.
    if (!slot || slot->Color() != color) slot = std::make_shared<SolidColorBrush>(color);
    return slot;
}

// Default means that no theme was requested and ActualTheme decides from the system's background
// colour.
std::atomic<ElementTheme> requestedTheme{ElementTheme::Default};

// Names the theme part that dictionaries are searched with. Whatever is not Dark counts as Light,
// the same split Lookup makes, so Default has to be resolved before the call.
const char* ThemeName(ElementTheme theme) { return theme == ElementTheme::Dark ? "Dark" : "Light"; }

}  // namespace

// ApplicationResources

ResourceDictionary& ApplicationResources::Current() {
    // Never deleted, like the brush cache.
    static auto* resources = new ResourceDictionary();
    return *resources;
}

void ApplicationResources::Reset() {
    // Assigns into the existing object, so references obtained from Current stay valid and see the
    // emptied dictionary. The brush cache is left as it is.
    Current() = ResourceDictionary();
    requestedTheme = ElementTheme::Default;
}

ElementTheme ApplicationResources::RequestedTheme() { return requestedTheme.load(); }

void ApplicationResources::RequestedTheme(ElementTheme theme) { requestedTheme = theme; }

// Settles which theme applies when an element has none of its own: the requested one, or else one
// judged by the brightness of the system's background. If that colour cannot be read, the white
// fallback leads to Light.
ElementTheme ApplicationResources::ActualTheme() {
    const ElementTheme requested = RequestedTheme();
    if (requested != ElementTheme::Default) return requested;
    const Color background = SystemColor(UIColorType::Background);
    // The weights add up to 1000, so the result stays within 0 to 255. White gives 255 and is
    // Light; black gives 0 and is Dark; pure blue gives 255 * 114 / 1000 = 29 and is Dark too.
    const int luminance = (background.R * 299 + background.G * 587 + background.B * 114) / 1000;
    return luminance < 128 ? ElementTheme::Dark : ElementTheme::Light;
}

// ThemeResources

std::optional<Value> ThemeResources::Lookup(std::string_view key, ElementTheme theme) {
    // Resolved before the tables are read, since they know only light and dark.
    if (theme == ElementTheme::Default) theme = ApplicationResources::ActualTheme();
    const bool dark = theme == ElementTheme::Dark;
    // Colour keys return a colour value, brush keys a shared brush; a key in neither group gives
    // nullopt.
    if (auto color = ColorOf(key, dark)) return Value(*color);
    if (auto color = BrushColorOf(key, dark)) return Value(BrushFor(key, dark, *color));
    return std::nullopt;
}

// Lists the keys Lookup can answer, colours before brushes. A table added to ColorOf or
// BrushColorOf needs its own loop here to be listed.
std::vector<std::string> ThemeResources::Keys() {
    std::vector<std::string> keys;
    for (const auto& accent : AccentColors) keys.emplace_back(accent.key);
    for (const auto& color : ThemeColors) keys.emplace_back(color.key);
    // Added by hand because ColorOf handles this key outside the tables.
    keys.emplace_back("SystemControlTransparentColor");
    for (const auto& brush : ThemeBrushes) keys.emplace_back(brush.key);
    for (const auto& brush : OwnBrushes) keys.emplace_back(brush.key);
    return keys;
}

// ResourceLookup

ElementTheme ResourceLookup::EffectiveTheme(const FrameworkElement& from) {
    const ElementTheme actual = from.ActualTheme();
    return actual != ElementTheme::Default ? actual : ApplicationResources::ActualTheme();
}

std::optional<Value> ResourceLookup::Find(const FrameworkElement& from, std::string_view key) {
    // Taken from the starting element and kept for the whole walk, so an ancestor's dictionary is
    // read in this theme even if the ancestor has another.
    const ElementTheme theme = EffectiveTheme(from);
    const char* themeName = ThemeName(theme);
    ElementPtr held;  // keeps each ancestor alive while it is read
    // The first element belongs to the caller, so held stays empty until the walk moves to a
    // parent. A null parent ends the loop.
    for (const UIElement* element = &from; element; element = held.get()) {
        // Elements of other types, and those without a dictionary, are passed over but their
        // parents are still searched.
        if (const auto* framework = dynamic_cast<const FrameworkElement*>(element);
            framework && framework->HasResources()) {
            // Resources() only creates the dictionary, which HasResources says exists already.
            if (auto value = const_cast<FrameworkElement*>(framework)->Resources().Lookup(key, themeName)) return value;
        }
        // The parent is fetched before held lets go of the current element, so element is still
        // valid during the call.
        held = element->Parent();
    }
    // Searched before the built-in tables, so an application can override a theme key by defining
    // it itself.
    if (auto value = ApplicationResources::Current().Lookup(key, themeName)) return value;
    return ThemeResources::Lookup(key, theme);
}

}  // namespace platform::ui
