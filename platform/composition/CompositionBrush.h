#pragma once
// Composition brushes: a colour, the backdrop behind an element or behind the window, a surface
// (an image), and an effect whose source parameters are filled with other brushes.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/composition/CompositionObject.h"
#include "platform/composition/GraphicsEffect.h"
#include "platform/core/Color.h"

namespace platform::composition {

class CompositionBrush : public CompositionObject {
protected:
    using CompositionObject::CompositionObject;
};

using CompositionBrushPtr = std::shared_ptr<CompositionBrush>;

class CompositionColorBrush final : public CompositionBrush {
public:
    CompositionColorBrush(const std::shared_ptr<composition::Compositor>& compositor, ui::Color color);
    ui::Color Color() const;
    void Color(ui::Color color);

private:
    ui::Color color_;
};

// Both the backdrop and the host backdrop brush are of this type; the kind tells them apart.
class CompositionBackdropBrush final : public CompositionBrush {
public:
    CompositionBackdropBrush(const std::shared_ptr<composition::Compositor>& compositor, bool hostBackdrop);
    // The content behind the application's window rather than behind the element.
    bool IsHostBackdrop() const noexcept { return Kind() == CompositionObjectKind::HostBackdropBrush; }
};

// Something a surface brush paints: a loaded image.
class ICompositionSurface {
public:
    virtual ~ICompositionSurface() = default;
};

enum class CompositionStretch { None = 0, Fill = 1, Uniform = 2, UniformToFill = 3 };

class CompositionSurfaceBrush final : public CompositionBrush {
public:
    CompositionSurfaceBrush(const std::shared_ptr<composition::Compositor>& compositor,
                            std::shared_ptr<ICompositionSurface> surface);
    std::shared_ptr<ICompositionSurface> Surface() const;
    void Surface(std::shared_ptr<ICompositionSurface> surface);
    CompositionStretch Stretch() const;
    void Stretch(CompositionStretch stretch);

private:
    std::shared_ptr<ICompositionSurface> surface_;
    CompositionStretch stretch_ = CompositionStretch::Fill;
};

class CompositionEffectFactory;

class CompositionEffectBrush final : public CompositionBrush {
public:
    CompositionEffectBrush(const std::shared_ptr<composition::Compositor>& compositor,
                           std::shared_ptr<const CompositionEffectFactory> factory);

    // The factory's effect graph (shared with the factory, walked by the renderer).
    const std::shared_ptr<IGraphicsEffect>& Effect() const noexcept;
    // Binds `brush` (null clears) to the source parameter `name` of the graph. E_InvalidArg for a
    // name the graph does not have or a brush of another compositor.
    void SetSourceParameter(std::string_view name, CompositionBrushPtr brush);
    // The brush bound to `name`, null when none is.
    CompositionBrushPtr GetSourceParameter(std::string_view name) const;

private:
    std::shared_ptr<const CompositionEffectFactory> factory_;
    std::map<std::string, CompositionBrushPtr, std::less<>> sources_;
};

}  // namespace platform::composition
