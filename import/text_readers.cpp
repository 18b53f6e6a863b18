// SPDX-License-Identifier: MIT
#include "import/text_readers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "palette/list_lines.h"
#include "palette/text_arena.h"

namespace importing {
namespace {

std::string str(std::uint64_t n) { return std::to_string(n); }

constexpr bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == u'\r' || c == u'\n'; }
constexpr bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr int hexValue(char16_t c) {
    return isDigit(c) ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}
constexpr bool isNameChar(char16_t c) { return hexValue(c) >= 0 || (c >= u'g' && c <= u'z') || (c >= u'G' && c <= u'Z') || c == u'_' || c == u'-' || c >= 0x80; }
constexpr char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(s[i]) != asciiLower(prefix[i])) return false;
    return true;
}

bool allHex(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return hexValue(c) >= 0; });
}

std::uint8_t hexByte(std::u16string_view twoDigits) {
    return static_cast<std::uint8_t>(hexValue(twoDigits[0]) * 16 + hexValue(twoDigits[1]));
}

// Calls onLine(number, line) for each line, CR LF, LF and CR all ending one; stops when it returns false.
template <typename OnLine>
void forEachTextLine(std::u16string_view text, OnLine&& onLine) {
    std::size_t number = 1, start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        if (!onLine(number, text.substr(start, end - start))) return;
        if (end == text.size()) return;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        ++number;
    }
}

// A decimal number as CSS and these formats write it (sign, digits, fraction, exponent), read from
// the front of `s`, which is advanced past it. Never consults a locale.
std::optional<double> takeNumber(std::u16string_view& s) {
    std::size_t i = 0;
    double sign = 1;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) sign = s[i++] == u'-' ? -1 : 1;
    double value = 0;
    bool digits = false;
    for (; i < s.size() && isDigit(s[i]); ++i, digits = true) value = value * 10 + (s[i] - u'0');
    if (i < s.size() && s[i] == u'.') {
        double scale = 0.1;
        for (++i; i < s.size() && isDigit(s[i]); ++i, digits = true, scale /= 10) value += (s[i] - u'0') * scale;
    }
    if (!digits) return std::nullopt;
    if (i + 1 < s.size() && (s[i] == u'e' || s[i] == u'E') &&
        (isDigit(s[i + 1]) || ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < s.size() && isDigit(s[i + 2])))) {
        ++i;
        int exponentSign = 1, exponent = 0;
        if (s[i] == u'+' || s[i] == u'-') exponentSign = s[i++] == u'-' ? -1 : 1;
        for (; i < s.size() && isDigit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - u'0'), 1000);
        value *= std::pow(10.0, exponentSign * exponent);
    }
    s.remove_prefix(i);
    return sign * value;
}

// Red, green and blue as whole numbers of 0 to 255 separated by blanks; what follows is returned
// in `rest`. An empty string when they read, else why not.
std::string takeByteTriple(std::u16string_view line, Rgb& colour, std::u16string_view* rest = nullptr) {
    int v[3] = {};
    for (int& component : v) {
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        std::size_t n = 0;
        long value = 0;
        while (n < line.size() && isDigit(line[n]) && value <= 255) value = value * 10 + (line[n++] - u'0');
        if (n == 0) return "is not three numbers of red, green and blue";
        if (n < line.size() && !isSpace(line[n]) && !isDigit(line[n])) return "is not three numbers of red, green and blue";
        if (value > 255 || (n < line.size() && isDigit(line[n]))) return "has a number above 255";
        component = static_cast<int>(value);
        line.remove_prefix(n);
    }
    colour = {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2])};
    if (rest) *rest = line;
    return {};
}

ReadResult onePalette(std::u16string name, std::vector<Rgb> colours) {
    if (colours.empty()) return ReadResult::failed("it holds no colours");
    return {{SourcePalette{std::move(name), std::move(colours)}}, {}};
}

// A CSS function's arguments: numbers with their unit ("%", "deg", ...), separated by commas,
// blanks or "/"; "none" counts as 0.
struct CssArgument {
    double value;
    std::u16string_view unit;
};

