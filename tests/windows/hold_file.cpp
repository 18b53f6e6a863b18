// SPDX-License-Identifier: MIT
// Holds a file open the way it is told, as another program would, until it is let go:
//   hold_file.exe FILE ACCESS SHARE READY-EVENT RELEASE-EVENT
// ACCESS and SHARE are letters r, w, d (read, write, delete; "-" for none). Once the file is open
// it signals the named event READY-EVENT, then waits for RELEASE-EVENT. With "-" for both events
// (for a test that is not a Windows program) it writes "held" and a line end to standard output
// instead, then waits until its standard input ends. Exit code 2 when the file does not open, 3 on
// bad arguments.
#include <windows.h>

#include <shellapi.h>

#include <string_view>

namespace {

DWORD flags(std::wstring_view letters, DWORD r, DWORD w, DWORD d) {
    return (letters.find(L'r') != letters.npos ? r : 0) | (letters.find(L'w') != letters.npos ? w : 0) |
           (letters.find(L'd') != letters.npos ? d : 0);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 6) return 3;
    const HANDLE file = ::CreateFileW(argv[1], flags(argv[2], GENERIC_READ, GENERIC_WRITE, DELETE),
                                      flags(argv[3], FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE), nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    if (std::wstring_view(argv[4]) == L"-" && std::wstring_view(argv[5]) == L"-") {
        DWORD count = 0;
        if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &count, nullptr)) return 3;
        char ignored[64];
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &count, nullptr) && count > 0) {
        }
        ::CloseHandle(file);
        return 0;
    }
    const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
    const HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[5]);
    if (ready == nullptr || release == nullptr) return 3;
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 60000);
    ::CloseHandle(file);
    return 0;
}
