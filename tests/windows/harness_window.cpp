// SPDX-License-Identifier: MIT
// A bare window for proving the Wine harness (wine_harness.py), not part of Chromabox:
//   harness_window.exe [TITLE]
// Shows a 320 x 200 client area in HEADER BLUE with a YELLOW box at (20, 20, 100 x 50), titled
// TITLE. Once shown it writes "started.txt" (the title, UTF-8) into its working folder, puts
// HARNESS_CLIPBOARD_TEXT on the clipboard as CF_UNICODETEXT, and starts the program named by
// HARNESS_SPAWN by its bare name (Windows' search order, which Wine extends by WINEPATH). A left
// click copies "click X,Y" in client coordinates, a key "key VK" with its virtual-key code. Closing the window ends the program with exit
// code HARNESS_EXIT_CODE (0 when unset).
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr COLORREF headerBlue = RGB(0, 103, 153);
constexpr COLORREF yellow = RGB(255, 249, 204);
constexpr RECT yellowBox{20, 20, 120, 70};

struct GdiDeleter {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiDeleter>;

struct Brushes {
    UniqueBrush blue{::CreateSolidBrush(headerBlue)};
    UniqueBrush box{::CreateSolidBrush(yellow)};
};
Brushes* brushes = nullptr;

std::wstring environment(const wchar_t* name) {
    std::wstring value(32767, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
}

// Retried briefly: another program (Wine's own clipboard bridge) may hold the clipboard open.
void copyText(HWND window, const std::wstring& text) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (::OpenClipboard(window)) {
            ::EmptyClipboard();
            const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
                std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
                ::GlobalUnlock(memory);
                if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
            }
            ::CloseClipboard();
            return;
        }
        ::Sleep(25);
    }
}

void writeStarted(const std::wstring& title) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, title.c_str(), static_cast<int>(title.size()), nullptr, 0, nullptr,
                                        nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, title.c_str(), static_cast<int>(title.size()), utf8.data(), n, nullptr, nullptr);
    const HANDLE file =
        ::CreateFileW(L"started.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    ::CloseHandle(file);
}

void spawn(const std::wstring& name) {
    std::wstring commandLine = name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &started)) {
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    }
}

void onPaint(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    RECT client;
    ::GetClientRect(window, &client);
    ::FillRect(dc, &client, brushes->blue.get());
    ::FillRect(dc, &yellowBox, brushes->box.get());
    ::EndPaint(window, &paint);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_KEYDOWN:
        copyText(window, L"key " + std::to_wstring(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        copyText(window, L"click " + std::to_wstring(static_cast<short>(LOWORD(lParam))) + L"," +
                             std::to_wstring(static_cast<short>(HIWORD(lParam))));
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(_wtoi(environment(L"HARNESS_EXIT_CODE").c_str()));
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
    Brushes owned;
    brushes = &owned;
    std::wstring title = L"Chromabox Wine harness";
    int argc = 0;
    if (wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc); argv != nullptr && argc > 1 &&
                                                                            commandLine != nullptr && *commandLine) {
        title = argv[1];
    }

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"ChromaboxHarnessWindow";
    ::RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 320, 200};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), style, CW_USEDEFAULT,
                                          CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                          nullptr, instance, nullptr);
    ::ShowWindow(window, show);
    ::UpdateWindow(window);

    writeStarted(title);
    if (const auto text = environment(L"HARNESS_CLIPBOARD_TEXT"); !text.empty()) copyText(window, text);
    if (const auto name = environment(L"HARNESS_SPAWN"); !name.empty()) spawn(name);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
