// SPDX-License-Identifier: MIT
// UTF-16 helpers shared by the list reader and the colour codes; not part of the library's interface.
#pragma once

#include <string>

namespace palette {

// Writes one code point at `out`, as a surrogate pair beyond U+FFFF; returns the end.
inline char16_t* writeCodePoint(char16_t* out, char32_t cp) {
    if (cp >= 0x10000) {
        *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return out;
}

// Appends one code point, as a surrogate pair beyond U+FFFF.
inline void appendCodePoint(std::u16string& out, char32_t cp) {
    char16_t units[2];
    out.append(units, writeCodePoint(units, cp));
}

}  // namespace palette
