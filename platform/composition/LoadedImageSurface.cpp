#include "platform/composition/LoadedImageSurface.h"

#include <algorithm>
#include <array>
#include <coroutine>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"

namespace platform::composition {

namespace detail {

std::optional<ui::Size> ReadPngSize(std::span<const std::uint8_t> bytes) noexcept {
    static constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (bytes.size() < 24) return std::nullopt;
    if (!std::equal(Signature.begin(), Signature.end(), bytes.begin())) return std::nullopt;
    const auto word = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    if (word(8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return std::nullopt;
    const std::uint32_t width = word(16);
    const std::uint32_t height = word(20);
    // The format allows at most 2^31 - 1 either way, and never 0.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return ui::Size{static_cast<double>(width), static_cast<double>(height)};
}

}  // namespace detail

namespace {

bool IsApplicationAddress(const core::Uri& uri) {
    const auto& scheme = uri.SchemeName();
    return scheme == "ms-appx" || scheme == "ms-appx-web" || scheme == "ms-appdata";
}

}  // namespace

// Resumes on the starting view's dispatcher (the awaits come back to their context), so the
// completion is raised there.
core::FireAndForget LoadedImageSurface::Load(std::weak_ptr<LoadedImageSurface> weak, core::Uri uri) {
    // Completion is never reported within StartLoadFromUri, whatever the address.
    co_await core::ResumeFromQueue{};
    LoadedImageSourceLoadStatus status = LoadedImageSourceLoadStatus::NetworkError;
    ui::Size size;
    // Nothing is fetched from the network here.
    if (IsApplicationAddress(uri)) {
        std::vector<std::uint8_t> bytes;
        bool read = false;
        try {
            // Named, not temporaries in the awaits: the compiler we build with may destroy a
            // temporary of a co_await expression twice.
            const auto opening = storage::StorageFile::GetFileFromApplicationUriAsync(uri);
            const auto file = co_await opening;
            const auto reading = storage::FileIO::ReadBufferAsync(file);
            bytes = co_await reading;
            read = true;
        } catch (const core::HResultError& error) {
            status = error.Code() == core::E_FileNotFound ? LoadedImageSourceLoadStatus::NetworkError
                                                          : LoadedImageSourceLoadStatus::Other;
        } catch (...) {
            status = LoadedImageSourceLoadStatus::Other;
        }
        if (read) {
            if (const auto found = detail::ReadPngSize(bytes)) {
                status = LoadedImageSourceLoadStatus::Success;
                size = *found;
            } else {
                status = LoadedImageSourceLoadStatus::InvalidFormat;
            }
        }
    }
    if (auto surface = weak.lock()) surface->Finish(status, size);
}

std::shared_ptr<LoadedImageSurface> LoadedImageSurface::StartLoadFromUri(const core::Uri& uri) {
    auto surface = std::make_shared<LoadedImageSurface>(uri);
    Load(surface, uri);
    return surface;
}

ui::Size LoadedImageSurface::NaturalSize() const {
    std::lock_guard lock(mutex_);
    return size_;
}

std::optional<LoadedImageSourceLoadStatus> LoadedImageSurface::LoadStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void LoadedImageSurface::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

bool LoadedImageSurface::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void LoadedImageSurface::Finish(LoadedImageSourceLoadStatus status, ui::Size size) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        status_ = status;
        size_ = size;
    }
    LoadCompleted.RaiseGuarded("LoadedImageSurface.LoadCompleted", *this,
                               LoadedImageSourceLoadCompletedEventArgs{status});
}

}  // namespace platform::composition
