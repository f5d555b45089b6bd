/*
 * Gives code on a UI thread its view's display facts and turns a backend report into at most two
 * events, one for density and one for orientation.
 */
#include "platform/ui/views/DisplayInformation.h"

#include "platform/ui/views/CoreApplication.h"

namespace platform::ui {

std::shared_ptr<DisplayInformation> DisplayInformation::GetForCurrentView() {
    return CoreApplication::RequireCurrentView("DisplayInformation")->DisplayInformation();
}

void DisplayInformation::NotifyChanged(const DisplayFacts& facts) {
    const bool dpi = facts.ResolutionScale != facts_.ResolutionScale ||
                     facts.RawPixelsPerViewPixel != facts_.RawPixelsPerViewPixel;
    const bool orientation = facts.CurrentOrientation != facts_.CurrentOrientation;
    // Stored after the comparisons and before the events, so handlers read the new facts.
    facts_ = facts;
    if (dpi) DpiChanged.RaiseGuarded("DisplayInformation.DpiChanged", *this);
    if (orientation) OrientationChanged.RaiseGuarded("DisplayInformation.OrientationChanged", *this);
}

}  // namespace platform::ui