std::optional<std::vector<CssArgument>> cssArguments(std::u16string_view inside) {
    std::vector<CssArgument> arguments;
    while (true) {
        while (!inside.empty() && (isSpace(inside.front()) || inside.front() == u',' || inside.front() == u'/'))
            inside.remove_prefix(1);
        if (inside.empty()) return arguments;
        if (startsWithNoCase(inside, u"none")) {
            arguments.push_back({0, {}});
            inside.remove_prefix(4);
            continue;
        }
        const auto number = takeNumber(inside);
        if (!number) return std::nullopt;
        std::size_t unit = 0;
        while (unit < inside.size() && (inside[unit] == u'%' || (asciiLower(inside[unit]) >= u'a' && asciiLower(inside[unit]) <= u'z')))
            ++unit;
        arguments.push_back({*number, inside.substr(0, unit)});
        inside.remove_prefix(unit);
        if (arguments.size() > 4) return std::nullopt;
    }
}

double cssDegrees(const CssArgument& hue) {
    const std::u16string unit(hue.unit);
    if (unit == u"rad") return hue.value * 180 / 3.14159265358979323846;
    if (unit == u"grad") return hue.value * 0.9;
    if (unit == u"turn") return hue.value * 360;
    return hue.value;
}

// The colour a CSS function gives, or nullopt for arguments it cannot take.
std::optional<Rgb> cssFunctionColour(std::u16string_view function, std::u16string_view inside) {
    const auto arguments = cssArguments(inside);
    if (!arguments || arguments->size() < 3) return std::nullopt;
    const auto& a = *arguments;
    if (function.starts_with(u"rgb")) {
        const auto unit = [](const CssArgument& c) { return c.unit == u"%" ? c.value / 100 : c.value / 255; };
        return rgbFromUnits(unit(a[0]), unit(a[1]), unit(a[2]));
    }
    return hslToRgb(cssDegrees(a[0]), a[1].value / 100, a[2].value / 100);
}

// The colours of one declaration value, added to `colours` unless already there.
void cssValueColours(std::u16string_view value, std::vector<Rgb>& colours) {
    const auto add = [&](Rgb colour) {
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0 && isNameChar(value[i - 1])) continue;  // only at the start of a word
        if (startsWithNoCase(value.substr(i), u"url(")) {  // a fragment of an address is not a colour
            const std::size_t close = value.find(u')', i);
            if (close == std::u16string_view::npos) return;
            i = close;
            continue;
        }
        if (value[i] == u'#') {
            std::size_t end = i + 1;
            while (end < value.size() && isNameChar(value[end])) ++end;
            const std::u16string_view digits = value.substr(i + 1, end - i - 1);
            if (!allHex(digits)) continue;
            if (digits.size() == 3 || digits.size() == 4) {
                const auto twice = [&](std::size_t k) { return static_cast<std::uint8_t>(hexValue(digits[k]) * 17); };
                add({twice(0), twice(1), twice(2)});
            } else if (digits.size() == 6 || digits.size() == 8) {
                add({hexByte(digits.substr(0, 2)), hexByte(digits.substr(2, 2)), hexByte(digits.substr(4, 2))});
            }
            i = end - 1;
            continue;
        }
        for (std::u16string_view function : {u"rgba(", u"rgb(", u"hsla(", u"hsl("}) {
            if (!startsWithNoCase(value.substr(i), function)) continue;
            const std::size_t open = i + function.size();
            const std::size_t close = value.find(u')', open);
            if (close == std::u16string_view::npos) return;  // nothing further can close either
            std::u16string lower(function);
            if (const auto colour = cssFunctionColour(lower, value.substr(open, close - open))) add(*colour);
            i = close;
            break;
        }
    }
}

}  // namespace

std::u16string decodePaletteText(std::span<const unsigned char> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(palette::byteOrderMark)) return palette::decodeUtf8(text.substr(palette::byteOrderMark.size()));
    const std::u16string utf8 = palette::decodeUtf8(text);
    // A replacement character that the bytes do not spell themselves marks bytes that are not UTF-8.
    const auto replaced = std::count(utf8.begin(), utf8.end(), u'\uFFFD');
    std::size_t spelled = 0;
    for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = text.find("\xEF\xBF\xBD", at + 3)) ++spelled;
    return static_cast<std::size_t>(replaced) == spelled ? utf8 : palette::decodeLatin1(text);
}

