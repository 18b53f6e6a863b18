// SPDX-License-Identifier: MIT
#include "win32/app.h"

#include <commctrl.h>

#include "win32/commands.h"

namespace chromabox::win32 {

void Win32Surface::show(const PaletteView& view) {
    window_.setText(Control::PaletteNameLabel, view.name);
    for (int k = 0; k < palette::colourCount; ++k) {
        window_.setSwatchColour(swatch(k), view.swatchColours[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < palette::colourCount; ++k) window_.setText(codeBox(k), view.codes[static_cast<std::size_t>(k)]);
}

void Win32Surface::copyToClipboard(std::u16string_view text) { win32::copyToClipboard(text); }

void Win32Surface::launchCompanion() { win32::launchCompanion(); }

void startUp(ProgramState& state, WindowSurface& surface, HINSTANCE instance) {
    state.values.paletteList.clear();
    state.values.currentIndex = 1;
    state.values.quitRequested = 0;
    state.logoPicture = loadLogoPicture();
    state.mainWindow.build(instance, state.logoPicture ? &*state.logoPicture : nullptr);
    if (auto list = palette::loadPaletteList()) {
        state.values.paletteList = std::move(*list);
    } else {
        showListFailure(state.mainWindow.window());
    }
    showPalette(state.values.paletteList, surface, 1, palette::DisplayFormat::FormatRgb);
}

void runEventLoop(ProgramState& state, WindowSurface& surface) {
    state.mainWindow.onControlEvent = [&state, &surface](Control control, ControlEventType type) {
        handleControlEvent(state.values, surface, control, type);
    };
    state.mainWindow.onCloseRequest = [&state] { state.closeRequested = true; };
    MSG message;
    while (state.values.quitRequested != 1 && !state.closeRequested && GetMessageW(&message, nullptr, 0, 0) > 0) {
        HWND window = state.mainWindow.window();
        // Tab and Shift+Tab walk all fourteen stops, the three option buttons each one of them.
        // The dialog manager would treat the option buttons as one stop and, under Wine, send
        // Shift+Tab nowhere while no control has the focus; so the window takes these two keys
        // before any control sees them and moves the focus as a dialog box does on WM_NEXTDLGCTL.
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
            (message.hwnd == window || IsChild(window, message.hwnd)) && !(GetKeyState(VK_CONTROL) & 0x8000) &&
            !(GetKeyState(VK_MENU) & 0x8000)) {
            SendMessageW(window, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            continue;
        }
        // The dialog manager gives the arrows among the option buttons, Space and Enter.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    state.mainWindow.onControlEvent = nullptr;
    state.mainWindow.onCloseRequest = nullptr;
}

void tearDown(ProgramState& state) {
    state.mainWindow.destroyWindow();
    state.logoPicture.reset();
    state.mainWindow.releaseFonts();
    state.values.paletteList = {};
}

int runChromabox(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    {
        ProgramState state;
        Win32Surface surface(state.mainWindow);
        startUp(state, surface, instance);
        runEventLoop(state, surface);
        tearDown(state);
    }
    return 0;
}

}  // namespace chromabox::win32
