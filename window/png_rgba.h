// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The logo's PNG decoder for every front-end: libpng's simplified reader, the same limits
// everywhere. Plain C++; each front-end turns the pixels into its own kind of picture.
namespace chromabox {

// No logo may need more than this once decoded (width * height * 4 bytes); a picture that
// declares more is refused before anything that large is allocated. Files larger than this are
// refused unread.
inline constexpr std::size_t maxLogoBytes = std::size_t{64} << 20;

// Whether a picture of width x height fits the limit above.
constexpr bool fitsLogoLimit(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= static_cast<std::int64_t>(maxLogoBytes / 4);
}

// Red, green, blue and straight (not premultiplied) alpha, one byte each, rows top first with no
// padding between them.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// How a logo file is told by its content: PNG's signature; an icon file (reserved 0, type 1, at
// least one image in its directory); a BMP ("BM").
bool looksLikePng(std::span<const unsigned char> bytes);
bool looksLikeIcon(std::span<const unsigned char> bytes);
bool looksLikeBmp(std::span<const unsigned char> bytes);

// A whole, decodable PNG picture within the limit; nullopt for anything else.
std::optional<RgbaPicture> decodePngRgba(std::span<const unsigned char> bytes);

}  // namespace chromabox
