// SPDX-License-Identifier: MIT
#include "qt/palette_view.h"

#include <QString>

#include "qt/accessibility.h"

namespace chromabox {
namespace {

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows the current palette in "RGB(" and checks its option button, as every navigation does.
// The focus stays on the button, so a screen reader would otherwise say nothing of the new palette.
void showCurrentAsRgb(ProgramState& state) {
    showPalette(state.mainWindow, state.paletteList, state.currentIndex, palette::DisplayFormat::FormatRgb);
    state.mainWindow.setChecked(Control::OptionRgb, true);
    if (const auto entry = selectPalette(state.paletteList, state.currentIndex)) {
        state.mainWindow.announce(paletteAnnouncement(toQString(entry->name), state.currentIndex,
                                                      palette::paletteCount(state.paletteList)));
    }
}

}  // namespace

std::optional<palette::PaletteEntry> selectPalette(const palette::PaletteList& list, std::int32_t index) {
    const std::int32_t count = palette::paletteCount(list);
    if (index <= 0 || count == 0) return std::nullopt;
    return list[static_cast<std::size_t>(std::min(index, count) - 1)];
}

void showPalette(MainWindow& window, const palette::PaletteList& list, std::int32_t index,
                 palette::DisplayFormat format) {
    const std::optional<palette::PaletteEntry> entry = selectPalette(list, index);
    if (!entry) return;
    window.setText(Control::PaletteNameLabel, toQString(entry->name));
    const auto codes = palette::splitHexCodes(entry->hexString);
    for (int k = 0; k < palette::colourCount; ++k) {
        window.setBackground(swatch(k), colourFromValue(palette::hexCodeToColour(codes[static_cast<std::size_t>(k)])));
    }
    for (int k = 0; k < palette::colourCount; ++k) {
        const QString text = toQString(palette::codeText(codes[static_cast<std::size_t>(k)], format));
        window.setText(codeBox(k), text);
    }
}

void goFirst(ProgramState& state) {
    if (state.paletteList.empty()) return;
    state.currentIndex = 1;
    showCurrentAsRgb(state);
}

void goPrevious(ProgramState& state) {
    if (state.paletteList.empty()) return;
    if (state.currentIndex != 1) state.currentIndex -= 1;
    showCurrentAsRgb(state);
}

void goNext(ProgramState& state) {
    if (state.paletteList.empty()) return;
    if (state.currentIndex != palette::paletteCount(state.paletteList)) state.currentIndex += 1;
    showCurrentAsRgb(state);
}

void goLast(ProgramState& state) {
    if (state.paletteList.empty()) return;
    state.currentIndex = palette::paletteCount(state.paletteList);
    showCurrentAsRgb(state);
}

void showInFormat(ProgramState& state, palette::DisplayFormat format) {
    showPalette(state.mainWindow, state.paletteList, state.currentIndex, format);
}

}  // namespace chromabox
