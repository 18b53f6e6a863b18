// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/colour_models.h"

namespace importing {

// One palette as another program stores it: its name as the file gives it (possibly empty, not
// yet made safe for a list) and its colours in order, already in sRGB.
struct SourcePalette {
    std::u16string name;
    std::vector<Rgb> colours;
    bool operator==(const SourcePalette&) const = default;
};

// What reading one palette file gave: its palettes, or why it could not be read (error not empty;
// a sentence without the file's name, which the caller puts before it).
struct ReadResult {
    std::vector<SourcePalette> palettes;
    std::string error;
    bool ok() const { return error.empty(); }
    static ReadResult failed(std::string why) { return {{}, std::move(why)}; }
};

// Reads big- and little-endian numbers from a byte span front to back. Every read checks the bytes
// that are really left first and gives nullopt past the end, so no count or length a file states
// is ever trusted before it has been checked against them.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t offset() const { return at_; }
    bool has(std::size_t n) const { return left() >= n; }

    std::optional<std::span<const unsigned char>> take(std::size_t n) {
        if (!has(n)) return std::nullopt;
        const auto piece = bytes_.subspan(at_, n);
        at_ += n;
        return piece;
    }
    std::optional<std::uint16_t> u16be() { return number<2>(/*bigEndian=*/true); }
    std::optional<std::uint32_t> u32be() { return number<4>(/*bigEndian=*/true); }
    std::optional<std::uint16_t> u16le() { return number<2>(/*bigEndian=*/false); }
    std::optional<std::uint32_t> u32le() { return number<4>(/*bigEndian=*/false); }

private:
    template <std::size_t N>
    std::optional<std::conditional_t<N == 2, std::uint16_t, std::uint32_t>> number(bool bigEndian) {
        const auto piece = take(N);
        if (!piece) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < N; ++i) value = value << 8 | (*piece)[bigEndian ? i : N - 1 - i];
        return static_cast<std::conditional_t<N == 2, std::uint16_t, std::uint32_t>>(value);
    }

    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
};

// UTF-16 big-endian units as text: a unit pair that is not a proper surrogate pair becomes U+FFFD,
// and terminating zero units at the end are dropped.
std::u16string decodeUtf16Be(std::span<const unsigned char> bytes);

}  // namespace importing
