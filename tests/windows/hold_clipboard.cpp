// SPDX-License-Identifier: MIT
// Holds the Windows clipboard open, as a slow clipboard viewer would, for the Wine tests:
//   hold_clipboard.exe
// It opens the clipboard for a window of its own, as programs do (Wine lets a second opener with no
// window in while the first had none either). Once the clipboard is open it writes "ready" and a
// line end to its standard output, then keeps the clipboard open until its standard input ends.
// Exit code 2 when the clipboard does not open.
#include <windows.h>

int main() {
    HWND window = CreateWindowExW(0, L"STATIC", L"hold_clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window || !OpenClipboard(window)) return 2;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    char byte;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
    }
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}
