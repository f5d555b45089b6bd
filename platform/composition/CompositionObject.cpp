/*
 * Gives what a compositor makes its identity and its closed state, both mirrored in the
 * compositor's journal. The constructor adds a record and keeps its number, and Close marks that
 * same record.
 */
#include "platform/composition/CompositionObject.h"

#include <string>

#include "platform/composition/Compositor.h"

namespace platform::composition {

std::string_view KindName(CompositionObjectKind kind) noexcept {
    switch (kind) {
        case CompositionObjectKind::ColorBrush: return "ColorBrush";
        case CompositionObjectKind::EffectBrush: return "EffectBrush";
        case CompositionObjectKind::SurfaceBrush: return "SurfaceBrush";
        case CompositionObjectKind::BackdropBrush: return "BackdropBrush";
        case CompositionObjectKind::HostBackdropBrush: return "HostBackdropBrush";
        case CompositionObjectKind::EffectFactory: return "EffectFactory";
    }
    return "Unknown";
}

namespace detail {

std::uint64_t CompositionJournal::Add(CompositionObjectKind kind) {
    std::lock_guard lock(mutex_);
    // Records are never removed, so numbers start at 1 and record n sits at index n - 1; the size
    // is read under the lock, or two objects could get the same number.
    const std::uint64_t id = records_.size() + 1;
    records_.push_back({id, kind, false});
    return id;
}

void CompositionJournal::MarkClosed(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (id >= 1 && id <= records_.size()) records_[id - 1].Closed = true;
}

// Returns a copy, so the caller can walk it without the lock while more records are added.
std::vector<CompositionRecord> CompositionJournal::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

}  // namespace detail

CompositionObject::CompositionObject(const std::shared_ptr<composition::Compositor>& compositor,
                                     CompositionObjectKind kind)
    : kind_(kind) {
    if (!compositor) throw core::HResultError(core::E_InvalidArg, "a composition object needs a compositor");
    // Held weakly, so a brush does not keep its compositor alive; the journal is held strongly, so
    // Close still works after the compositor is gone.
    compositor_ = compositor;
    journal_ = compositor->Journal();
    id_ = journal_->Add(kind);
}

void CompositionObject::Close() {
    if (closed_) return;
    closed_ = true;
    journal_->MarkClosed(id_);
}

void CompositionObject::ThrowIfClosed() const {
    if (closed_)
        throw core::HResultError(E_ObjectClosed, std::string("the ") + std::string(KindName(kind_)) + " is closed");
}

}  // namespace platform::composition
