/*
 * Makes brushes and effect factories, and answers counts from the journal they write to on
 * construction and Close. The create methods pass shared_from_this(), so a compositor has to be
 * owned by a shared pointer, which Create ensures.
 */
#include "platform/composition/Compositor.h"

#include <algorithm>

namespace platform::composition {

// make_shared cannot reach the private constructor, hence the plain new.
std::shared_ptr<Compositor> Compositor::Create() { return std::shared_ptr<Compositor>(new Compositor()); }

std::shared_ptr<CompositionColorBrush> Compositor::CreateColorBrush() { return CreateColorBrush(ui::Color{}); }

std::shared_ptr<CompositionColorBrush> Compositor::CreateColorBrush(ui::Color color) {
    return std::make_shared<CompositionColorBrush>(shared_from_this(), color);
}

std::shared_ptr<CompositionEffectFactory> Compositor::CreateEffectFactory(std::shared_ptr<IGraphicsEffect> effect) {
    return std::make_shared<CompositionEffectFactory>(shared_from_this(), std::move(effect));
}

// Starts without an image; Surface() can set one later.
std::shared_ptr<CompositionSurfaceBrush> Compositor::CreateSurfaceBrush() { return CreateSurfaceBrush(nullptr); }

std::shared_ptr<CompositionSurfaceBrush> Compositor::CreateSurfaceBrush(std::shared_ptr<ICompositionSurface> surface) {
    return std::make_shared<CompositionSurfaceBrush>(shared_from_this(), std::move(surface));
}

std::shared_ptr<CompositionBackdropBrush> Compositor::CreateBackdropBrush() {
    return std::make_shared<CompositionBackdropBrush>(shared_from_this(), false);
}

std::shared_ptr<CompositionBackdropBrush> Compositor::CreateHostBackdropBrush() {
    return std::make_shared<CompositionBackdropBrush>(shared_from_this(), true);
}

// Counts closed objects too, since closing only flags a record.
std::size_t Compositor::CreatedCount(CompositionObjectKind kind) const {
    const auto records = Records();
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [kind](const CompositionRecord& r) { return r.Kind == kind; }));
}

// With three colour brushes made and one closed this gives 2, where CreatedCount gives 3. A brush
// destroyed without Close still counts as open, because the destructor does not mark the record.
std::size_t Compositor::OpenCount(CompositionObjectKind kind) const {
    const auto records = Records();
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [kind](const CompositionRecord& r) {
        return r.Kind == kind && !r.Closed;
    }));
}

}  // namespace platform::composition
