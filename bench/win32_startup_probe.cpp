// SPDX-License-Identifier: MIT
// Chromabox's start-up as the program runs it (common controls, logo, window, list, palette 1),
// with the program's own resources (manifest and icon), until its filled-in window is first on
// screen; then the time of that moment, and teardown. bench/wine_startup.py times it under Wine
// against win32_bare_window.exe.
#include <windows.h>

#include <commctrl.h>

#include "bench/win32_first_paint.h"
#include "win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR timeFile, int) {
    using namespace chromabox::win32;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ProgramState state;
    Win32Surface surface(state.mainWindow);
    startUp(state, surface, instance);
    chromabox::bench::paintUntilIdle();
    chromabox::bench::reportTimeTo(timeFile);
    tearDown(state);
    return 0;
}
