// Device details: any product name and maker the system may report.
#include "Tessaline/helpers/DeviceDetails.h"
#include "fuzz/FuzzSupport.h"
#include "platform/system/DeviceInformation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Split gives at least one text even for empty input, so pieces[0] and back() exist. The last
    // text is also the architecture name: with one piece it doubles as the product name, with two
    // as the maker.
    const auto pieces = brivel::fuzz::Split(brivel::fuzz::Text(data, size), 3);
    // Set anew for each input, before the getters that follow.
    platform::system::SetDeviceFacts({.productName = pieces[0],
                                      .manufacturer = pieces.size() > 1 ? pieces[1] : std::string(),
                                      .deviceFamily = std::string(platform::system::MobileDeviceFamily),
                                      .operatingSystem = "Linux"});
    (void)Tessaline::Classes::DeviceDetails::PhoneName();
    (void)Tessaline::Classes::DeviceDetails::Manufacturer();
    (void)Tessaline::Classes::detail::ArchitectureName(pieces.back());
    return 0;
}
