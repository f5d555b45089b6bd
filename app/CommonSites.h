#pragma once
// The six sites the address box suggests while the user types, and whose pages may keep as much
// local data as they ask for. Kept in their suggestion order.
#include <array>
#include <string_view>

namespace brivel {

inline constexpr std::array<std::string_view, 6> CommonSiteDomains{
    "wikipedia.org", "youtube.com", "github.com", "reddit.com", "weather.com", "bbc.com",
};

}  // namespace brivel
