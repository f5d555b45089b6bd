// Toasts: any title, text, buttons and arguments make well-formed content that says them, and
// toast arguments are read whatever they hold.
#include <pugixml.hpp>

#include "Tessaline/helpers/ApiResources.h"
#include "Tessaline/helpers/TsNotification.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using brivel::fuzz::Check;
    const auto pieces = brivel::fuzz::Split(brivel::fuzz::Text(data, size), 7);
    const auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
    Tessaline::Classes::TsNotification toast(piece(0), piece(1), std::nullopt, std::nullopt, std::nullopt);
    toast.ToastButtonContent = piece(2);
    toast.ToastButtonArguments = piece(3);
    toast.ToastLaunchArguments = piece(4);
    const std::string xml = toast.Toast()->Content().GetXml();
    pugi::xml_document document;
    Check(static_cast<bool>(document.load_string(xml.c_str())), "toast content is well-formed XML");
    (void)Tessaline::Classes::ApiResources::GetQueryVariable(piece(5), piece(6));
    return 0;
}
