// SPDX-License-Identifier: MIT
#pragma once

// What the window shows for a palette and a format, and where the navigation buttons lead: pure
// functions of the palette list, an index and a format. Plain C++: no toolkit. Nothing here writes
// into a control; a front-end applies a PaletteView to its controls (see program.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "palette/colour_codes.h"
#include "palette/palette_list.h"
#include "window/layout.h"

namespace chromabox {

// The palette whose fields the display reads: an index above the count selects the last palette,
// one of 0 or below (or an empty list) selects none.
std::optional<palette::PaletteEntry> selectPalette(const palette::PaletteList& list, std::int32_t index);

// A colour value (red + green * 256 + blue * 65536) as a swatch shows it. -1 means "no colour of
// its own": the platform's default face colour. Any other value outside 0 to 16777215 shows the
// colour of its low three bytes, the top byte being ignored.
constexpr std::optional<Rgb> swatchColour(std::int32_t value) {
    if (value == -1) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return Rgb{static_cast<std::uint8_t>(bits & 0xFFu), static_cast<std::uint8_t>((bits >> 8) & 0xFFu),
               static_cast<std::uint8_t>((bits >> 16) & 0xFFu)};
}
static_assert(swatchColour(3386111) == Rgb{0xFF, 0xAA, 0x33});  // "FFAA33"
static_assert(swatchColour(-2) == Rgb{0xFE, 0xFF, 0xFF});       // 0xFFFFFFFE: the top byte is dropped

// Everything that showing one palette in one format writes into the window: the name for
// PaletteNameLabel, the colours for Swatch1 to Swatch5 (nullopt: the default face), the texts for
// CodeBox1 to CodeBox5. Write them in that order.
struct PaletteView {
    std::u16string name;
    std::array<std::optional<Rgb>, palette::colourCount> swatchColours;
    std::array<std::u16string, palette::colourCount> codes;
    bool operator==(const PaletteView&) const = default;
};

// Palette `index` (selected as selectPalette does) in `format`; nullopt when there is no palette to
// select, and the window then keeps what it shows.
std::optional<PaletteView> paletteView(const palette::PaletteList& list, std::int32_t index,
                                       palette::DisplayFormat format);

// The four navigation buttons.
enum class Navigation { First, Previous, Next, Last };

// Where `currentIndex` goes for a navigation among `count` palettes: First to 1, Previous down by
// one unless at 1, Next up by one unless at `count`, Last to `count`. Only meaningful for count >= 1;
// with no palettes the buttons do nothing at all.
constexpr std::int32_t navigatedIndex(Navigation step, std::int32_t currentIndex, std::int32_t count) {
    switch (step) {
        case Navigation::First: return 1;
        case Navigation::Previous: return currentIndex != 1 ? currentIndex - 1 : currentIndex;
        case Navigation::Next: return currentIndex != count ? currentIndex + 1 : currentIndex;
        case Navigation::Last: return count;
    }
    return currentIndex;
}
static_assert(navigatedIndex(Navigation::Next, 3, 3) == 3 && navigatedIndex(Navigation::Previous, 1, 3) == 1);

}  // namespace chromabox
