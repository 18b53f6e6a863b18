// SPDX-License-Identifier: MIT
#include "window/png_rgba.h"

#include <png.h>

#include <algorithm>
#include <array>

namespace chromabox {
namespace {

// libpng's simplified reader holds its decoder state in the png_image until png_image_free, which
// is safe to call at any stage and more than once; this makes sure it is called on every way out.
class PngImageOwner {
public:
    explicit PngImageOwner(png_image& png) : png_(png) {}
    ~PngImageOwner() { png_image_free(&png_); }
    PngImageOwner(const PngImageOwner&) = delete;
    PngImageOwner& operator=(const PngImageOwner&) = delete;

private:
    png_image& png_;
};

}  // namespace

bool looksLikePng(std::span<const unsigned char> bytes) {
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool looksLikeIcon(std::span<const unsigned char> bytes) {
    return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0 &&
           (bytes[4] | bytes[5]) != 0;
}

bool looksLikeBmp(std::span<const unsigned char> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

std::optional<RgbaPicture> decodePngRgba(std::span<const unsigned char> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const PngImageOwner owner(png);
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    if (!fitsLogoLimit(png.width, png.height)) return std::nullopt;
    png.format = PNG_FORMAT_RGBA;
    RgbaPicture picture;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.pixels.resize(std::size_t{png.width} * png.height * 4);
    const auto stride = static_cast<png_int_32>(png.width * 4);
    if (!png_image_finish_read(&png, /*background=*/nullptr, picture.pixels.data(), stride, /*colormap=*/nullptr)) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace chromabox
