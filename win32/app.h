// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>

#include "win32/logo.h"
#include "win32/main_window.h"
#include "window/program.h"

namespace chromabox::win32 {

// Everything the program keeps for the whole run, in one place.
struct ProgramState {
    ProgramValues values;            // the list, currentIndex and quitRequested, as every front-end has them
    bool closeRequested = false;     // the close box, the system menu's Close or Alt+F4
    std::optional<LogoPicture> logoPicture;
    MainWindow mainWindow;
};

// The shared rules' seam, bound to the Win32 window, the clipboard and the companion launcher.
class Win32Surface final : public WindowSurface {
public:
    explicit Win32Surface(MainWindow& window) : window_(window) {}

    std::u16string text(Control box) const override { return window_.text(box); }
    void show(const PaletteView& view) override;
    void setChecked(Control option) override { window_.setChecked(option); }
    void copyToClipboard(std::u16string_view text) override;
    void launchCompanion() override;
    void codeCopied(Control box, std::u16string_view text) override { window_.codeCopied(box, text); }
    void announce(std::u16string_view) override {}

private:
    MainWindow& window_;
};

// Start-up after the platform is up: empty list, index 1, logo, window, list, palette 1.
void startUp(ProgramState& state, WindowSurface& surface, HINSTANCE instance);

// Hands messages to the window and the dialog manager until Quit or a close request.
void runEventLoop(ProgramState& state, WindowSurface& surface);

// Releases the brush, the window with its controls, the picture, the fonts and the list.
void tearDown(ProgramState& state);

// The whole program; always returns 0.
int runChromabox(HINSTANCE instance);

}  // namespace chromabox::win32
