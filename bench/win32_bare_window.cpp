// SPDX-License-Identifier: MIT
// The floor for win32_startup_probe.exe: a window of Chromabox's size with a background brush and
// nothing in it, until it is first on screen; then the time of that moment. Whatever Wine and the
// system cost to start a process and show a window is in both.
#include <windows.h>

#include "bench/win32_first_paint.h"

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR timeFile, int) {
    HBRUSH background = CreateSolidBrush(RGB(218, 186, 162));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);
    RECT outer{0, 0, 650, 450};
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare 1.0", style | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance,
                                  nullptr);
    chromabox::bench::paintUntilIdle();
    chromabox::bench::reportTimeTo(timeFile);
    DestroyWindow(window);
    DeleteObject(background);
    return 0;
}
