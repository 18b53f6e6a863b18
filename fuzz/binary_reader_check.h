// SPDX-License-Identifier: MIT
#pragma once
// What every binary palette reader's fuzz target checks of one read, whatever bytes it was given:
// a refused file gives no palettes, an accepted one gives palettes with colours, and those become
// list palettes that read back through the list reader unchanged. Aborts, naming `target`, on the
// first thing that does not hold.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "import/binary_readers.h"
#include "import/list_writer.h"

namespace fuzzing {

[[noreturn]] inline void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline int checkBinaryRead(const char* target, const importing::ReadResult& read) {
    if (!read.ok()) {
        if (!read.palettes.empty()) fail(target, "a refused file gave palettes");
        return 0;
    }
    if (read.palettes.empty()) fail(target, "a file was read without palettes");
    for (const auto& palette : read.palettes)
        if (palette.colours.empty()) fail(target, "a palette without colours");
    const auto conversion = importing::toListPalettes(read.palettes, u"fuzz");
    if (!conversion.error.empty()) fail(target, "a colour would not show exactly");
    const palette::PaletteList list = importing::readList(importing::newListBytes(conversion.palettes));
    if (list.size() != conversion.palettes.size()) fail(target, "the list read back has another number of palettes");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name != conversion.palettes[i].name || list[i].hexString != conversion.palettes[i].hexString)
            fail(target, "a palette read back differs from the one written");
    }
    return 0;
}

}  // namespace fuzzing
