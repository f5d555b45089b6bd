/*
 * Normalizes paths as text, so symbolic links are not resolved.
 */
#include "platform/core/Paths.h"

#include <system_error>

namespace platform::core {

namespace fs = std::filesystem;

fs::path NormalizedAbsolute(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::absolute(path, ec);
    if (ec) result = path;
    result = result.lexically_normal();
    // "/a/b/" becomes "/a/b"; the root "/" has no relative part and stays.
    if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
    return result;
}

}  // namespace platform::core
