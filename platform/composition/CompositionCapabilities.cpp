/*
 * Keeps one capabilities object per view in a process-wide table and raises Changed when the
 * backend reports a different answer.
 */
#include "platform/composition/CompositionCapabilities.h"

#include "platform/core/Errors.h"
#include "platform/core/PerView.h"

namespace platform::composition {

namespace {
core::PerView<CompositionCapabilities, core::ViewKey> viewCapabilities;
}  // namespace

std::shared_ptr<CompositionCapabilities> CompositionCapabilities::GetForCurrentView() {
    const auto view = core::CurrentViewKey();
    if (!view)
        throw core::HResultError(core::E_IllegalMethodCall,
                                 "CompositionCapabilities: the calling thread belongs to no view");
    return ForView(view);
}

std::shared_ptr<CompositionCapabilities> CompositionCapabilities::ForView(const std::shared_ptr<core::ViewKey>& view) {
    return viewCapabilities.GetOrMake(view, [] { return std::make_shared<CompositionCapabilities>(); });
}

void CompositionCapabilities::NotifyChanged(bool effectsSupported, bool effectsFast) {
    if (effectsSupported == supported_ && effectsFast == fast_) return;
    // Both answers are stored before the event, so a handler that reads them back sees the new
    // pair: from true and true, a report of true and false raises Changed once, with
    // AreEffectsFast already false.
    supported_ = effectsSupported;
    fast_ = effectsFast;
    Changed.RaiseGuarded("CompositionCapabilities.Changed", *this);
}

}  // namespace platform::composition
