#pragma once
// What the compositor of the current view can do: effects at all, and effects fast enough for
// large areas. The backend reports both per view and says when they change.
#include <memory>

#include "platform/core/CurrentView.h"
#include "platform/core/Event.h"

namespace platform::composition {

class CompositionCapabilities {
public:
    // The current view's; throws HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<CompositionCapabilities> GetForCurrentView();
    // The view's own, made at its first request and kept while the view lives.
    static std::shared_ptr<CompositionCapabilities> ForView(const std::shared_ptr<core::ViewKey>& view);

    bool AreEffectsSupported() const noexcept { return supported_; }
    bool AreEffectsFast() const noexcept { return fast_; }

    core::Event<CompositionCapabilities&> Changed;

    // Backend side, on the view's UI thread: raises Changed when either answer changed.
    void NotifyChanged(bool effectsSupported, bool effectsFast);

private:
    bool supported_ = true;
    bool fast_ = true;
};

}  // namespace platform::composition
