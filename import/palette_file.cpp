// SPDX-License-Identifier: MIT
#include "import/palette_file.h"

#include <array>

#include "import/binary_readers.h"
#include "import/text_readers.h"
#include "palette/regular_file.h"
#include "palette/text_arena.h"

namespace importing {
namespace {

bool startsWith(std::span<const unsigned char> bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, prefix.size()) == prefix;
}

std::u16string_view trimStart(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.front() == u'\r' || s.front() == u'\n')) s.remove_prefix(1);
    return s;
}

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view formatName(PaletteFormat format) {
    switch (format) {
        case PaletteFormat::Gimp: return "GIMP palette";
        case PaletteFormat::AdobeSwatchExchange: return "Adobe Swatch Exchange";
        case PaletteFormat::PhotoshopSwatches: return "Photoshop swatches";
        case PaletteFormat::Jasc: return "JASC-PAL palette";
        case PaletteFormat::RiffPal: return "RIFF palette";
        case PaletteFormat::PaintNet: return "Paint.NET palette";
        case PaletteFormat::HexList: return "list of hexadecimal codes";
        case PaletteFormat::Css: return "CSS";
        case PaletteFormat::LibreOffice: return "LibreOffice colour table";
    }
    return {};
}

std::optional<PaletteFormat> detectFormat(std::span<const unsigned char> bytes, std::u16string_view extension) {
    if (startsWith(bytes, "ASEF")) return PaletteFormat::AdobeSwatchExchange;
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "PAL ", 8)) return PaletteFormat::RiffPal;
    // A text never begins with a zero byte; a swatch file's version does.
    if (bytes.size() >= 4 && bytes[0] == 0 && (bytes[1] == 1 || bytes[1] == 2)) return PaletteFormat::PhotoshopSwatches;
    const std::u16string decoded = decodePaletteText(bytes);
    const std::u16string_view text = trimStart(decoded);
    if (text.starts_with(u"GIMP Palette")) return PaletteFormat::Gimp;
    if (text.starts_with(u"JASC-PAL")) return PaletteFormat::Jasc;
    if (text.starts_with(u"<") && text.find(u"<draw:color") != std::u16string_view::npos) return PaletteFormat::LibreOffice;
    if (looksLikePaintNet(text)) return PaletteFormat::PaintNet;
    if (looksLikeHexList(text)) return PaletteFormat::HexList;
    if (equalsNoCase(extension, u"css") || equalsNoCase(extension, u"scss") || equalsNoCase(extension, u"less"))
        return PaletteFormat::Css;
    if (text.find(u'{') != std::u16string_view::npos && text.find(u'}') != std::u16string_view::npos &&
        readCss(text, {}).ok())
        return PaletteFormat::Css;
    return std::nullopt;
}

PaletteFileResult readPaletteBytes(std::span<const unsigned char> bytes, std::u16string_view fileStem,
                                   std::u16string_view extension) {
    const auto format = detectFormat(bytes, extension);
    if (!format) {
        return {std::nullopt, ReadResult::failed("it is not a palette file of a kind that can be imported "
                                                 "(GIMP, ASE, ACO, JASC-PAL, RIFF, Paint.NET, hex, CSS or LibreOffice)")};
    }
    const auto text = [&] { return decodePaletteText(bytes); };
    switch (*format) {
        case PaletteFormat::Gimp: return {format, readGimp(text(), fileStem)};
        case PaletteFormat::AdobeSwatchExchange: return {format, readAse(bytes, fileStem)};
        case PaletteFormat::PhotoshopSwatches: return {format, readAco(bytes, fileStem)};
        case PaletteFormat::Jasc: return {format, readJasc(text(), fileStem)};
        case PaletteFormat::RiffPal: return {format, readRiffPal(bytes, fileStem)};
        case PaletteFormat::PaintNet: return {format, readPaintNet(text(), fileStem)};
        case PaletteFormat::HexList: return {format, readHexList(text(), fileStem)};
        case PaletteFormat::Css: return {format, readCss(text(), fileStem)};
        case PaletteFormat::LibreOffice: return {format, readSoc(text(), fileStem)};
    }
    return {};
}

std::u16string pathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.u16string();
#else
    return palette::decodeUtf8(path.native());
#endif
}

std::filesystem::path argumentPath(const std::string& argument) {
#if defined(_WIN32)
    // A path made from char is taken to be in the ANSI code page there.
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(argument);
#endif
}

std::string pathMessage(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.native();
#endif
}

PaletteFileResult readPaletteFile(const std::filesystem::path& file) {
    auto source = palette::RegularFile::open(file);
    if (!source) return {std::nullopt, ReadResult::failed("it cannot be opened, or it is not a regular file")};
    if (source->size() > maxPaletteFileBytes)
        return {std::nullopt, ReadResult::failed("it is larger than any palette file (" + std::to_string(source->size()) + " bytes)")};
    const auto bytes = collectBytes(*source, maxPaletteFileBytes);
    if (!bytes) return {std::nullopt, ReadResult::failed("it cannot be read")};
    std::u16string extension = pathText(file.extension());
    if (!extension.empty()) extension.erase(0, 1);
    return readPaletteBytes(*bytes, pathText(file.stem()), extension);
}

}  // namespace importing
