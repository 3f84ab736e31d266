#pragma once
// Colours as RGB 0-255 with an alpha of 0-1. The platform takes colours from its callers and
// holds no palette; the app's own is style/Palette.h.
#include <cstdint>

namespace plat {

struct Color {
    double r = 0, g = 0, b = 0;  // 0-255
    double a = 1;                // 0-1

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static constexpr Color white(double a = 1) { return {255, 255, 255, a}; }
    static constexpr Color black(double a = 1) { return {0, 0, 0, a}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

}  // namespace plat
