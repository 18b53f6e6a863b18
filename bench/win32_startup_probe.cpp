// SPDX-License-Identifier: MIT
// Chromabox's start-up as the program runs it (logo, window, list, palette 1), then every control
// painted at once, then teardown: what a user waits for before the filled-in window is on screen.
// Timed from outside as a whole process under Wine (tools/bench-windows.sh), against
// win32_bare_window.exe, which opens a bare window of the same size and paints it the same way.
#include <windows.h>

#include "win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace chromabox::win32;
    ProgramState state;
    Win32Surface surface(state.mainWindow);
    startUp(state, surface, instance);
    RedrawWindow(state.mainWindow.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    tearDown(state);
    return 0;
}
