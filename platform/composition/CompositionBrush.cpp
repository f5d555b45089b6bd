/*
 * Brushes only hold what a renderer needs: a colour, a surface with its stretch, or an effect
 * graph with brushes bound to its parameters. Construction passes through CompositionObject, which
 * enters the brush in the compositor's journal. Apart from Effect(), the accessors defined here
 * check ThrowIfClosed first, so a setter on a closed brush changes nothing.
 */
#include "platform/composition/CompositionBrush.h"

#include <string>

#include "platform/composition/CompositionEffectFactory.h"

namespace platform::composition {

CompositionColorBrush::CompositionColorBrush(const std::shared_ptr<composition::Compositor>& compositor,
                                             ui::Color color)
    : CompositionBrush(compositor, CompositionObjectKind::ColorBrush), color_(color) {}

ui::Color CompositionColorBrush::Color() const {
    ThrowIfClosed();
    return color_;
}

void CompositionColorBrush::Color(ui::Color color) {
    ThrowIfClosed();
    color_ = color;
}

// The flag is kept only as the object's kind, which IsHostBackdrop reads back.
CompositionBackdropBrush::CompositionBackdropBrush(const std::shared_ptr<composition::Compositor>& compositor,
                                                   bool hostBackdrop)
    : CompositionBrush(
          compositor, hostBackdrop ? CompositionObjectKind::HostBackdropBrush : CompositionObjectKind::BackdropBrush) {}

CompositionSurfaceBrush::CompositionSurfaceBrush(const std::shared_ptr<composition::Compositor>& compositor,
                                                 std::shared_ptr<ICompositionSurface> surface)
    : CompositionBrush(compositor, CompositionObjectKind::SurfaceBrush), surface_(std::move(surface)) {}

std::shared_ptr<ICompositionSurface> CompositionSurfaceBrush::Surface() const {
    ThrowIfClosed();
    return surface_;
}

void CompositionSurfaceBrush::Surface(std::shared_ptr<ICompositionSurface> surface) {
    ThrowIfClosed();
    surface_ = std::move(surface);
}

CompositionStretch CompositionSurfaceBrush::Stretch() const {
    ThrowIfClosed();
    return stretch_;
}

void CompositionSurfaceBrush::Stretch(CompositionStretch stretch) {
    ThrowIfClosed();
    // The enumerators run from 0 to 3 without gaps, so two comparisons catch a cast value such as
    // 4 before stretch_ changes.
    if (stretch < CompositionStretch::None || stretch > CompositionStretch::UniformToFill)
        throw core::HResultError(core::E_InvalidArg, "unknown stretch");
    stretch_ = stretch;
}

CompositionEffectBrush::CompositionEffectBrush(const std::shared_ptr<composition::Compositor>& compositor,
                                               std::shared_ptr<const CompositionEffectFactory> factory)
    : CompositionBrush(compositor, CompositionObjectKind::EffectBrush), factory_(std::move(factory)) {}

// Works on a closed brush too, since Close leaves factory_ in place; the reference points into the
// factory.
const std::shared_ptr<IGraphicsEffect>& CompositionEffectBrush::Effect() const noexcept { return factory_->Effect(); }

void CompositionEffectBrush::SetSourceParameter(std::string_view name, CompositionBrushPtr brush) {
    ThrowIfClosed();
    // Runs before the null case, so even clearing a name the graph lacks throws.
    if (!factory_->SourceParameterNames().contains(name))
        throw core::HResultError(core::E_InvalidArg, "the effect has no source parameter '" + std::string(name) + "'");
    if (brush && brush->Compositor() != Compositor())
        throw core::HResultError(core::E_InvalidArg, "the brush belongs to another compositor");
    // A second brush for a name replaces the first, and null erases the entry, so sources_ never
    // holds a null brush.
    if (brush)
        sources_.insert_or_assign(std::string(name), std::move(brush));
    else if (const auto found = sources_.find(name); found != sources_.end())
        sources_.erase(found);
}

CompositionBrushPtr CompositionEffectBrush::GetSourceParameter(std::string_view name) const {
    ThrowIfClosed();
    // Unlike the setter, an unknown name gives null here, the same as an unbound one.
    const auto found = sources_.find(name);
    return found == sources_.end() ? nullptr : found->second;
}

}  // namespace platform::composition
