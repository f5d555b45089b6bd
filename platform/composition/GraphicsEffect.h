#pragma once
// Effect descriptions: plain data that an effect factory compiles. Each effect names its inputs,
// so a renderer (or a test) can walk the graph from the root to the source parameters.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace platform::composition {

// Anything an effect can take as input: another effect or a named source parameter.
class IGraphicsEffectSource {
public:
    virtual ~IGraphicsEffectSource() = default;
};

using EffectSourcePtr = std::shared_ptr<IGraphicsEffectSource>;

struct EffectInput {
    std::string_view Name;  // "Source", "Background", "Source1" ...
    EffectSourcePtr Source;
};

class IGraphicsEffect : public IGraphicsEffectSource {
public:
    std::string Name;

    // The effect's type name ("GaussianBlurEffect").
    virtual std::string_view EffectName() const = 0;
    // The inputs in the effect's own order; a null source is an input not yet set.
    virtual std::vector<EffectInput> Inputs() const = 0;
};

// A named hole in the graph that an effect brush fills with a brush (SetSourceParameter).
class CompositionEffectSourceParameter final : public IGraphicsEffectSource {
public:
    explicit CompositionEffectSourceParameter(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const noexcept { return name_; }

private:
    std::string name_;
};

enum class EffectBorderMode { Soft = 0, Hard = 1 };
enum class EffectOptimization { Speed = 0, Balanced = 1, Quality = 2 };
enum class CanvasEdgeBehavior { Clamp = 0, Wrap = 1, Mirror = 2 };

enum class BlendEffectMode {
    Multiply = 0,
    Screen,
    Darken,
    Lighten,
    Dissolve,
    ColorBurn,
    LinearBurn,
    DarkerColor,
    LighterColor,
    ColorDodge,
    LinearDodge,
    Overlay,
    SoftLight,
    HardLight,
    VividLight,
    LinearLight,
    PinLight,
    HardMix,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Subtract,
    Division,
};

class GaussianBlurEffect final : public IGraphicsEffect {
public:
    float BlurAmount = 3.0f;
    EffectBorderMode BorderMode = EffectBorderMode::Soft;
    EffectOptimization Optimization = EffectOptimization::Balanced;
    EffectSourcePtr Source;

    std::string_view EffectName() const override { return "GaussianBlurEffect"; }
    std::vector<EffectInput> Inputs() const override { return {{"Source", Source}}; }
};

class SaturationEffect final : public IGraphicsEffect {
public:
    float Saturation = 0.5f;
    EffectSourcePtr Source;

    std::string_view EffectName() const override { return "SaturationEffect"; }
    std::vector<EffectInput> Inputs() const override { return {{"Source", Source}}; }
};

class ColorSourceEffect final : public IGraphicsEffect {
public:
    ui::Color Color = ui::Color::FromArgb(255, 0, 0, 0);

    std::string_view EffectName() const override { return "ColorSourceEffect"; }
    std::vector<EffectInput> Inputs() const override { return {}; }
};

class BlendEffect final : public IGraphicsEffect {
public:
    BlendEffectMode Mode = BlendEffectMode::Multiply;
    EffectSourcePtr Background;
    EffectSourcePtr Foreground;

    std::string_view EffectName() const override { return "BlendEffect"; }
    std::vector<EffectInput> Inputs() const override {
        return {{"Background", Background}, {"Foreground", Foreground}};
    }
};

class BorderEffect final : public IGraphicsEffect {
public:
    CanvasEdgeBehavior ExtendX = CanvasEdgeBehavior::Clamp;
    CanvasEdgeBehavior ExtendY = CanvasEdgeBehavior::Clamp;
    EffectSourcePtr Source;

    std::string_view EffectName() const override { return "BorderEffect"; }
    std::vector<EffectInput> Inputs() const override { return {{"Source", Source}}; }
};

// Per pixel: MultiplyAmount * s1 * s2 + Source1Amount * s1 + Source2Amount * s2 + Offset.
class ArithmeticCompositeEffect final : public IGraphicsEffect {
public:
    float MultiplyAmount = 1.0f;
    float Source1Amount = 0.0f;
    float Source2Amount = 0.0f;
    float Offset = 0.0f;
    bool ClampOutput = false;
    EffectSourcePtr Source1;
    EffectSourcePtr Source2;

    std::string_view EffectName() const override { return "ArithmeticCompositeEffect"; }
    std::vector<EffectInput> Inputs() const override { return {{"Source1", Source1}, {"Source2", Source2}}; }
};

}  // namespace platform::composition
