// SPDX-License-Identifier: MIT
#include "window/program.h"

#include "window/accessible_texts.h"

namespace chromabox {
namespace {

// Every navigation ends here. The focus stays on the button, so a screen reader would otherwise
// say nothing of the new palette.
void navigate(ProgramValues& values, WindowSurface& window, Navigation step) {
    if (values.paletteList.empty()) return;
    const std::int32_t count = palette::paletteCount(values.paletteList);
    values.currentIndex = navigatedIndex(step, values.currentIndex, count);
    showPalette(values.paletteList, window, values.currentIndex, palette::DisplayFormat::FormatRgb);
    window.setChecked(Control::OptionRgb);
    if (const auto entry = selectPalette(values.paletteList, values.currentIndex)) {
        window.announce(paletteAnnouncement(entry->name, values.currentIndex, count));
    }
}

}  // namespace

void showPalette(const palette::PaletteList& list, WindowSurface& window, std::int32_t index,
                 palette::DisplayFormat format) {
    if (const auto view = paletteView(list, index, format)) window.show(*view);
}

namespace actions {

void copyCodeBox(ProgramValues&, WindowSurface& window, Control box) {
    const std::u16string text = window.text(box);
    window.copyToClipboard(text);
    window.codeCopied(box, text);
}

void showRgb(ProgramValues& values, WindowSurface& window, Control) {
    showPalette(values.paletteList, window, values.currentIndex, palette::DisplayFormat::FormatRgb);
}
void showBgrHex(ProgramValues& values, WindowSurface& window, Control) {
    showPalette(values.paletteList, window, values.currentIndex, palette::DisplayFormat::FormatBgrHex);
}
void showHtmlHex(ProgramValues& values, WindowSurface& window, Control) {
    showPalette(values.paletteList, window, values.currentIndex, palette::DisplayFormat::FormatHtmlHex);
}
void goFirst(ProgramValues& values, WindowSurface& window, Control) { navigate(values, window, Navigation::First); }
void goPrevious(ProgramValues& values, WindowSurface& window, Control) {
    navigate(values, window, Navigation::Previous);
}
void goNext(ProgramValues& values, WindowSurface& window, Control) { navigate(values, window, Navigation::Next); }
void goLast(ProgramValues& values, WindowSurface& window, Control) { navigate(values, window, Navigation::Last); }
void launchCompanion(ProgramValues&, WindowSurface& window, Control) { window.launchCompanion(); }
void quit(ProgramValues& values, WindowSurface&, Control) { values.quitRequested = 1; }

}  // namespace actions

Action actionFor(Control control, ControlEventType type) {
    switch (control) {
        case Control::CodeBox1:
        case Control::CodeBox2:
        case Control::CodeBox3:
        case Control::CodeBox4:
        case Control::CodeBox5:
            // Focus lost and the box's own notifications are not acted on.
            return type == ControlEventType::FocusGained ? actions::copyCodeBox : nullptr;
        case Control::OptionRgb: return actions::showRgb;
        case Control::FirstButton: return actions::goFirst;
        case Control::PrevButton: return actions::goPrevious;
        case Control::NextButton: return actions::goNext;
        case Control::LastButton: return actions::goLast;
        case Control::OptionBgrHex: return actions::showBgrHex;
        case Control::DatabaseButton: return actions::launchCompanion;
        case Control::QuitButton: return actions::quit;
        case Control::OptionHtmlHex: return actions::showHtmlHex;
        // Whatever the band, the swatches, the labels and the logo report is ignored.
        case Control::HeaderBand:
        case Control::Swatch1:
        case Control::Swatch2:
        case Control::Swatch3:
        case Control::Swatch4:
        case Control::Swatch5:
        case Control::LogoImage:
        case Control::PaletteNameLabel:
        case Control::TitleLabel:
        case Control::TaglineLabel:
        case Control::HintCaption:
        case Control::HintText:
            return nullptr;
    }
    return nullptr;
}

void handleControlEvent(ProgramValues& values, WindowSurface& window, Control control, ControlEventType type) {
    if (const Action action = actionFor(control, type)) action(values, window, control);
}

}  // namespace chromabox
