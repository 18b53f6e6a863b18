// SPDX-License-Identifier: MIT
#include "win32/logo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "palette/regular_file.h"
#include "window/png_rgba.h"

namespace chromabox::win32 {
namespace {

// Blue, green, red, alpha: one pixel of a 32-bit DIB.
struct Bgra {
    std::uint8_t blue, green, red, alpha;
};

std::uint8_t premultiplied(std::uint8_t colour, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// The header of width x height pixels in Bgra order, top row first.
BITMAPINFO topDownBgra(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A top-down 32-bit DIB section of width x height, with its pixels.
std::optional<LogoPicture> blankPicture(int width, int height, Bgra*& pixels) {
    if (!fitsLogoLimit(width, height)) return std::nullopt;
    BITMAPINFO info = topDownBgra(width, height);
    void* bits = nullptr;
    BitmapOwner bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return std::nullopt;
    pixels = static_cast<Bgra*>(bits);
    return LogoPicture{width, height, std::move(bitmap)};
}

std::optional<LogoPicture> fromRgba(const RgbaPicture& rgba) {
    Bgra* pixels = nullptr;
    auto picture = blankPicture(rgba.width, rgba.height, pixels);
    if (!picture) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(rgba.width) * static_cast<std::size_t>(rgba.height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &rgba.pixels[i * 4];
        pixels[i] = {premultiplied(p[2], p[3]), premultiplied(p[1], p[3]), premultiplied(p[0], p[3]), p[3]};
    }
    GdiFlush();
    return picture;
}

// The pixels of any bitmap as 32-bit top-down rows; nullopt when GDI cannot give them.
std::optional<std::vector<Bgra>> pixelsOf(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = topDownBgra(width, height);
    std::vector<Bgra> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return std::nullopt;
    return pixels;
}

// The pixels of a packed DIB (header, colour table, rows) as 32-bit top-down rows.
std::optional<std::vector<Bgra>> pixelsFromDib(const BITMAPINFO* info, const void* bits, int width, int height) {
    Bgra* pixels = nullptr;
    auto target = blankPicture(width, height, pixels);
    if (!target) return std::nullopt;
    HDC screen = GetDC(nullptr);
    const int rows = SetDIBits(screen, target->bitmap.get(), 0, static_cast<UINT>(height), bits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return std::nullopt;
    GdiFlush();
    return std::vector<Bgra>(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// Straight-alpha pixels, or none with any alpha at all (pictures of fewer than 32 bits, and 32-bit
// ones whose fourth byte is unused), into a picture. `mask`, when given, makes its set pixels
// transparent in a picture without alpha.
std::optional<LogoPicture> fromPixels(const std::vector<Bgra>& source, int width, int height,
                                      const std::vector<Bgra>* mask) {
    const bool hasAlpha = std::any_of(source.begin(), source.end(), [](const Bgra& p) { return p.alpha != 0; });
    Bgra* pixels = nullptr;
    auto picture = blankPicture(width, height, pixels);
    if (!picture) return std::nullopt;
    for (std::size_t i = 0; i < source.size(); ++i) {
        Bgra p = source[i];
        if (!hasAlpha) p.alpha = (mask && (*mask)[i].red != 0) ? 0 : 255;
        pixels[i] = {premultiplied(p.blue, p.alpha), premultiplied(p.green, p.alpha), premultiplied(p.red, p.alpha),
                     p.alpha};
    }
    GdiFlush();
    return picture;
}

std::uint16_t le16(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t le32(std::span<const unsigned char> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

// The first image of the icon file, as the platform makes an icon of it.
std::optional<LogoPicture> decodeIcon(std::span<const unsigned char> bytes) {
    constexpr std::size_t directory = 6, entrySize = 16;
    if (bytes.size() < directory + entrySize) return std::nullopt;
    const std::uint32_t size = le32(bytes, directory + 8);
    const std::uint32_t offset = le32(bytes, directory + 12);
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0) return std::nullopt;
    const auto image = bytes.subspan(offset, size);
    // Icons of 256 pixels and more are usually stored as PNG pictures: one decoder for every PNG.
    if (looksLikePng(image)) {
        const auto rgba = decodePngRgba(image);
        return rgba ? fromRgba(*rgba) : std::nullopt;
    }
    const int width = bytes[directory] == 0 ? 256 : bytes[directory];
    const int height = bytes[directory + 1] == 0 ? 256 : bytes[directory + 1];
    IconOwner icon(CreateIconFromResourceEx(const_cast<unsigned char*>(image.data()), size, TRUE, 0x00030000, width,
                                            height, LR_DEFAULTCOLOR));
    if (!icon) return std::nullopt;
    ICONINFO parts{};
    if (!GetIconInfo(icon.get(), &parts)) return std::nullopt;
    const BitmapOwner colour(parts.hbmColor);
    const BitmapOwner mask(parts.hbmMask);
    BITMAP shape{};
    if (!colour || !GetObjectW(colour.get(), sizeof shape, &shape)) return std::nullopt;
    const auto pixels = pixelsOf(colour.get(), shape.bmWidth, shape.bmHeight);
    const auto maskPixels = mask ? pixelsOf(mask.get(), shape.bmWidth, shape.bmHeight) : std::nullopt;
    if (!pixels) return std::nullopt;
    return fromPixels(*pixels, shape.bmWidth, shape.bmHeight, maskPixels ? &*maskPixels : nullptr);
}

// A 32-bit BMP through LoadImageW, which keeps its fourth byte: the alpha channel, if it has one.
std::optional<LogoPicture> decodeBmpWithAlpha(const std::filesystem::path& fileName) {
    const BitmapOwner bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    BITMAP shape{};
    if (!bitmap || !GetObjectW(bitmap.get(), sizeof shape, &shape)) return std::nullopt;
    const int height = shape.bmHeight < 0 ? -shape.bmHeight : shape.bmHeight;
    if (!fitsLogoLimit(shape.bmWidth, height)) return std::nullopt;
    const auto pixels = pixelsOf(bitmap.get(), shape.bmWidth, height);
    if (!pixels) return std::nullopt;
    return fromPixels(*pixels, shape.bmWidth, height, nullptr);
}

// Any other BMP has no alpha: GDI converts its rows, bottom-up or top-down, palette or not, into
// 32-bit pixels straight from the file's bytes. (Wine's LoadImageW leaves top-down ones black.)
std::optional<LogoPicture> decodeOpaqueBmp(std::span<const unsigned char> bytes, int width, int height) {
    constexpr std::size_t fileHeader = 14;
    const std::uint32_t bitsAt = le32(bytes, 10);
    if (bitsAt >= bytes.size()) return std::nullopt;
    if (bitsAt < fileHeader) return std::nullopt;
    // The header and colour table sit at an offset of 14 in the file: GDI gets them aligned.
    std::vector<std::uint32_t> info((bitsAt - fileHeader + 3) / 4);
    std::memcpy(info.data(), bytes.data() + fileHeader, bitsAt - fileHeader);
    std::vector<std::uint32_t> rows((bytes.size() - bitsAt + 3) / 4);
    std::memcpy(rows.data(), bytes.data() + bitsAt, bytes.size() - bitsAt);
    const auto source = pixelsFromDib(reinterpret_cast<const BITMAPINFO*>(info.data()), rows.data(), width, height);
    if (!source) return std::nullopt;
    std::vector<Bgra> pixels = *source;
    for (Bgra& p : pixels) p.alpha = 0;
    return fromPixels(pixels, width, height, nullptr);
}

std::optional<LogoPicture> decodeBmp(std::span<const unsigned char> bytes, const std::filesystem::path& fileName) {
    // File header, then at least the BITMAPINFOHEADER's size, width, height, planes and bit count.
    constexpr std::size_t fileHeader = 14;
    if (bytes.size() < fileHeader + 16) return std::nullopt;
    const std::uint32_t infoSize = le32(bytes, fileHeader);
    if (infoSize < sizeof(BITMAPINFOHEADER) || infoSize > bytes.size() - fileHeader) return std::nullopt;
    const auto width = static_cast<std::int32_t>(le32(bytes, fileHeader + 4));
    const auto signedHeight = static_cast<std::int32_t>(le32(bytes, fileHeader + 8));
    const int height = signedHeight < 0 ? -signedHeight : signedHeight;
    const std::uint16_t bitCount = le16(bytes, fileHeader + 14);
    if (!fitsLogoLimit(width, height)) return std::nullopt;
    // Uncompressed rows must all be there before GDI reads them.
    const std::uint32_t compression = le32(bytes, fileHeader + 16);
    const std::uint64_t stride = ((std::uint64_t{static_cast<std::uint32_t>(width)} * bitCount + 31) / 32) * 4;
    const std::uint32_t bitsAt = le32(bytes, 10);
    const std::uint64_t needed = (compression == BI_RGB || compression == BI_BITFIELDS)
                                     ? stride * static_cast<std::uint64_t>(height)
                                     : le32(bytes, fileHeader + 20);
    if (bitsAt > bytes.size() || needed > bytes.size() - bitsAt) return std::nullopt;
    if (bitCount == 32) return decodeBmpWithAlpha(fileName);
    return decodeOpaqueBmp(bytes, width, height);
}

}  // namespace

std::optional<LogoPicture> decodeLogoPicture(std::span<const unsigned char> bytes, const std::filesystem::path& fileName) {
    if (looksLikeIcon(bytes)) return decodeIcon(bytes);
    if (looksLikeBmp(bytes)) return decodeBmp(bytes, fileName);
    if (looksLikePng(bytes)) {
        const auto rgba = decodePngRgba(bytes);
        return rgba ? fromRgba(*rgba) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<LogoPicture> loadLogoPicture(const std::filesystem::path& fileName) {
    const auto bytes = palette::readWholeFile(fileName, maxLogoBytes);
    if (!bytes) return std::nullopt;
    return decodeLogoPicture(*bytes, fileName);
}

}  // namespace chromabox::win32
