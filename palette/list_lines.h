// SPDX-License-Identifier: MIT
// How a list file's bytes fall into lines, and one line into its kind, key and value. Works on
// bytes and knows nothing of encodings beyond the byte-order mark, nor of palettes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace palette {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The three bytes that make the rest of a list file UTF-8, and only at its very start.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

enum class LineKind : unsigned char {
    Empty,    // nothing but blanks
    Comment,  // ";" first after the blanks
    Group,    // "[" first after the blanks; nothing after the first one can be found
    Key,      // anything else
};

struct ListLine {
    LineKind kind = LineKind::Empty;
    std::string_view key;    // Key: up to the first "=" (the whole line without one), blanks around it dropped;
                             // Group: the name, up to the first "]" or the line's end
    std::string_view value;  // Key: after the first "=", blanks around it dropped; empty without "="
};

constexpr std::string_view trimLeadingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

constexpr std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Where the first "=" of `line` is, or its size when there is none. Keys are short, so this looks
// at eight bytes at a time without calling out: a byte that equals "=" becomes zero, and the lowest
// zero byte is found from the borrow of subtracting one from each byte.
constexpr std::size_t findEquals(std::string_view line) {
    std::size_t at = 0;
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        for (; at + 8 <= line.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, line.data() + at, sizeof word);
            word ^= ones * '=';
            const std::uint64_t zeros = (word - ones) & ~word & highs;
            if (zeros != 0) return at + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
        }
    }
    while (at < line.size() && line[at] != '=') ++at;
    return at;
}

// Cuts one line, given without its line end.
constexpr ListLine cutLine(std::string_view line) {
    line = trimLeadingBlanks(line);
    if (line.empty()) return {};
    if (line.front() == ';') return {LineKind::Comment, {}, {}};
    if (line.front() == '[') return {LineKind::Group, line.substr(1, line.find(']', 1) - 1), {}};
    const std::size_t eq = findEquals(line);
    if (eq == line.size()) return {LineKind::Key, trimTrailingBlanks(line), {}};
    return {LineKind::Key, trimTrailingBlanks(line.substr(0, eq)), trimTrailingBlanks(trimLeadingBlanks(line.substr(eq + 1)))};
}
static_assert(cutLine(" \tName1 = A = B \t").key == "Name1" && cutLine(" \tName1 = A = B \t").value == "A = B");
static_assert(cutLine("  [Archive] x").kind == LineKind::Group && cutLine("  [Archive] x").key == "Archive");
static_assert(cutLine("[Open").key == "Open" && cutLine(" ; x = y").kind == LineKind::Comment);

// Hands each complete line of `bytes` to onLine(std::string_view line), without its line end; any
// run of CR and LF is one line end, so no line is empty of characters. At the end of the file
// (atEnd) the last line is complete without a line end. onLine returns false to stop at once.
// Returns the number of bytes used: everything when atEnd, otherwise up to the start of the line
// that goes on beyond `bytes`, which the caller hands again with what follows.
template <typename OnLine>
std::size_t forEachLine(std::string_view bytes, bool atEnd, OnLine&& onLine) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The next CR and the next LF, each searched once and reused until passed, so that files with
    // only one kind of line end stay linear.
    const char* nextLf = nullptr;
    const char* nextCr = nullptr;
    while (p < end && isLineEnd(*p)) ++p;
    while (p < end) {
        if (nextLf < p) {
            nextLf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nextLf) nextLf = end;
        }
        if (nextCr < p) {
            nextCr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
            if (!nextCr) nextCr = end;
        }
        const char* eol = std::min(nextLf, nextCr);
        if (eol == end && !atEnd) break;  // the line goes on in the next bytes
        if (!onLine(std::string_view(p, static_cast<std::size_t>(eol - p)))) return bytes.size();
        p = eol;
        while (p < end && isLineEnd(*p)) ++p;
    }
    return static_cast<std::size_t>(p - bytes.data());
}

}  // namespace palette
