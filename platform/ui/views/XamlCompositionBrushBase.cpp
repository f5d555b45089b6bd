/*
 * Keeps the composition brush a XAML brush paints with, announces its replacement, and reduces it
 * to a single colour for callers that need one.
 */
#include "platform/ui/views/XamlCompositionBrushBase.h"

namespace platform::ui {

const DependencyProperty& XamlCompositionBrushBase::FallbackColorProperty() {
    static const auto& p = DependencyProperty::Register("FallbackColor", "XamlCompositionBrushBase", ui::Color{});
    return p;
}

void XamlCompositionBrushBase::CompositionBrush(composition::CompositionBrushPtr brush) {
    if (brush == compositionBrush_) return;
    compositionBrush_ = std::move(brush);
    CompositionBrushChanged.RaiseGuarded("XamlCompositionBrushBase.CompositionBrushChanged", *this);
}

ui::Color XamlCompositionBrushBase::RepresentativeColor() const {
    // The cast gives null for a missing brush and for other kinds, so both end at FallbackColor,
    // as does a closed colour brush.
    const auto* color = dynamic_cast<const composition::CompositionColorBrush*>(compositionBrush_.get());
    if (color && !color->IsClosed()) return color->Color();
    return FallbackColor();
}

}  // namespace platform::ui
