#pragma once
// A XAML brush that paints with a composition brush. Derived brushes build the composition
// brush when the first element starts using them (OnConnected) and release it when the last
// one stops (OnDisconnected). Where the composition brush cannot be shown, FallbackColor is.
#include <memory>

#include "platform/composition/CompositionBrush.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/ui/Brush.h"

namespace platform::ui {

class XamlCompositionBrushBase : public Brush {
public:
    static const DependencyProperty& FallbackColorProperty();

    std::string_view TypeName() const override { return "XamlCompositionBrushBase"; }

    ui::Color FallbackColor() const { return Get<ui::Color>(FallbackColorProperty()); }
    void FallbackColor(ui::Color color) { SetValue(FallbackColorProperty(), color); }

    const composition::CompositionBrushPtr& CompositionBrush() const noexcept { return compositionBrush_; }
    void CompositionBrush(composition::CompositionBrushPtr brush);

    // The colour of a colour brush; FallbackColor for anything else (or nothing).
    ui::Color RepresentativeColor() const override;

    // After CompositionBrush was replaced (a presenter follows it).
    core::Event<XamlCompositionBrushBase&> CompositionBrushChanged;

protected:
    XamlCompositionBrushBase() = default;
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}

private:
    void OnFirstUse() final { OnConnected(); }
    void OnLastUseEnded() final { OnDisconnected(); }

    composition::CompositionBrushPtr compositionBrush_;
};

}  // namespace platform::ui
