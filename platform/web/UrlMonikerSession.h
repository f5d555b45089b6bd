#pragma once
// The process-wide session options of the URL moniker library that every web engine of the
// process reads; the user agent is the only option kept. Values are UTF-8 and are kept whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/core/Event.h"

namespace platform::web {

inline constexpr std::uint32_t URLMON_OPTION_USERAGENT = 0x10000001;

// E_InvalidArg for an unknown option or an empty agent. Invalid UTF-8 is stored as U+FFFD.
[[nodiscard]] core::HResult UrlMkSetSessionOption(std::uint32_t option, std::string_view value);
// E_InvalidArg for an unknown option, leaving `value` as it was. Before any set, the user
// agent is the engine's default.
[[nodiscard]] core::HResult UrlMkGetSessionOption(std::uint32_t option, std::string& value);

class UrlMonikerSession {
public:
    UrlMonikerSession() = delete;

    // Raised, with the new agent, after a set changed the user agent, so engines re-apply it.
    // Raises follow the order of the sets; a handler's failure is reported, not returned.
    static core::Event<const std::string&>& Changed();

    // The agent in force until the first set; engines install theirs at startup.
    static void SetDefaultUserAgent(std::string agent);
    static std::string DefaultUserAgent();

    // Test seams: the next set of a known option returns `code` and stores nothing; Reset
    // forgets the set agent, a pending failure and a changed default.
    static void FailNextSet(core::HResult code);
    static void Reset();
};

}  // namespace platform::web
