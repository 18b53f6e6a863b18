// SPDX-License-Identifier: MIT
#include "window/palette_view.h"

#include <algorithm>

namespace chromabox {

std::optional<palette::PaletteEntry> selectPalette(const palette::PaletteList& list, std::int32_t index) {
    const std::int32_t count = palette::paletteCount(list);
    if (index <= 0 || count == 0) return std::nullopt;
    return list[static_cast<std::size_t>(std::min(index, count) - 1)];
}

std::optional<PaletteView> paletteView(const palette::PaletteList& list, std::int32_t index,
                                       palette::DisplayFormat format) {
    const std::optional<palette::PaletteEntry> entry = selectPalette(list, index);
    if (!entry) return std::nullopt;
    PaletteView view;
    view.name = entry->name;
    const auto codes = palette::splitHexCodes(entry->hexString);
    for (std::size_t k = 0; k < codes.size(); ++k) {
        view.swatchColours[k] = swatchColour(palette::hexCodeToColour(codes[k]));
        view.codes[k] = palette::codeText(codes[k], format);
    }
    return view;
}

}  // namespace chromabox
