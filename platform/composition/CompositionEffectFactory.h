#pragma once
// An effect graph checked once, from which any number of effect brushes are made.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/composition/CompositionBrush.h"
#include "platform/composition/GraphicsEffect.h"

namespace platform::composition {

enum class CompositionEffectFactoryLoadStatus { Success = 0, EffectTooComplex = 1, Pending = 2, Other = -1 };

class CompositionEffectFactory final : public CompositionObject {
public:
    // Checks the graph: E_InvalidArg for a null root, an input left unset, a cycle, or a source
    // parameter without a name.
    CompositionEffectFactory(const std::shared_ptr<composition::Compositor>& compositor,
                             std::shared_ptr<IGraphicsEffect> effect);

    std::shared_ptr<CompositionEffectBrush> CreateBrush();
    CompositionEffectFactoryLoadStatus LoadStatus() const noexcept {
        return CompositionEffectFactoryLoadStatus::Success;
    }

    const std::shared_ptr<IGraphicsEffect>& Effect() const noexcept { return effect_; }
    // The names of the graph's source parameters.
    const std::set<std::string, std::less<>>& SourceParameterNames() const noexcept { return parameters_; }

private:
    std::shared_ptr<IGraphicsEffect> effect_;
    std::set<std::string, std::less<>> parameters_;
};

}  // namespace platform::composition
