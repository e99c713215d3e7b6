#pragma once

namespace verda {

/// Place and size of a control inside its window's client area, in pixels.
struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

} // namespace verda
