#pragma once
// Icons: a glyph of a symbol font, or a symbol by name. Command buttons and the suggestion box
// show them.
#include <memory>
#include <string>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class IconElement : public FrameworkElement {
public:
    static const DependencyProperty& ForegroundProperty();
    std::string_view TypeName() const override { return "IconElement"; }

    std::shared_ptr<Brush> Foreground() const { return Get<std::shared_ptr<Brush>>(ForegroundProperty()); }
    void Foreground(std::shared_ptr<Brush> brush) { SetValue(ForegroundProperty(), std::move(brush)); }

protected:
    IconElement() = default;
    std::vector<const DependencyProperty*> BrushProperties() const override { return {&ForegroundProperty()}; }
};

class FontIcon : public IconElement {
public:
    static const DependencyProperty& GlyphProperty();
    static const DependencyProperty& FontFamilyProperty();
    static const DependencyProperty& FontSizeProperty();

    FontIcon() = default;
    explicit FontIcon(std::string glyph) { Glyph(std::move(glyph)); }
    std::string_view TypeName() const override { return "FontIcon"; }

    // UTF-8 text, usually one private-use character of the symbol font.
    std::string Glyph() const { return Get<std::string>(GlyphProperty()); }
    void Glyph(std::string value) { SetValue(GlyphProperty(), std::move(value)); }
    // Empty: the platform's symbol font.
    std::string FontFamily() const { return Get<std::string>(FontFamilyProperty()); }
    void FontFamily(std::string value) { SetValue(FontFamilyProperty(), std::move(value)); }
    double FontSize() const { return Get<double>(FontSizeProperty()); }
    void FontSize(double value) { SetValue(FontSizeProperty(), value); }
};

class SymbolIcon : public IconElement {
public:
    static const DependencyProperty& SymbolProperty();

    SymbolIcon() = default;
    explicit SymbolIcon(std::string symbol) { Symbol(std::move(symbol)); }
    std::string_view TypeName() const override { return "SymbolIcon"; }

    // The symbol's name as markup writes it ("Find", "Back", "Refresh").
    std::string Symbol() const { return Get<std::string>(SymbolProperty()); }
    void Symbol(std::string value) { SetValue(SymbolProperty(), std::move(value)); }
};

}  // namespace platform::ui
