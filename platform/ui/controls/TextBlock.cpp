/*
 * Registers the text block's properties with their defaults: empty text at size 14, neither
 * wrapped nor trimmed. Each is registered once, on the first call of its accessor.
 */
#include "platform/ui/controls/TextBlock.h"

#include "platform/ui/Brush.h"

namespace platform::ui {

const DependencyProperty& TextBlock::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "TextBlock", std::string());
    return p;
}
const DependencyProperty& TextBlock::ForegroundProperty() {
    // A typed null pointer, so no brush is set until a caller supplies one.
    static const auto& p = DependencyProperty::Register("Foreground", "TextBlock", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& TextBlock::FontSizeProperty() {
    static const auto& p = DependencyProperty::Register("FontSize", "TextBlock", 14.0);
    return p;
}
const DependencyProperty& TextBlock::FontWeightProperty() {
    // The type is spelled out because a plain 400 would be an int, and a std::any holding an int
    // doesn't match a read as std::uint16_t.
    static const auto& p = DependencyProperty::Register("FontWeight", "TextBlock", std::uint16_t{400});
    return p;
}
const DependencyProperty& TextBlock::FontFamilyProperty() {
    static const auto& p = DependencyProperty::Register("FontFamily", "TextBlock", std::string());
    return p;
}
const DependencyProperty& TextBlock::TextWrappingProperty() {
    static const auto& p = DependencyProperty::Register("TextWrapping", "TextBlock", TextWrapping::NoWrap);
    return p;
}
const DependencyProperty& TextBlock::TextTrimmingProperty() {
    static const auto& p = DependencyProperty::Register("TextTrimming", "TextBlock", TextTrimming::None);
    return p;
}

}  // namespace platform::ui
