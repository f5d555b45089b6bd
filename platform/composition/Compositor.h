#pragma once
// A window's compositor: it makes the composition brushes and effect factories that XAML brushes
// render with, and keeps a journal of everything it made and what of it was closed.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/composition/CompositionBrush.h"
#include "platform/composition/CompositionEffectFactory.h"
#include "platform/composition/CompositionObject.h"
#include "platform/composition/GraphicsEffect.h"
#include "platform/core/Color.h"

namespace platform::composition {

class Compositor final : public std::enable_shared_from_this<Compositor> {
public:
    static std::shared_ptr<Compositor> Create();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    std::shared_ptr<CompositionColorBrush> CreateColorBrush();
    std::shared_ptr<CompositionColorBrush> CreateColorBrush(ui::Color color);
    // E_InvalidArg when the graph is not complete (see CompositionEffectFactory).
    std::shared_ptr<CompositionEffectFactory> CreateEffectFactory(std::shared_ptr<IGraphicsEffect> effect);
    std::shared_ptr<CompositionSurfaceBrush> CreateSurfaceBrush();
    std::shared_ptr<CompositionSurfaceBrush> CreateSurfaceBrush(std::shared_ptr<ICompositionSurface> surface);
    // What lies behind the element, inside the application's window.
    std::shared_ptr<CompositionBackdropBrush> CreateBackdropBrush();
    // What lies behind the application's window.
    std::shared_ptr<CompositionBackdropBrush> CreateHostBackdropBrush();

    // Everything made so far, oldest first.
    std::vector<CompositionRecord> Records() const { return journal_->Records(); }
    std::size_t CreatedCount(CompositionObjectKind kind) const;
    // Made and not yet closed.
    std::size_t OpenCount(CompositionObjectKind kind) const;

    const std::shared_ptr<detail::CompositionJournal>& Journal() const noexcept { return journal_; }

private:
    Compositor() = default;
    std::shared_ptr<detail::CompositionJournal> journal_ = std::make_shared<detail::CompositionJournal>();
};

}  // namespace platform::composition
