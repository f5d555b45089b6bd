#pragma once
// File-system paths as the runtime keeps them.
#include <filesystem>

namespace platform::core {

// `path` made absolute and lexically normal, without a trailing separator.
std::filesystem::path NormalizedAbsolute(const std::filesystem::path& path);

}  // namespace platform::core
