// SPDX-License-Identifier: MIT
#include "import/list_writer.h"

#include <algorithm>
#include <string>

#include "palette/colour_codes.h"
#include "palette/list_lines.h"
#include "palette/list_parser.h"
#include "palette/numbered_index.h"

namespace importing {
namespace {

constexpr char16_t hexDigits[] = u"0123456789ABCDEF";

std::u16string twoDigits(std::uint8_t v) { return {hexDigits[v >> 4], hexDigits[v & 15]}; }

std::u16string threeDecimals(std::uint8_t v) {
    return {static_cast<char16_t>(u'0' + v / 100), static_cast<char16_t>(u'0' + v / 10 % 10), static_cast<char16_t>(u'0' + v % 10)};
}

std::u16string decimal(std::uint64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

bool breaksName(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == u' ';
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::u16string cleaned(std::u16string_view name) {
    std::u16string out;
    bool blank = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (breaksName(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out.push_back(u' ');
        blank = false;
        // A surrogate pair stays whole; a lone surrogate could not be written as UTF-8.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            out.push_back(c);
            out.push_back(name[++i]);
            continue;
        }
        out.push_back(isSurrogate(c) ? u'\uFFFD' : c);
    }
    return out;
}

std::string encodeLatin1(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

bool fitsLatin1(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

// The first line end of a list, to write new lines alike; LF for a list without one.
std::u16string_view lineEndOf(std::string_view bytes) {
    const std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos || bytes[at] == '\n') return u"\n";
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? u"\r\n" : u"\r";
}

}  // namespace

std::optional<std::u16string> listCode(Rgb colour) {
    const std::u16string code = twoDigits(colour.red) + twoDigits(colour.green) + twoDigits(colour.blue);
    const bool exact =
        palette::hexCodeToColour(code) == palette::packRgb(colour.red, colour.green, colour.blue) &&
        palette::codeText(code, palette::DisplayFormat::FormatRgb) ==
            u"RGB(" + threeDecimals(colour.red) + u", " + threeDecimals(colour.green) + u", " + threeDecimals(colour.blue) + u")" &&
        palette::codeText(code, palette::DisplayFormat::FormatBgrHex) ==
            u"$" + twoDigits(colour.blue) + twoDigits(colour.green) + twoDigits(colour.red) &&
        palette::codeText(code, palette::DisplayFormat::FormatHtmlHex) == code;
    if (!exact) return std::nullopt;
    return code;
}

std::u16string safeName(std::u16string_view name, std::u16string_view fallback) {
    std::u16string out = cleaned(name);
    if (out.empty()) out = cleaned(fallback);
    if (out.empty()) out = u"Imported palette";
    return out;
}

Conversion toListPalettes(std::span<const SourcePalette> palettes, std::u16string_view fallbackName) {
    Conversion out;
    for (const SourcePalette& source : palettes) {
        const std::size_t count = source.colours.size();
        if (count == 0) continue;
        const std::u16string name = safeName(source.name, fallbackName);
        const std::size_t parts = (count + coloursPerPalette - 1) / coloursPerPalette;
        for (std::size_t part = 0; part < parts; ++part) {
            ListPalette palette;
            palette.name = parts == 1 ? name : name + u" (" + decimal(part + 1) + u" of " + decimal(parts) + u")";
            for (std::size_t i = 0; i < coloursPerPalette; ++i) {
                // Short of five: the last colour again.
                const Rgb colour = source.colours[std::min(part * coloursPerPalette + i, count - 1)];
                const auto code = listCode(colour);
                if (!code) {
                    out.error = "the colour " + encodeUtf8(twoDigits(colour.red) + twoDigits(colour.green) + twoDigits(colour.blue)) +
                                " would not show exactly";
                    return out;
                }
                if (i > 0) palette.hexString += u',';
                palette.hexString += *code;
            }
            out.palettes.push_back(std::move(palette));
        }
    }
    return out;
}

std::u16string paletteLines(std::span<const ListPalette> palettes, std::uint64_t first, std::u16string_view lineEnd) {
    std::u16string text;
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        if (i > 0) text += lineEnd;
        const std::u16string k = decimal(first + i);
        text += u"Name" + k + u" = " + palettes[i].name;
        text += lineEnd;
        text += u"HexString" + k + u" = " + palettes[i].hexString;
        text += lineEnd;
    }
    return text;
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string newListBytes(std::span<const ListPalette> palettes) {
    return std::string(palette::byteOrderMark) + encodeUtf8(paletteLines(palettes, 1, u"\n"));
}

palette::PaletteList readList(std::string_view bytes) {
    palette::ListFileReader reader;
    reader.openBytes(std::span<const char>(bytes.data(), bytes.size()));
    return reader.takePalettes();
}

AppendPlan planAppend(std::string_view list, std::span<const ListPalette> added) {
    AppendPlan plan;
    plan.before = readList(list);
    const std::uint64_t first = plan.before.size() + 1;
    const std::uint64_t last = first + added.size() - 1;
    // The viewer counts palettes in a signed 32-bit number.
    if (last > 0x7FFFFFFF) {
        plan.error = "the list cannot hold that many palettes";
        return plan;
    }
    plan.firstNumber = first;

    std::string bytes(list);
    bool utf8 = bytes.starts_with(palette::byteOrderMark);
    const bool allLatin1 = std::all_of(added.begin(), added.end(), [](const ListPalette& p) { return fitsLatin1(p.name); });
    if (!utf8 && !allLatin1) {
        // Every byte of a Latin-1 list is the character of the same code; as UTF-8 they all stay.
        bytes = std::string(palette::byteOrderMark) + encodeUtf8(palette::decodeLatin1(bytes));
        utf8 = plan.reencoded = true;
    }
    const std::size_t bodyStart = utf8 ? palette::byteOrderMark.size() : 0;
    const std::string_view body = std::string_view(bytes).substr(bodyStart);

    // Where the new lines go: before the first group line and before the first key numbered from
    // `first` to `last + 1`; otherwise at the end.
    std::size_t insertAt = bytes.size();
    bool laterKeysFollow = false;
    palette::forEachLine(body, /*atEnd=*/true, [&](std::string_view line) {
        const palette::ListLine cut = palette::cutLine(line);
        const std::size_t lineStart = bodyStart + static_cast<std::size_t>(line.data() - body.data());
        if (cut.kind == palette::LineKind::Group) {
            insertAt = std::min(insertAt, lineStart);
            return false;
        }
        if (cut.kind != palette::LineKind::Key) return true;
        const auto key = palette::classifyKey(cut.key);
        if (!key || key->number < first || key->number > last + 1) return true;
        insertAt = std::min(insertAt, lineStart);
        if (key->number == last + 1) laterKeysFollow = true;
        return true;
    });

    const std::u16string_view lineEnd = lineEndOf(body);
    std::u16string text = paletteLines(added, first, lineEnd);
    if (laterKeysFollow) {
        // Keeps what stood after the end of the list out of it.
        text += u"Name" + decimal(last + 1) + u" =" + std::u16string(lineEnd);
        text += u"HexString" + decimal(last + 1) + u" =" + std::u16string(lineEnd);
        plan.endsList = true;
    }
    plan.addedText = text;
    std::string prefix = bytes.substr(0, insertAt);
    const std::string suffix = bytes.substr(insertAt);
    if (prefix.size() > bodyStart && !palette::isLineEnd(prefix.back())) prefix += encodeLatin1(lineEnd);
    // An empty line before the new palettes, unless one is there already.
    std::size_t trailingEnds = 0;
    while (trailingEnds < prefix.size() - bodyStart && palette::isLineEnd(prefix[prefix.size() - 1 - trailingEnds])) ++trailingEnds;
    if (prefix.size() > bodyStart && trailingEnds <= lineEnd.size()) text = std::u16string(lineEnd) + text;
    if (!suffix.empty()) text += lineEnd;                                // and one before what follows them
    plan.bytes = prefix + (utf8 ? encodeUtf8(text) : encodeLatin1(text)) + suffix;

    plan.expected = plan.before;
    for (const ListPalette& palette : added) plan.expected.push_back({palette.name, palette.hexString});
    if (!(readList(plan.bytes) == plan.expected)) plan.error = "the list would not read as meant after adding";
    return plan;
}

}  // namespace importing
