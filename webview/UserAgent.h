#pragma once
// The one user agent of the process, held as a session option of the URL moniker library:
// every web view and the program's own page downloads send it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/web/UrlMonikerSession.h"

namespace webview {

class UserAgent {
public:
    UserAgent() = delete;

    static constexpr std::uint32_t URLMON_OPTION_USERAGENT = platform::web::URLMON_OPTION_USERAGENT;

    // Throws platform::core::HResultError with the library's code when the set fails; on
    // success gives memory back.
    static void SetUserAgent(std::string_view agent);
    // The whole agent in force; the empty text when it cannot be read.
    static std::string GetUserAgent();
    // The current agent with `text` appended directly, set as SetUserAgent does.
    static void AppendUserAgent(std::string_view text);
};

}  // namespace webview
