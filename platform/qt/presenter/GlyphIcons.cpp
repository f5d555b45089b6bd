#include "platform/qt/presenter/GlyphIcons.h"

#include <utility>

#include "platform/qt/presenter/PresenterSupport.h"

namespace platform::qt::presenter {

namespace {

struct GlyphIcon {
    char32_t glyph;
    std::vector<const char*> names;  // best first
};

// One entry per glyph of the symbol font that the markup or the program shows.
const std::vector<GlyphIcon>& Table() {
    static const std::vector<GlyphIcon> table = {
        {0xE710, {"list-add"}},                                  // add (a new tab)
        {0xE711, {"window-close", "process-stop"}},              // cancel, close, stop
        {0xE713, {"configure", "preferences-system"}},           // settings
        {0xE718, {"window-pin", "pin"}},                         // pin
        {0xE71F, {"zoom-out"}},                                  // zoom out
        {0xE728, {"bookmarks", "bookmark-new"}},                 // favourites list
        {0xE72A, {"go-next"}},                                   // forward
        {0xE72B, {"go-previous"}},                               // back
        {0xE72C, {"view-refresh"}},                              // refresh
        {0xE72D, {"document-share", "emblem-shared"}},           // share
        {0xE734, {"non-starred-symbolic", "rating-unrated"}},    // star, outlined
        {0xE735, {"starred-symbolic", "rating", "emblem-favorite"}},  // star, filled
        {0xE740, {"view-fullscreen"}},                           // full screen
        {0xE749, {"document-print"}},                            // print
        {0xE74D, {"edit-delete"}},                               // delete
        {0xE774, {"globe", "applications-internet"}},            // globe (a site)
        {0xE78B, {"window-new"}},                                // new window
        {0xE792, {"document-save-as", "document-save"}},         // save
        {0xE8A3, {"zoom-in"}},                                   // zoom in
        {0xE8A9, {"view-list-details", "view-list-text"}},       // all items (the tabs list)
        {0xE8FD, {"format-list-unordered"}},                     // bulleted list
    };
    return table;
}

}  // namespace

void UseIconThemes() {
    static const bool done = [] {
        QIcon::setFallbackThemeName(QString::fromLatin1(FallbackIconTheme));
        // The fallback theme is where its package puts it, whatever folders the session names.
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(QLatin1String(FallbackIconFolder))) {
            paths.append(QString::fromLatin1(FallbackIconFolder));
            QIcon::setThemeSearchPaths(paths);
        }
        // Without a desktop's own theme Qt knows none but the base one.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QString::fromLatin1(FallbackIconTheme));
        return true;
    }();
    (void)done;
}

std::vector<QString> IconNamesOfGlyph(const std::string& glyph) {
    const QString text = ToQ(glyph);
    if (text.isEmpty()) return {};
    const char32_t first = text.toUcs4().front();
    for (const auto& entry : Table())
        if (entry.glyph == first) {
            std::vector<QString> names;
            for (const char* name : entry.names) names.push_back(QString::fromLatin1(name));
            return names;
        }
    return {};
}

QIcon IconOfGlyph(const std::string& glyph) {
    UseIconThemes();
    for (const QString& name : IconNamesOfGlyph(glyph))
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return {};
}

QIcon OverflowIcon() {
    UseIconThemes();
    for (const char* name : {"overflow-menu", "view-more-symbolic", "application-menu"})
        if (QIcon::hasThemeIcon(QString::fromLatin1(name))) return QIcon::fromTheme(QString::fromLatin1(name));
    return {};
}

}  // namespace platform::qt::presenter
