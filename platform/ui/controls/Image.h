#pragma once
// Pictures: an image source (a bitmap loaded from an address) and the element that shows one.
// The backend loads a bitmap when its address is set and reports the outcome with
// NotifyOpened or NotifyFailed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Uri.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class ImageSource : public DependencyObject {
public:
    std::string_view TypeName() const override { return "ImageSource"; }

protected:
    ImageSource() = default;
};

class ExceptionRoutedEventArgs : public RoutedEventArgs {
public:
    std::string ErrorMessage;
};

class BitmapImage : public ImageSource {
public:
    static const DependencyProperty& UriSourceProperty();
    static const DependencyProperty& PixelWidthProperty();
    static const DependencyProperty& PixelHeightProperty();

    BitmapImage() = default;
    explicit BitmapImage(core::Uri uri) { UriSource(std::move(uri)); }
    std::string_view TypeName() const override { return "BitmapImage"; }

    std::optional<core::Uri> UriSource() const { return Get<std::optional<core::Uri>>(UriSourceProperty()); }
    void UriSource(std::optional<core::Uri> uri) { SetValue(UriSourceProperty(), std::move(uri)); }
    // 0 until the bitmap opened.
    std::int32_t PixelWidth() const { return Get<std::int32_t>(PixelWidthProperty()); }
    std::int32_t PixelHeight() const { return Get<std::int32_t>(PixelHeightProperty()); }

    // Backend: the bitmap of the current address was decoded, or could not be loaded.
    void NotifyOpened(std::int32_t pixelWidth, std::int32_t pixelHeight);
    void NotifyFailed(std::string errorMessage);

    core::Event<BitmapImage&, RoutedEventArgs&> ImageOpened;
    core::Event<BitmapImage&, ExceptionRoutedEventArgs&> ImageFailed;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

enum class Stretch { None = 0, Fill = 1, Uniform = 2, UniformToFill = 3 };

class Image : public FrameworkElement {
public:
    static const DependencyProperty& SourceProperty();
    static const DependencyProperty& StretchProperty();

    Image() = default;
    std::string_view TypeName() const override { return "Image"; }

    std::shared_ptr<ImageSource> Source() const { return Get<std::shared_ptr<ImageSource>>(SourceProperty()); }
    void Source(std::shared_ptr<ImageSource> source) { SetValue(SourceProperty(), std::move(source)); }
    ui::Stretch Stretch() const { return Get<ui::Stretch>(StretchProperty()); }
    void Stretch(ui::Stretch value) { SetValue(StretchProperty(), value); }
};

}  // namespace platform::ui
