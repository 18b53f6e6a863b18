// SPDX-License-Identifier: MIT
#include "win32/commands.h"

#include <shellapi.h>

#include <cstring>
#include <string>

#include "window/program.h"

namespace chromabox::win32 {

namespace {

const wchar_t* wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// Clipboard viewers and managers open the clipboard for a moment after every change (Wine's bridge
// to the X clipboard does while it hands the last copy to another program); a copy that arrives in
// that moment is not lost for it. Half a second at most, then it gives up as if it were held for good.
constexpr int clipboardAttempts = 20;
constexpr DWORD clipboardRetryMilliseconds = 25;

// With no window as its owner: nothing is rendered later, and with the main window as owner Wine's
// bridge to the X clipboard now and then lost a copy (seen in the end-to-end tests).
bool openClipboard() {
    for (int attempt = 0; attempt < clipboardAttempts; ++attempt) {
        if (attempt > 0) Sleep(clipboardRetryMilliseconds);
        if (OpenClipboard(nullptr)) return true;
    }
    return false;
}

}  // namespace

void copyToClipboard(std::u16string_view text) {
    if (!openClipboard()) return;
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* locked = GlobalLock(memory)) {
            std::memcpy(locked, text.data(), text.size() * sizeof(char16_t));
            static_cast<char16_t*>(locked)[text.size()] = u'\0';
            GlobalUnlock(memory);
            EmptyClipboard();
            // Once stored, the memory is the clipboard's; only a refusal leaves it ours.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void launchCompanion() {
    const std::u16string_view name = companionProgram;  // a literal: its terminating zero follows it
    // CreateProcessW may write into its command line, so it gets a copy of its own.
    std::u16string commandLine = u"\"" + std::u16string(name) + u"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr,
                       /*bInheritHandles=*/FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return;
    }
    // The shell is loaded for this second attempt only: linked in, shell32.dll and what it pulls
    // in would slow every start-up.
    HMODULE shellLibrary = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shellLibrary) return;
    const auto shellExecute = reinterpret_cast<decltype(&ShellExecuteExW)>(
        reinterpret_cast<void (*)()>(GetProcAddress(shellLibrary, "ShellExecuteExW")));
    SHELLEXECUTEINFOW shell{};
    shell.cbSize = sizeof shell;
    shell.fMask = SEE_MASK_FLAG_NO_UI;
    shell.lpVerb = L"open";
    shell.lpFile = wide(name);
    shell.nShow = SW_SHOWNORMAL;
    if (shellExecute) shellExecute(&shell);
    FreeLibrary(shellLibrary);
}

void showListFailure(HWND owner) {
    MessageBoxW(owner, wide(listFailureText), wide(listFailureTitle), MB_OK);
}

}  // namespace chromabox::win32
