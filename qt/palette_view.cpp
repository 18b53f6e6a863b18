// SPDX-License-Identifier: MIT
#include "qt/palette_view.h"

#include "qt/convert.h"

namespace chromabox {

std::u16string MainWindowSurface::text(Control box) const { return toU16String(window_.text(box)); }

void MainWindowSurface::show(const PaletteView& view) {
    window_.setText(Control::PaletteNameLabel, toQString(view.name));
    for (int k = 0; k < palette::colourCount; ++k) {
        window_.setBackground(swatch(k), toQColor(view.swatchColours[static_cast<std::size_t>(k)]));
    }
    for (int k = 0; k < palette::colourCount; ++k) {
        window_.setText(codeBox(k), toQString(view.codes[static_cast<std::size_t>(k)]));
    }
}

void MainWindowSurface::setChecked(Control option) { window_.setChecked(option, true); }

void MainWindowSurface::copyToClipboard(std::u16string_view text) {
    if (copy_ && *copy_) (*copy_)(toQString(text));
}

void MainWindowSurface::launchCompanion() {
    if (launch_ && *launch_) (*launch_)();
}

void MainWindowSurface::codeCopied(Control box, std::u16string_view text) {
    window_.announceCopied(box, toQString(text));
}

void MainWindowSurface::announce(std::u16string_view message) { window_.announce(toQString(message)); }

void showPalette(MainWindow& window, const palette::PaletteList& list, std::int32_t index,
                 palette::DisplayFormat format) {
    MainWindowSurface surface(window);
    showPalette(list, surface, index, format);
}

namespace {

void run(ProgramState& state, Action action, Control control) {
    MainWindowSurface surface(state.mainWindow);
    action(state, surface, control);
}

}  // namespace

void goFirst(ProgramState& state) { run(state, actions::goFirst, Control::FirstButton); }
void goPrevious(ProgramState& state) { run(state, actions::goPrevious, Control::PrevButton); }
void goNext(ProgramState& state) { run(state, actions::goNext, Control::NextButton); }
void goLast(ProgramState& state) { run(state, actions::goLast, Control::LastButton); }

void showInFormat(ProgramState& state, palette::DisplayFormat format) {
    showPalette(state.mainWindow, state.paletteList, state.currentIndex, format);
}

}  // namespace chromabox
