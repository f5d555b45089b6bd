#pragma once
// An image file loaded as a composition surface. Loading runs in the background; LoadCompleted
// tells the outcome on the UI thread that started it. Only the image's size is decoded here:
// the pixels are the renderer's business.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "platform/composition/CompositionBrush.h"
#include "platform/core/Async.h"
#include "platform/core/Event.h"
#include "platform/core/Geometry.h"
#include "platform/core/Uri.h"

namespace platform::composition {

enum class LoadedImageSourceLoadStatus { Success = 0, NetworkError = 1, InvalidFormat = 2, Other = 3 };

struct LoadedImageSourceLoadCompletedEventArgs {
    LoadedImageSourceLoadStatus Status = LoadedImageSourceLoadStatus::Other;
};

class LoadedImageSurface final : public ICompositionSurface, public std::enable_shared_from_this<LoadedImageSurface> {
public:
    // Package and application data addresses (ms-appx:, ms-appdata:); any other address
    // completes with NetworkError, a file that is no PNG image with InvalidFormat.
    static std::shared_ptr<LoadedImageSurface> StartLoadFromUri(const core::Uri& uri);

    const core::Uri& Source() const noexcept { return uri_; }
    // The image's own size in pixels; empty until the load succeeded.
    ui::Size NaturalSize() const;
    ui::Size DecodedPhysicalSize() const { return NaturalSize(); }
    ui::Size DecodedSize() const { return NaturalSize(); }
    // Empty while loading.
    std::optional<LoadedImageSourceLoadStatus> LoadStatus() const;

    // A closed surface raises no LoadCompleted.
    void Close();
    bool IsClosed() const;

    core::Event<LoadedImageSurface&, const LoadedImageSourceLoadCompletedEventArgs&> LoadCompleted;

    explicit LoadedImageSurface(core::Uri uri) : uri_(std::move(uri)) {}

private:
    static core::FireAndForget Load(std::weak_ptr<LoadedImageSurface> weak, core::Uri uri);
    void Finish(LoadedImageSourceLoadStatus status, ui::Size size);

    core::Uri uri_;
    mutable std::mutex mutex_;
    ui::Size size_;
    std::optional<LoadedImageSourceLoadStatus> status_;
    bool closed_ = false;
};

namespace detail {
// The width and height in a PNG file's header; empty when the bytes are not a PNG image.
std::optional<ui::Size> ReadPngSize(std::span<const std::uint8_t> bytes) noexcept;
}  // namespace detail

}  // namespace platform::composition
