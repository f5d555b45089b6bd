#pragma once
// A colour with its alpha, 8 bits per channel. The element tree's type, kept in core so that every
// layer (composition, system settings) can use it.
#include <cstdint>

namespace platform::ui {

struct Color {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept {
        return Color{a, r, g, b};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform::ui
