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

// Named colours, with the platform's values.
class Colors {
public:
    Colors() = delete;
    static constexpr Color Transparent = Color::FromArgb(0x00, 0xFF, 0xFF, 0xFF);
    static constexpr Color White = Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF);
    static constexpr Color LightGray = Color::FromArgb(0xFF, 0xD3, 0xD3, 0xD3);
    static constexpr Color DarkSlateGray = Color::FromArgb(0xFF, 0x2F, 0x4F, 0x4F);
};

}  // namespace platform::ui
