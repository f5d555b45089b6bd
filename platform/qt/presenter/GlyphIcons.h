#pragma once
// The icons of the glyphs that the package markup and the program use: each glyph of the symbol
// font stands for a freedesktop icon name, drawn from the desktop's icon theme, else from the
// theme the program depends on (FallbackIconTheme).
#include <QIcon>
#include <QString>

#include <string>
#include <vector>

namespace platform::qt::presenter {

inline constexpr const char* FallbackIconTheme = "breeze";
// Its kind for dark surfaces, from the same package.
inline constexpr const char* FallbackDarkIconTheme = "breeze-dark";
inline constexpr const char* FallbackIconFolder = "/usr/share/icons";
// The side of a command's icon, in pixels.
inline constexpr int CommandIconSize = 20;
// Set on a button's widget that its container drew as an icon: the button shows no text.
inline constexpr const char* IconOnlyProperty = "brivelIconOnly";

// The icon names for a glyph text (its first character counts), best first; empty when the
// glyph has no entry.
std::vector<QString> IconNamesOfGlyph(const std::string& glyph);
// The first of those names the themes have; null when none.
QIcon IconOfGlyph(const std::string& glyph);
// The icon of the command bar's "…" button.
QIcon OverflowIcon();

// Makes the fallback theme known to Qt (once).
void UseIconThemes();

}  // namespace platform::qt::presenter
