// SPDX-License-Identifier: MIT
// Holds a file open the way it is told, as another program would, until it is let go:
//   hold_file.exe FILE ACCESS SHARE READY-EVENT RELEASE-EVENT
// ACCESS and SHARE are letters r, w, d (read, write, delete; "-" for none). Once the file is open
// it signals the named event READY-EVENT, then waits for RELEASE-EVENT. With "-" for both events
// (a test that is no Windows program), it writes "ready" and a line end to its standard output
// instead and holds the file until its standard input ends. Exit code 2 when the file does not
// open, 3 on bad arguments.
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
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
        char byte;
        DWORD got = 0;
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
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
