/*
 * Walks an effect graph once, when the factory is built, to refuse incomplete graphs and collect
 * the names of their source parameters. Brushes made afterwards share the factory, and their
 * SetSourceParameter accepts only names from that collected set.
 */
#include "platform/composition/CompositionEffectFactory.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/composition/Compositor.h"

namespace platform::composition {

namespace {

void Invalid(const std::string& why) { throw core::HResultError(core::E_InvalidArg, "effect graph: " + why); }

// Depth first with the path on a stack: a node met again on its own path is a cycle (shared
// nodes elsewhere in the graph are fine).
void Check(const EffectSourcePtr& node, std::vector<const IGraphicsEffectSource*>& path,
           std::set<std::string, std::less<>>& parameters) {
    // A parameter ends its branch; a name used in two places enters the set once, so one brush
    // fills both.
    if (auto* parameter = dynamic_cast<const CompositionEffectSourceParameter*>(node.get())) {
        if (parameter->Name().empty()) Invalid("a source parameter has no name");
        parameters.insert(parameter->Name());
        return;
    }
    const auto* effect = dynamic_cast<const IGraphicsEffect*>(node.get());
    if (!effect) Invalid("an input is neither an effect nor a source parameter");
    if (std::find(path.begin(), path.end(), node.get()) != path.end())
        Invalid("the graph has a cycle through " + std::string(effect->EffectName()));
    path.push_back(node.get());
    for (const auto& input : effect->Inputs()) {
        if (!input.Source)
            Invalid(std::string(effect->EffectName()) + "." + std::string(input.Name) + " is not set");
        Check(input.Source, path, parameters);
    }
    // Only ancestors may stay on the path: when both inputs of a blend lead to the same node, the
    // second visit must not find it there.
    path.pop_back();
}

}  // namespace

CompositionEffectFactory::CompositionEffectFactory(const std::shared_ptr<composition::Compositor>& compositor,
                                                   std::shared_ptr<IGraphicsEffect> effect)
    : CompositionObject(compositor, CompositionObjectKind::EffectFactory), effect_(std::move(effect)) {
    // Without this test Check would report a null root as a bad input.
    if (!effect_) Invalid("no effect");
    std::vector<const IGraphicsEffectSource*> path;
    Check(effect_, path, parameters_);
}

std::shared_ptr<CompositionEffectBrush> CompositionEffectFactory::CreateBrush() {
    ThrowIfClosed();
    auto compositor = Compositor();
    if (!compositor) throw core::HResultError(E_ObjectClosed, "the compositor is gone");
    // The brush shares ownership of the factory, so the graph lives at least as long as the brush.
    return std::make_shared<CompositionEffectBrush>(
        compositor, std::static_pointer_cast<const CompositionEffectFactory>(shared_from_this()));
}

}  // namespace platform::composition
