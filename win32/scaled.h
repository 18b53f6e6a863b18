// SPDX-License-Identifier: MIT
#pragma once

namespace chromabox::win32 {

// The dots per inch at which the layout's pixels are given.
inline constexpr int layoutDpi = 96;

// A layout size in pixels at `dpi`, rounded to the nearest pixel (halves away from zero), as the
// platform scales its own metrics.
constexpr int scaled(int value, int dpi) {
    const long long product = static_cast<long long>(value) * dpi;
    const long long half = layoutDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / layoutDpi : -((-product + half) / layoutDpi));
}
static_assert(scaled(650, 96) == 650 && scaled(650, 144) == 975 && scaled(18, 120) == 23 && scaled(1, 144) == 2);
static_assert(scaled(-5, 144) == -8);

}  // namespace chromabox::win32
