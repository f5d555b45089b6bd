#pragma once
// What the fuzz targets share: an input as texts, and a stop that the fuzzer reports as a crash
// when the code under test breaks one of its promises.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace brivel::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input split at NUL bytes into at most `most` texts; the last one keeps any further NULs.
inline std::vector<std::string> Split(std::string_view input, std::size_t most) {
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < most) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos) break;
        pieces.emplace_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    pieces.emplace_back(input);
    return pieces;
}

inline void Check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

}  // namespace brivel::fuzz
