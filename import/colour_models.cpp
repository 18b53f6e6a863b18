// SPDX-License-Identifier: MIT
#include "import/colour_models.h"

#include <cmath>

namespace importing {
namespace {

double clampUnit(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // also maps NaN to 0

// The hue as a fraction of a full turn, 0 to 1, whatever angle was given.
double hueTurns(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    const double turns = std::fmod(degrees / 360.0, 1.0);
    return turns < 0 ? turns + 1 : turns;
}

// From chroma, the hue and the amount added to all three components.
Rgb fromHueChroma(double turns, double chroma, double lift) {
    const double sector = turns * 6;
    const double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector) % 6) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        case 5: r = chroma, b = x; break;
    }
    return rgbFromUnits(r + lift, g + lift, b + lift);
}

double srgbCompand(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

}  // namespace

std::uint8_t unitToByte(double unit) {
    return static_cast<std::uint8_t>(std::floor(clampUnit(unit) * 255 + 0.5));
}

Rgb rgbFromUnits(double red, double green, double blue) {
    return {unitToByte(red), unitToByte(green), unitToByte(blue)};
}

Rgb greyToRgb(double lightness) { return rgbFromUnits(lightness, lightness, lightness); }

Rgb cmykToRgb(double cyan, double magenta, double yellow, double black) {
    const double paper = 1 - clampUnit(black);
    return rgbFromUnits((1 - clampUnit(cyan)) * paper, (1 - clampUnit(magenta)) * paper, (1 - clampUnit(yellow)) * paper);
}

Rgb hsbToRgb(double hueDegrees, double saturation, double brightness) {
    const double v = clampUnit(brightness), chroma = v * clampUnit(saturation);
    return fromHueChroma(hueTurns(hueDegrees), chroma, v - chroma);
}

Rgb hslToRgb(double hueDegrees, double saturation, double lightness) {
    const double l = clampUnit(lightness);
    const double chroma = (1 - std::fabs(2 * l - 1)) * clampUnit(saturation);
    return fromHueChroma(hueTurns(hueDegrees), chroma, l - chroma / 2);
}

Rgb labD50ToRgb(double lightness, double a, double b) {
    if (!std::isfinite(lightness) || !std::isfinite(a) || !std::isfinite(b)) return {};
    // CIE's constants in their exact rational form: epsilon = 216/24389, kappa = 24389/27.
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double fy = (lightness + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    const auto inverse = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    const double yr = lightness > kappa * epsilon ? fy * fy * fy : lightness / kappa;
    // The D50 white point.
    const double x = inverse(fx) * 0.96422, y = yr, z = inverse(fz) * 0.82521;
    const double r = 3.1338561 * x - 1.6168667 * y - 0.4906146 * z;
    const double g = -0.9787684 * x + 1.9161415 * y + 0.0334540 * z;
    const double bl = 0.0719453 * x - 0.2289914 * y + 1.4052427 * z;
    return rgbFromUnits(srgbCompand(clampUnit(r)), srgbCompand(clampUnit(g)), srgbCompand(clampUnit(bl)));
}

}  // namespace importing
