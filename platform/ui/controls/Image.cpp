/*
 * Registers the picture properties and turns the backend's load reports into property values and
 * events. A new address resets the pixel size to 0, then NotifyOpened stores the decoded size or
 * NotifyFailed passes on the message.
 */
#include "platform/ui/controls/Image.h"

#include <algorithm>

namespace platform::ui {

const DependencyProperty& BitmapImage::UriSourceProperty() {
    // An empty optional stands for no address.
    static const auto& p = DependencyProperty::Register("UriSource", "BitmapImage", std::optional<core::Uri>());
    return p;
}
const DependencyProperty& BitmapImage::PixelWidthProperty() {
    static const auto& p = DependencyProperty::Register("PixelWidth", "BitmapImage", std::int32_t{0});
    return p;
}
const DependencyProperty& BitmapImage::PixelHeightProperty() {
    static const auto& p = DependencyProperty::Register("PixelHeight", "BitmapImage", std::int32_t{0});
    return p;
}

const DependencyProperty& Image::SourceProperty() {
    static const auto& p = DependencyProperty::Register("Source", "Image", std::shared_ptr<ImageSource>());
    return p;
}
const DependencyProperty& Image::StretchProperty() {
    static const auto& p = DependencyProperty::Register("Stretch", "Image", Stretch::Uniform);
    return p;
}

void BitmapImage::NotifyOpened(std::int32_t pixelWidth, std::int32_t pixelHeight) {
    // Negative sizes are stored as 0. Both sizes are set before the event is raised, so its
    // handlers can already read them.
    SetValue(PixelWidthProperty(), std::max(0, pixelWidth));
    SetValue(PixelHeightProperty(), std::max(0, pixelHeight));
    RoutedEventArgs args;
    ImageOpened.RaiseGuarded("BitmapImage.ImageOpened", *this, args);
}

void BitmapImage::NotifyFailed(std::string errorMessage) {
    // The pixel size is left alone here, since it was reset when the address changed.
    ExceptionRoutedEventArgs args;
    args.ErrorMessage = std::move(errorMessage);
    ImageFailed.RaiseGuarded("BitmapImage.ImageFailed", *this, args);
}

void BitmapImage::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ImageSource::OnPropertyChanged(property, oldValue, newValue);
    // Only a new address resets the size. Without this test, storing the width in NotifyOpened
    // would itself clear the size.
    if (&property != &UriSourceProperty()) return;
    // The size belongs to the bitmap of the old address.
    ClearValue(PixelWidthProperty());
    // Clearing returns the property to its registered default, 0.
    ClearValue(PixelHeightProperty());
}

}  // namespace platform::ui
