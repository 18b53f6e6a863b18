// SPDX-License-Identifier: MIT
// chromabox-import on Windows: palette files of other programs into a Chromabox list. The command
// line arrives as UTF-16 (wmain, linked with -municode) and goes on as UTF-8, which the import
// turns into paths as UTF-8 again. A list written to standard output keeps its bytes: no CR LF for
// LF. Text for a console is written as UTF-16, since a console shows bytes in its own code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_command.h"

namespace {

std::string utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Writes UTF-8 text to a console as UTF-16; false when that fails.
bool writeConsole(HANDLE console, const std::string& text) {
    if (text.empty()) return true;
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!::WriteConsoleW(console, wide.data() + done, piece, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));

    // A file or a pipe gets the bytes unchanged; a console gets the text, once the program is done.
    const HANDLE outHandle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errHandle = ::GetStdHandle(STD_ERROR_HANDLE);
    const bool outConsole = isConsole(outHandle), errConsole = isConsole(errHandle);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::ostringstream outText, errText;
    std::ostream& out = outConsole ? static_cast<std::ostream&>(outText) : std::cout;
    std::ostream& err = errConsole ? static_cast<std::ostream&>(errText) : std::cerr;

    int code = importing::runImport(args, out, err, importing::systemListFiles());
    if (outConsole && !writeConsole(outHandle, outText.str()) && code == importing::ExitDone) code = importing::ExitFailed;
    if (errConsole) writeConsole(errHandle, errText.str());
    std::cerr.flush();
    return code;
}
