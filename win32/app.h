// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "palette/colour_codes.h"
#include "palette/palette_list.h"
#include "win32/logo.h"
#include "win32/main_window.h"

namespace chromabox::win32 {

// Everything the program keeps for the whole run, in one place.
struct ProgramState {
    palette::PaletteList paletteList;  // filled once at start-up, never changed afterwards
    std::int32_t currentIndex = 1;     // the 1-based number of the palette on screen
    std::int32_t quitRequested = 0;    // 1 once Quit was clicked; nothing clears it
    bool closeRequested = false;       // the close box, the system menu's Close or Alt+F4
    std::optional<LogoPicture> logoPicture;
    MainWindow mainWindow;
};

// Shows palette `index` in `format`: name, swatch colours, codes. With no palette to select, the
// window keeps what it shows. Does not change currentIndex.
void showPalette(ProgramState& state, std::int32_t index, palette::DisplayFormat format);

// Carries out what the shared dispatch says an event of `type` from `control` does.
void handleControlEvent(ProgramState& state, Control control, ControlEventType type);

// Start-up after the platform is up: empty list, index 1, logo, window, list, palette 1.
void startUp(ProgramState& state, HINSTANCE instance);

// Hands messages to the dialog manager and the window until Quit or a close request.
void runEventLoop(ProgramState& state);

// Releases the brush, the window with its controls, the picture, the fonts and the list.
void tearDown(ProgramState& state);

// The whole program; always returns 0.
int runChromabox(HINSTANCE instance);

}  // namespace chromabox::win32
