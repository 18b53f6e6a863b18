// SPDX-License-Identifier: MIT
#include "win32/app.h"

#include <commctrl.h>

#include "win32/commands.h"

namespace chromabox::win32 {

void showPalette(ProgramState& state, std::int32_t index, palette::DisplayFormat format) {
    const auto view = viewOf(state.paletteList, index, format);
    if (!view) return;
    MainWindow& window = state.mainWindow;
    window.setText(Control::PaletteNameLabel, view->name);
    for (int k = 0; k < palette::colourCount; ++k) {
        window.setSwatchColour(swatch(k), view->swatches[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < palette::colourCount; ++k) window.setText(codeBox(k), view->codes[static_cast<std::size_t>(k)]);
}

void handleControlEvent(ProgramState& state, Control control, ControlEventType type) {
    const Action action = actionFor(control, type);
    switch (action) {
        case Action::None: return;
        case Action::CopyCodeBox:
            copyToClipboard(state.mainWindow.window(), state.mainWindow.text(control));
            return;
        case Action::ShowRgb: showPalette(state, state.currentIndex, palette::DisplayFormat::FormatRgb); return;
        case Action::ShowBgrHex: showPalette(state, state.currentIndex, palette::DisplayFormat::FormatBgrHex); return;
        case Action::ShowHtmlHex: showPalette(state, state.currentIndex, palette::DisplayFormat::FormatHtmlHex); return;
        case Action::GoFirst:
        case Action::GoPrevious:
        case Action::GoNext:
        case Action::GoLast:
            if (const auto index = navigate(action, state.currentIndex, palette::paletteCount(state.paletteList))) {
                state.currentIndex = *index;
                showPalette(state, state.currentIndex, palette::DisplayFormat::FormatRgb);
                state.mainWindow.setChecked(Control::OptionRgb);
            }
            return;
        case Action::LaunchCompanion: launchCompanion(); return;
        case Action::Quit: state.quitRequested = 1; return;
    }
}

void startUp(ProgramState& state, HINSTANCE instance) {
    state.paletteList.clear();
    state.currentIndex = 1;
    state.quitRequested = 0;
    state.logoPicture = loadLogoPicture();
    state.mainWindow.build(instance, state.logoPicture ? &*state.logoPicture : nullptr);
    if (auto list = palette::loadPaletteList()) {
        state.paletteList = std::move(*list);
    } else {
        showListFailure(state.mainWindow.window());
    }
    showPalette(state, 1, palette::DisplayFormat::FormatRgb);
}

void runEventLoop(ProgramState& state) {
    state.mainWindow.onControlEvent = [&state](Control control, ControlEventType type) {
        handleControlEvent(state, control, type);
    };
    state.mainWindow.onCloseRequest = [&state] { state.closeRequested = true; };
    MSG message;
    while (state.quitRequested != 1 && !state.closeRequested && GetMessageW(&message, nullptr, 0, 0) > 0) {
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
    state.mainWindow.release();
    state.logoPicture.reset();
    state.paletteList = {};
}

int runChromabox(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    {
        ProgramState state;
        startUp(state, instance);
        runEventLoop(state);
        tearDown(state);
    }
    return 0;
}

}  // namespace chromabox::win32
