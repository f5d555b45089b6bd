#pragma once
// Points, sizes and rectangles in view pixels. The element tree's types, kept in core so that every
// layer (image surfaces, display facts) can use them.
namespace platform::ui {

struct Point {
    double X = 0;
    double Y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double Width = 0;
    double Height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform::ui
