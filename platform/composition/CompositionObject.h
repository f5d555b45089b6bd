#pragma once
// The base of what a compositor makes: each object knows its compositor, can be closed (disposed)
// once, and leaves a record in its compositor's journal so a backend or a test can see what was
// made and released.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/Errors.h"

namespace platform::composition {

class Compositor;

// The platform's code for a call on a closed object.
inline constexpr core::HResult E_ObjectClosed = static_cast<core::HResult>(0x80000013);

enum class CompositionObjectKind {
    ColorBrush,
    EffectBrush,
    SurfaceBrush,
    BackdropBrush,
    HostBackdropBrush,
    EffectFactory,
};

std::string_view KindName(CompositionObjectKind kind) noexcept;

struct CompositionRecord {
    std::uint64_t Id = 0;
    CompositionObjectKind Kind = CompositionObjectKind::ColorBrush;
    bool Closed = false;
};

namespace detail {

// Shared by a compositor and everything it made, so records outlive either.
class CompositionJournal {
public:
    std::uint64_t Add(CompositionObjectKind kind);
    void MarkClosed(std::uint64_t id);
    std::vector<CompositionRecord> Records() const;

private:
    mutable std::mutex mutex_;
    std::vector<CompositionRecord> records_;
};

}  // namespace detail

class CompositionObject : public std::enable_shared_from_this<CompositionObject> {
public:
    virtual ~CompositionObject() = default;
    CompositionObject(const CompositionObject&) = delete;
    CompositionObject& operator=(const CompositionObject&) = delete;

    // Null once the compositor itself is gone.
    std::shared_ptr<composition::Compositor> Compositor() const { return compositor_.lock(); }
    CompositionObjectKind Kind() const noexcept { return kind_; }
    // The object's number in its compositor's journal.
    std::uint64_t Id() const noexcept { return id_; }

    // Releases what the object renders with; a second call does nothing. Other members of a
    // closed object fail with E_ObjectClosed.
    void Close();
    bool IsClosed() const noexcept { return closed_; }

protected:
    CompositionObject(const std::shared_ptr<composition::Compositor>& compositor, CompositionObjectKind kind);
    void ThrowIfClosed() const;

private:
    std::weak_ptr<composition::Compositor> compositor_;
    std::shared_ptr<detail::CompositionJournal> journal_;
    CompositionObjectKind kind_;
    std::uint64_t id_ = 0;
    bool closed_ = false;
};

}  // namespace platform::composition
