// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the RIFF palette reader. Whatever it is given, it reads no byte that is not
// there and allocates no more than the bytes can hold (ASan and libFuzzer's -rss_limit watch both);
// what it reads becomes list palettes that read back through the list reader unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "import/binary_readers.h"
#include "import/list_writer.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "riff_pal_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = importing::readRiffPal(std::span<const unsigned char>(data, size), u"fuzz");
    if (!read.ok()) {
        if (!read.palettes.empty()) fail("a refused file gave palettes");
        return 0;
    }
    if (read.palettes.empty()) fail("a file was read without palettes");
    for (const auto& palette : read.palettes)
        if (palette.colours.empty()) fail("a palette without colours");
    const auto conversion = importing::toListPalettes(read.palettes, u"fuzz");
    if (!conversion.error.empty()) fail("a colour would not show exactly");
    const palette::PaletteList list = importing::readList(importing::newListBytes(conversion.palettes));
    if (list.size() != conversion.palettes.size()) fail("the list read back has another number of palettes");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name != conversion.palettes[i].name || list[i].hexString != conversion.palettes[i].hexString)
            fail("a palette read back differs from the one written");
    }
    return 0;
}
