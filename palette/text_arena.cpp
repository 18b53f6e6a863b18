// SPDX-License-Identifier: MIT
#include "palette/text_arena.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "palette/utf16.h"

namespace palette {
namespace {

// Eight bytes as eight units, each byte in the low half of its unit: each half of the word is spread
// twice, 32 bits into two 16-bit halves of 64, then 16 into two 8-bit halves of 32.
inline void widenEight(const unsigned char* from, char16_t* to) {
    std::uint64_t bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    for (int half = 0; half < 2; ++half) {
        std::uint64_t units = half == 0 ? bytes & 0xFFFFFFFFu : bytes >> 32;
        units = (units | units << 16) & 0x0000FFFF0000FFFFu;
        units = (units | units << 8) & 0x00FF00FF00FF00FFu;
        std::memcpy(to + 4 * half, &units, sizeof units);
    }
}

constexpr std::uint64_t highBits = 0x8080808080808080u;
constexpr bool littleEndian = std::endian::native == std::endian::little;

// Most values are a few dozen bytes, too short for a vector loop to pay off: eight bytes are
// widened at a time in a machine word, and the last eight again, overlapping, for the rest.
char16_t* decodeLatin1Into(char16_t* out, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (littleEndian && n >= 8) {
        // Whole blocks of sixteen go to the compiler's vector loop; the rest in words.
        const std::size_t blocks = n & ~std::size_t{15};
        for (std::size_t i = 0; i < blocks; ++i) out[i] = p[i];
        std::size_t i = blocks;
        for (; i + 8 <= n; i += 8) widenEight(p + i, out + i);
        if (i < n) widenEight(p + n - 8, out + n - 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = p[i];
    }
    return out + n;
}

// Whether every byte is below 80: eight at a time, the last eight again, overlapping, for the rest.
bool isAscii(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 8) {
        unsigned any = 0;
        for (std::size_t i = 0; i < n; ++i) any |= p[i];
        return any < 0x80;
    }
    std::uint64_t any = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p + i, sizeof eight);
        any |= eight;
    }
    std::uint64_t last;
    std::memcpy(&last, p + n - 8, sizeof last);
    return ((any | last) & highBits) == 0;
}

// Writes at most bytes.size() units: no UTF-8 sequence is shorter than its UTF-16 form.
char16_t* decodeUtf8Into(char16_t* out, std::string_view bytes) {
    // ASCII reads the same in both encodings, and most values of a UTF-8 file are all ASCII: those
    // are widened as Latin-1 is. Elsewhere a run of eight ASCII bytes is widened at once and the
    // rest decoded one sequence at a time.
    if (isAscii(bytes)) return decodeLatin1Into(out, bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (littleEndian && end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, sizeof eight);
            if ((eight & highBits) == 0) {
                widenEight(p, out);
                p += 8;
                out += 8;
                continue;
            }
        }
        const unsigned b = *p;
        if (b < 0x80) {
            *out++ = static_cast<char16_t>(b);
            ++p;
            continue;
        }
        // Length and the allowed range of the second byte, as in Unicode's table of well-formed
        // UTF-8; the third and fourth bytes are always 80..BF.
        int length = 0;
        unsigned lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) { length = 2; cp = b & 0x1F; }
        else if (b == 0xE0) { length = 3; cp = b & 0x0F; lo = 0xA0; }
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) { length = 3; cp = b & 0x0F; }
        else if (b == 0xED) { length = 3; cp = b & 0x0F; hi = 0x9F; }
        else if (b == 0xF0) { length = 4; cp = b & 0x07; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { length = 4; cp = b & 0x07; }
        else if (b == 0xF4) { length = 4; cp = b & 0x07; hi = 0x8F; }
        ++p;
        bool complete = length != 0;
        for (int i = 1; i < length; ++i) {
            if (p == end || *p < lo || *p > hi) { complete = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
            lo = 0x80;
            hi = 0xBF;
        }
        // Incomplete, the bytes taken so far are one maximal ill-formed subsequence; the byte that
        // broke it is decoded afresh.
        out = writeCodePoint(out, complete ? cp : U'\uFFFD');
    }
    return out;
}

char16_t* decodeInto(char16_t* out, std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? decodeUtf8Into(out, bytes) : decodeLatin1Into(out, bytes);
}

// A long text's length, kept in the four units before it.
constexpr std::size_t lengthUnits = sizeof(std::uint64_t) / sizeof(char16_t);

}  // namespace

std::u16string decodeUtf8(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    out.resize(static_cast<std::size_t>(decodeUtf8Into(out.data(), bytes) - out.data()));
    return out;
}

std::u16string decodeLatin1(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return std::u16string(p, p + bytes.size());
}

TextArena::TextArena(const TextArena& other)
    : units_(std::make_unique_for_overwrite<char16_t[]>(other.size_)), size_(other.size_), capacity_(other.size_) {
    if (size_ > 0) std::memcpy(units_.get(), other.units_.get(), size_ * sizeof(char16_t));
}

TextArena& TextArena::operator=(const TextArena& other) {
    if (this != &other) *this = TextArena(other);
    return *this;
}

void TextArena::reserve(std::size_t units) {
    if (capacity_ - size_ >= units) return;
    if (units > (std::size_t{1} << TextRef::offsetBits) - size_) throw std::bad_alloc();
    auto bigger = std::make_unique_for_overwrite<char16_t[]>(size_ + units);
    if (size_ > 0) std::memcpy(bigger.get(), units_.get(), size_ * sizeof(char16_t));
    units_ = std::move(bigger);
    capacity_ = size_ + units;
}

// Where a text of at most `units` units is written: room for it, and for its length before it
// when it may be long.
char16_t* TextArena::room(std::size_t units) {
    const bool mayBeLong = units >= TextRef::longLength;
    const std::size_t needed = units + (mayBeLong ? lengthUnits : 0);
    if (capacity_ - size_ < needed) reserve(std::max(needed, capacity_));  // at least doubles
    return units_.get() + size_ + (mayBeLong ? lengthUnits : 0);
}

TextRef TextArena::commit(char16_t* text, std::size_t length) {
    if (length == 0) return {};
    const auto offset = static_cast<std::uint64_t>(text - units_.get());
    size_ = static_cast<std::size_t>(offset) + length;
    if (length < TextRef::longLength) return {offset, length};
    const std::uint64_t longLength = length;
    std::memcpy(text - lengthUnits, &longLength, sizeof longLength);
    return {offset - lengthUnits, TextRef::longLength};
}

TextRef TextArena::append(std::string_view bytes, TextEncoding encoding) {
    char16_t* text = room(bytes.size());
    return commit(text, static_cast<std::size_t>(decodeInto(text, bytes, encoding) - text));
}

TextRef TextArena::append(std::u16string_view text) {
    // A text of this very arena would be freed under our feet if the arena grew.
    if (holds(text)) return append(std::u16string(text));
    char16_t* to = room(text.size());
    if (!text.empty()) std::memcpy(to, text.data(), text.size() * sizeof(char16_t));
    return commit(to, text.size());
}

std::u16string_view TextArena::view(TextRef ref) const {
    if (ref.empty()) return {};
    const char16_t* at = units_.get() + ref.offset();
    if (ref.length() < TextRef::longLength) return {at, static_cast<std::size_t>(ref.length())};
    std::uint64_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return {at + lengthUnits, static_cast<std::size_t>(length)};
}

}  // namespace palette
