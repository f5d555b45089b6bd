/*
 * Keeps a text and its look entirely in dependency properties, with no fields of its own. The
 * named setters go through SetValue and the getters through Get with the matching property, so a
 * value set by property and one set by name are the same value. BrushProperties names the property
 * whose value is a brush.
 */
#pragma once
// A piece of read-only text.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

// Counting starts at 1, so a zero-initialized TextWrapping matches none of the names, unlike
// TextTrimming, where 0 is None.
enum class TextWrapping { NoWrap = 1, Wrap = 2, WrapWholeWords = 3 };
enum class TextTrimming { None = 0, CharacterEllipsis = 1, WordEllipsis = 2, Clip = 3 };

class TextBlock : public FrameworkElement {
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& ForegroundProperty();
    static const DependencyProperty& FontSizeProperty();
    static const DependencyProperty& FontWeightProperty();
    static const DependencyProperty& FontFamilyProperty();
    static const DependencyProperty& TextWrappingProperty();
    static const DependencyProperty& TextTrimmingProperty();

    TextBlock() = default;
    std::string_view TypeName() const override { return "TextBlock"; }

    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string value) { SetValue(TextProperty(), std::move(value)); }
    std::shared_ptr<Brush> Foreground() const { return Get<std::shared_ptr<Brush>>(ForegroundProperty()); }
    void Foreground(std::shared_ptr<Brush> brush) { SetValue(ForegroundProperty(), std::move(brush)); }
    double FontSize() const { return Get<double>(FontSizeProperty()); }
    void FontSize(double value) { SetValue(FontSizeProperty(), value); }
    // The weight as a number: 400 normal, 700 bold.
    std::uint16_t FontWeight() const { return Get<std::uint16_t>(FontWeightProperty()); }
    void FontWeight(std::uint16_t value) { SetValue(FontWeightProperty(), value); }
    // Empty: the platform's text font.
    std::string FontFamily() const { return Get<std::string>(FontFamilyProperty()); }
    void FontFamily(std::string value) { SetValue(FontFamilyProperty(), std::move(value)); }
    // Inside the class the name TextWrapping means these methods, so the enum has to be written
    // ui::TextWrapping; TextTrimming below needs the same.
    ui::TextWrapping TextWrapping() const { return Get<ui::TextWrapping>(TextWrappingProperty()); }
    void TextWrapping(ui::TextWrapping value) { SetValue(TextWrappingProperty(), value); }
    ui::TextTrimming TextTrimming() const { return Get<ui::TextTrimming>(TextTrimmingProperty()); }
    void TextTrimming(ui::TextTrimming value) { SetValue(TextTrimmingProperty(), value); }

protected:
    // A further brush property of this class has to be listed here too.
    std::vector<const DependencyProperty*> BrushProperties() const override { return {&ForegroundProperty()}; }
};

}  // namespace platform::ui
