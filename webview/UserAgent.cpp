/*
 * Reads and writes the process-wide user agent as a URL moniker session option, turning a failed
 * write into an exception and a failed read into empty text.
 */
#include "webview/UserAgent.h"

#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"

namespace webview {

void UserAgent::SetUserAgent(std::string_view agent) {
    const platform::core::HResult result = platform::web::UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, agent);
    if (platform::core::Failed(result)) throw platform::core::HResultError(result, "cannot set the user agent");
    platform::core::MemoryManager::GiveMemoryBack();
}

std::string UserAgent::GetUserAgent() {
    // A failed read leaves the text as it was: empty.
    std::string agent;
    (void)platform::web::UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, agent);
    return agent;
}

// Calling this twice with the same text appends it twice, and no separator is added.
void UserAgent::AppendUserAgent(std::string_view text) { SetUserAgent(GetUserAgent().append(text)); }

}  // namespace webview