ReadResult readGimp(std::u16string_view text, std::u16string_view fallbackName) {
    std::u16string name(fallbackName);
    std::vector<Rgb> colours;
    std::string error;
    forEachTextLine(text, [&](std::size_t number, std::u16string_view line) {
        const std::u16string_view trimmed = trim(line);
        if (number == 1) {
            if (trimmed != u"GIMP Palette") error = "it does not begin with \"GIMP Palette\"";
            return error.empty();
        }
        if (trimmed.empty() || trimmed.front() == u'#') return true;
        if (startsWithNoCase(trimmed, u"Name:")) {
            name = trim(trimmed.substr(5));
            return true;
        }
        if (startsWithNoCase(trimmed, u"Columns:")) return true;
        Rgb colour;
        if (auto why = takeByteTriple(trimmed, colour); !why.empty()) {
            error = "line " + str(number) + " " + why;
            return false;
        }
        colours.push_back(colour);
        return true;
    });
    if (!error.empty()) return ReadResult::failed(error);
    return onePalette(std::move(name), std::move(colours));
}

ReadResult readJasc(std::u16string_view text, std::u16string_view fallbackName) {
    std::vector<Rgb> colours;
    std::string error;
    std::size_t count = 0;
    forEachTextLine(text, [&](std::size_t number, std::u16string_view line) {
        const std::u16string_view trimmed = trim(line);
        if (number == 1) {
            if (trimmed != u"JASC-PAL") error = "it does not begin with \"JASC-PAL\"";
        } else if (number == 3) {
            std::u16string_view digits = trimmed;
            const auto n = takeNumber(digits);
            if (!n || !digits.empty() || *n < 1 || *n != std::floor(*n) || *n > 1e9) error = "line 3 is not a count of colours";
            else count = static_cast<std::size_t>(*n);
        } else if (number > 3 && colours.size() < count && !trimmed.empty()) {
            Rgb colour;
            if (auto why = takeByteTriple(trimmed, colour); !why.empty()) error = "line " + str(number) + " " + why;
            else colours.push_back(colour);
        }
        return error.empty() && (number <= 3 || colours.size() < count);
    });
    if (!error.empty()) return ReadResult::failed(error);
    if (count == 0) return ReadResult::failed("it ends before its count of colours");
    if (colours.size() < count)
        return ReadResult::failed("it says " + str(count) + " colours, but holds only " + str(colours.size()));
    return onePalette(std::u16string(fallbackName), std::move(colours));
}

ReadResult readPaintNet(std::u16string_view text, std::u16string_view fallbackName) {
    std::vector<Rgb> colours;
    std::string error;
    forEachTextLine(text, [&](std::size_t number, std::u16string_view line) {
        const std::u16string_view code = trim(line);
        if (code.empty() || code.front() == u';') return true;
        if (code.size() != 8 || !allHex(code)) {
            error = "line " + str(number) + " is not a code of eight hexadecimal digits";
            return false;
        }
        colours.push_back({hexByte(code.substr(2, 2)), hexByte(code.substr(4, 2)), hexByte(code.substr(6, 2))});
        return true;
    });
    if (!error.empty()) return ReadResult::failed(error);
    return onePalette(std::u16string(fallbackName), std::move(colours));
}

ReadResult readHexList(std::u16string_view text, std::u16string_view fallbackName) {
    std::vector<Rgb> colours;
    std::string error;
    forEachTextLine(text, [&](std::size_t number, std::u16string_view line) {
        std::u16string_view code = trim(line);
        if (code.empty()) return true;
        if (code.front() == u'#') code.remove_prefix(1);
        if (code.size() != 6 || !allHex(code)) {
            error = "line " + str(number) + " is not a code of six hexadecimal digits";
            return false;
        }
        colours.push_back({hexByte(code.substr(0, 2)), hexByte(code.substr(2, 2)), hexByte(code.substr(4, 2))});
        return true;
    });
    if (!error.empty()) return ReadResult::failed(error);
    return onePalette(std::u16string(fallbackName), std::move(colours));
}

