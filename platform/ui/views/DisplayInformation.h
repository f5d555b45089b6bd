#pragma once
// The display a view is on: its size, pixel density and orientation.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Event.h"

namespace platform::ui {

// The scale the system applies, as a percentage.
enum class ResolutionScale : std::int32_t {
    Invalid = 0,
    Scale100Percent = 100,
    Scale120Percent = 120,
    Scale125Percent = 125,
    Scale140Percent = 140,
    Scale150Percent = 150,
    Scale160Percent = 160,
    Scale175Percent = 175,
    Scale180Percent = 180,
    Scale200Percent = 200,
    Scale225Percent = 225,
    Scale250Percent = 250,
    Scale300Percent = 300,
    Scale350Percent = 350,
    Scale400Percent = 400,
    Scale450Percent = 450,
    Scale500Percent = 500,
};

enum class DisplayOrientations : std::uint32_t {
    None = 0,
    Landscape = 1,
    Portrait = 2,
    LandscapeFlipped = 4,
    PortraitFlipped = 8,
};

struct DisplayFacts {
    // Empty when the display does not say.
    std::optional<double> DiagonalSizeInInches = 24.0;
    ui::ResolutionScale ResolutionScale = ui::ResolutionScale::Scale100Percent;
    double RawPixelsPerViewPixel = 1.0;
    std::uint32_t ScreenWidthInRawPixels = 1920;
    std::uint32_t ScreenHeightInRawPixels = 1080;
    DisplayOrientations CurrentOrientation = DisplayOrientations::Landscape;
    friend bool operator==(const DisplayFacts&, const DisplayFacts&) = default;
};

class DisplayInformation {
public:
    DisplayInformation() = default;

    // Throws HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<DisplayInformation> GetForCurrentView();

    std::optional<double> DiagonalSizeInInches() const noexcept { return facts_.DiagonalSizeInInches; }
    ui::ResolutionScale ResolutionScale() const noexcept { return facts_.ResolutionScale; }
    double RawPixelsPerViewPixel() const noexcept { return facts_.RawPixelsPerViewPixel; }
    // 96 per view pixel.
    float LogicalDpi() const noexcept { return static_cast<float>(96.0 * facts_.RawPixelsPerViewPixel); }
    std::uint32_t ScreenWidthInRawPixels() const noexcept { return facts_.ScreenWidthInRawPixels; }
    std::uint32_t ScreenHeightInRawPixels() const noexcept { return facts_.ScreenHeightInRawPixels; }
    DisplayOrientations CurrentOrientation() const noexcept { return facts_.CurrentOrientation; }
    const DisplayFacts& Facts() const noexcept { return facts_; }

    core::Event<DisplayInformation&> DpiChanged;
    core::Event<DisplayInformation&> OrientationChanged;

    // Backend side, on the view's UI thread: DpiChanged when the scale or density changed,
    // OrientationChanged when the orientation did.
    void NotifyChanged(const DisplayFacts& facts);

private:
    DisplayFacts facts_;
};

}  // namespace platform::ui
