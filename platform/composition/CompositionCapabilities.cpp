#include "platform/composition/CompositionCapabilities.h"

#include "platform/ui/views/CoreApplication.h"

namespace platform::composition {

std::shared_ptr<CompositionCapabilities> CompositionCapabilities::GetForCurrentView() {
    return ui::CoreApplication::RequireCurrentView("CompositionCapabilities")->CompositionCapabilities();
}

void CompositionCapabilities::NotifyChanged(bool effectsSupported, bool effectsFast) {
    if (effectsSupported == supported_ && effectsFast == fast_) return;
    supported_ = effectsSupported;
    fast_ = effectsFast;
    Changed.RaiseGuarded("CompositionCapabilities.Changed", *this);
}

}  // namespace platform::composition