ReadResult readCss(std::u16string_view text, std::u16string_view fallbackName) {
    std::vector<Rgb> colours;
    std::size_t segment = 0;  // where the text since the last "{", "}" or ";" starts
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i + 1 < text.size() && text[i] == u'/' && text[i + 1] == u'*') {
            const std::size_t end = text.find(u"*/", i + 2);
            // A comment inside a declaration is cut out of it by ending the declaration there.
            const std::u16string_view before = text.substr(segment, i - segment);
            if (const auto colon = before.find(u':'); colon != std::u16string_view::npos) cssValueColours(before.substr(colon + 1), colours);
            i = end == std::u16string_view::npos ? text.size() : end + 1;
            segment = i + 1;
            continue;
        }
        const char16_t c = i < text.size() ? text[i] : u';';
        if (c == u'{') {
            segment = i + 1;  // a selector or an at-rule's prelude: no colours there
        } else if (c == u';' || c == u'}') {
            const std::u16string_view declaration = text.substr(segment, i - segment);
            if (const auto colon = declaration.find(u':'); colon != std::u16string_view::npos)
                cssValueColours(declaration.substr(colon + 1), colours);
            segment = i + 1;
        }
    }
    return onePalette(std::u16string(fallbackName), std::move(colours));
}

ReadResult readSoc(std::u16string_view text, std::u16string_view fallbackName) {
    std::vector<Rgb> colours;
    constexpr std::u16string_view element = u"<draw:color";
    std::size_t count = 0;
    for (std::size_t at = text.find(element); at != std::u16string_view::npos; at = text.find(element, at + 1)) {
        const std::size_t after = at + element.size();
        if (after >= text.size() || !(isSpace(text[after]) || text[after] == u'/' || text[after] == u'>')) continue;
        ++count;
        const std::size_t end = text.find(u'>', after);
        std::u16string_view attributes = text.substr(after, end == std::u16string_view::npos ? std::u16string_view::npos : end - after);
        std::optional<Rgb> colour;
        // Attributes: name="value" or name='value'.
        while (true) {
            attributes = trim(attributes);
            const std::size_t equals = attributes.find(u'=');
            if (equals == std::u16string_view::npos) break;
            const std::u16string_view name = trim(attributes.substr(0, equals));
            std::u16string_view rest = trim(attributes.substr(equals + 1));
            if (rest.empty() || (rest.front() != u'"' && rest.front() != u'\'')) break;
            const std::size_t close = rest.find(rest.front(), 1);
            if (close == std::u16string_view::npos) break;
            std::u16string_view value = trim(rest.substr(1, close - 1));
            if (name == u"draw:color" && value.size() == 7 && value.front() == u'#' && allHex(value.substr(1))) {
                value.remove_prefix(1);
                colour = Rgb{hexByte(value.substr(0, 2)), hexByte(value.substr(2, 2)), hexByte(value.substr(4, 2))};
            }
            attributes = rest.substr(close + 1);
        }
        if (!colour) return ReadResult::failed("colour " + str(count) + " has no draw:color code of six hexadecimal digits");
        colours.push_back(*colour);
    }
    return onePalette(std::u16string(fallbackName), std::move(colours));
}

bool looksLikePaintNet(std::u16string_view text) {
    bool sawCode = false, fits = true;
    forEachTextLine(text, [&](std::size_t, std::u16string_view line) {
        const std::u16string_view code = trim(line);
        if (code.empty() || code.front() == u';') return true;
        fits = code.size() == 8 && allHex(code);
        sawCode = true;
        return fits;
    });
    return fits && sawCode;
}

bool looksLikeHexList(std::u16string_view text) {
    bool sawCode = false, fits = true;
    forEachTextLine(text, [&](std::size_t, std::u16string_view line) {
        std::u16string_view code = trim(line);
        if (code.empty()) return true;
        if (code.front() == u'#') code.remove_prefix(1);
        fits = code.size() == 6 && allHex(code);
        sawCode = true;
        return fits;
    });
    return fits && sawCode;
}

}  // namespace importing
