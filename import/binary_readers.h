// SPDX-License-Identifier: MIT
// Readers of the binary palette formats. Each takes the file's bytes and the name to give a palette
// the file does not name (the file's own name); none trusts a count or length before checking it
// against the bytes that are there.
#pragma once

#include <span>
#include <string_view>

#include "import/source_palette.h"

namespace importing {

// Adobe Swatch Exchange ("ASEF"): one palette per group, named after it; colours outside any group
// make one palette named fallbackName, where the first of them stands. RGB, CMYK, Lab and grey.
ReadResult readAse(std::span<const unsigned char> bytes, std::u16string_view fallbackName);

// Photoshop swatches, version 1, or version 2 (which has names), or version 1 followed by version 2
// (then version 2 is read). RGB, HSB, CMYK, Lab and grey; colour-book colours are refused.
ReadResult readAco(std::span<const unsigned char> bytes, std::u16string_view fallbackName);

// RIFF palette ("RIFF" ... "PAL "): the entries of its "data" chunk.
ReadResult readRiffPal(std::span<const unsigned char> bytes, std::u16string_view fallbackName);

}  // namespace importing
