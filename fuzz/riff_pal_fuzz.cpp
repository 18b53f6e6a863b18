// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the RIFF palette reader. Whatever it is given, it reads no byte that is not
// there and allocates no more than the bytes can hold (ASan and libFuzzer's -rss_limit watch both);
// what it reads becomes list palettes that read back through the list reader unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/binary_reader_check.h"
#include "import/binary_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::checkBinaryRead("riff_pal_fuzz",
                                    importing::readRiffPal(std::span<const unsigned char>(data, size), u"fuzz"));
}
