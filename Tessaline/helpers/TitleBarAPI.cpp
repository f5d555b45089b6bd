/*
 * Picks the package's display name alone or joins it to a shortened page title, going by the
 * display's diagonal and scale.
 */
#include "Tessaline/helpers/TitleBarAPI.h"

#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/ui/views/DisplayInformation.h"

namespace Tessaline::Classes {

using namespace platform;

const std::shared_ptr<ui::DisplayInformation>& TitleBarAPI::displayInformation() {
    static const std::shared_ptr<ui::DisplayInformation> display = ui::DisplayInformation::GetForCurrentView();
    return display;
}

std::string TitleBarAPI::UserFriendlyTitle(std::string_view title) {
    const auto& display = displayInformation();
    const std::string name = app::Package::Current().DisplayName();
    // The diagonal may be unknown; the size test is then skipped and the scale alone decides.
    const auto diagonal = display->DiagonalSizeInInches();
    if (core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, 2) && diagonal && *diagonal < 4.5)
        return name;
    if (static_cast<std::int32_t>(display->ResolutionScale()) > 350) return name;

    std::string text = core::SanitizeUtf8(title);
    // Lengths count UTF-16 units, not bytes, and the text is sanitized before it is measured. Up
    // to 18 units stay whole; a title of 40 keeps its first 13 and last 3 around the 5 of " ... ",
    // 21 in all.
    if (const std::size_t length = core::Utf16Length(text); length > 18)
        text = core::Format("{0} ... {1}", {core::Utf16Prefix(text, 13), core::Utf16Slice(text, length - 3, 3)});
    return core::Format("{0} \u2013 {1}", {text, name});
}

}  // namespace Tessaline::Classes
