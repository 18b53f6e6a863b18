// SPDX-License-Identifier: MIT
// What an MSAA client (a screen reader) reads of a window's controls, for the Wine tests:
//   accessible_names.exe TITLE
// Asks the top-level window titled TITLE for its accessible object first, as a screen reader does,
// then each child control for its own, and prints one line per control: its identifier, name and
// description ("-" for none), separated by tabs, in UTF-8. Exit code 2 when there is no such window.
#include <windows.h>

// IID_IAccessible defined here from oleacc.h: asked with the one linked from libuuid, Wine answers
// E_NOINTERFACE.
#include <initguid.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(BSTR text) {
    if (!text) return "-";
    const int length = static_cast<int>(SysStringLen(text));
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    SysFreeString(text);
    return out;
}

BOOL CALLBACK printControl(HWND child, LPARAM) {
    IAccessible* accessible = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(got) || !accessible) {
        std::printf("%d\t? %08lx\t-\n", GetDlgCtrlID(child), static_cast<unsigned long>(got));
        return TRUE;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    BSTR description = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accDescription(self, &description);
    accessible->Release();
    std::printf("%d\t%s\t%s\n", GetDlgCtrlID(child), utf8(name).c_str(), utf8(description).c_str());
    return TRUE;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) return 3;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 2;
    IAccessible* top = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&top)))) {
        top->Release();
    }
    EnumChildWindows(window, printControl, 0);
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
