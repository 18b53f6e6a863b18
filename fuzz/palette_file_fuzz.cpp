// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to chromabox-import's whole reading of a palette file: telling its kind by
// content and reading it with the reader of that kind, the text formats (GIMP, JASC-PAL, Paint.NET,
// hex, CSS, LibreOffice) included. The first byte picks the extension the file is said to have, as
// that settles CSS. Nothing may throw, read past the bytes or give a palette without colours.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "import/palette_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "palette_file_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::array<std::u16string_view, 4> extensions = {u"", u"css", u"gpl", u"txt"};
    const auto result = importing::readPaletteBytes(std::span<const unsigned char>(data + 1, size - 1), u"fuzz",
                                                    extensions[data[0] % extensions.size()]);
    if (result.read.ok() == result.read.palettes.empty()) fail("palettes and error disagree");
    if (result.read.ok() && !result.format) fail("a file of no known kind was read");
    for (const auto& palette : result.read.palettes)
        if (palette.colours.empty()) fail("a palette without colours");
    return 0;
}
