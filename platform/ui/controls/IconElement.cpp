/*
 * Registers the properties behind the icon classes; the typed getters and setters in the header
 * read and write them.
 */
#include "platform/ui/controls/IconElement.h"

#include "platform/ui/Brush.h"

namespace platform::ui {

const DependencyProperty& IconElement::ForegroundProperty() {
    // A typed null pointer, so that the getter finds a std::shared_ptr<Brush> even when no brush
    // was set.
    static const auto& p = DependencyProperty::Register("Foreground", "IconElement", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& FontIcon::GlyphProperty() {
    static const auto& p = DependencyProperty::Register("Glyph", "FontIcon", std::string());
    return p;
}
const DependencyProperty& FontIcon::FontFamilyProperty() {
    static const auto& p = DependencyProperty::Register("FontFamily", "FontIcon", std::string());
    return p;
}
const DependencyProperty& FontIcon::FontSizeProperty() {
    // Written as a double to match the type that FontSize() reads; an integer 20 would be a
    // different type inside the value.
    static const auto& p = DependencyProperty::Register("FontSize", "FontIcon", 20.0);
    return p;
}
const DependencyProperty& SymbolIcon::SymbolProperty() {
    static const auto& p = DependencyProperty::Register("Symbol", "SymbolIcon", std::string());
    return p;
}

}  // namespace platform::ui
