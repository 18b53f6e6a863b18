// SPDX-License-Identifier: MIT
// What the two start-up programs under Wine share: the moment their window first reaches the screen.
#pragma once

#include <windows.h>

#include <cstdio>

namespace chromabox::bench {

// Handles every message waiting (the paint messages among them). Wine hands a window's painted
// pixels to the X server when the thread next finds its queue empty, as the PeekMessage that ends
// this loop does and as the program's GetMessage does before it waits: from then on the window is
// on screen, painted.
inline void paintUntilIdle() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Writes the wall-clock time, in microseconds since 1970, to the file named by the command line:
// bench/wine_startup.py compares it with the moment it started the process.
inline void reportTimeTo(const wchar_t* file) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr unsigned long long unixEpochIn100ns = 116444736000000000ull;
    if (FILE* out = _wfopen(file, L"w")) {
        std::fprintf(out, "%llu\n", (ticks - unixEpochIn100ns) / 10);
        std::fclose(out);
    }
}

}  // namespace chromabox::bench
