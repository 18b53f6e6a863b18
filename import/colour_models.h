// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Turns colours of the models other programs store (CMYK, HSB, HSL, CIE Lab, grey) into 8-bit
// sRGB. Pure functions: every input gives a colour; values outside their range, and values that
// are not numbers, are clamped to the nearest colour the model has.
namespace importing {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One component given as 0 to 1, to 0 to 255: rounded half up, clamped; not a number gives 0.
std::uint8_t unitToByte(double unit);

// Red, green and blue of 0 to 1 each.
Rgb rgbFromUnits(double red, double green, double blue);

// Lightness of 0 (black) to 1 (white), the same in all three components.
Rgb greyToRgb(double lightness);

// Ink of 0 to 1 each, without a colour profile: red = (1 - cyan) * (1 - black), and so on.
Rgb cmykToRgb(double cyan, double magenta, double yellow, double black);

// Hue in degrees (any angle), saturation and brightness of 0 to 1.
Rgb hsbToRgb(double hueDegrees, double saturation, double brightness);

// Hue in degrees (any angle), saturation and lightness of 0 to 1, as CSS's hsl().
Rgb hslToRgb(double hueDegrees, double saturation, double lightness);

// CIE L*a*b* relative to the D50 white (L* 0 to 100), through XYZ and the Bradford-adapted
// D50 sRGB matrix, then the sRGB transfer curve.
Rgb labD50ToRgb(double lightness, double a, double b);

}  // namespace importing
