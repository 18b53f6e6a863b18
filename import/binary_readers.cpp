// SPDX-License-Identifier: MIT
#include "import/binary_readers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace importing {
namespace {

std::string str(std::uint64_t n) { return std::to_string(n); }

std::optional<double> floatBe(ByteCursor& cursor) {
    const auto bits = cursor.u32be();
    if (!bits) return std::nullopt;
    return static_cast<double>(std::bit_cast<float>(*bits));
}

// The palettes of a file in the order they first appear; colours outside any group gather in one.
class PaletteCollector {
public:
    explicit PaletteCollector(std::u16string_view fallbackName) : fallbackName_(fallbackName) {}

    void startGroup(std::u16string name) {
        palettes_.push_back({std::move(name), {}});
        group_ = palettes_.size() - 1;
    }
    void endGroup() { group_.reset(); }
    void add(Rgb colour) {
        if (!group_ && !loose_) {
            palettes_.push_back({std::u16string(fallbackName_), {}});
            loose_ = palettes_.size() - 1;
        }
        palettes_[group_ ? *group_ : *loose_].colours.push_back(colour);
    }

    // The palettes that hold colours; an empty group is left out.
    ReadResult result() && {
        ReadResult out;
        for (auto& palette : palettes_)
            if (!palette.colours.empty()) out.palettes.push_back(std::move(palette));
        if (out.palettes.empty()) out.error = "it holds no colours";
        return out;
    }

private:
    std::u16string_view fallbackName_;
    std::vector<SourcePalette> palettes_;
    std::optional<std::size_t> group_, loose_;
};

// One ASE name: a count of UTF-16 units (its terminating zero included), then the units.
std::optional<std::u16string> aseName(ByteCursor& block) {
    const auto units = block.u16be();
    if (!units) return std::nullopt;
    const auto bytes = block.take(std::size_t{*units} * 2);
    if (!bytes) return std::nullopt;
    return decodeUtf16Be(*bytes);
}

// The colour of one ASE colour block after its name; an empty string when it reads.
std::string aseColour(ByteCursor& block, Rgb& colour) {
    const auto model = block.take(4);
    if (!model) return "is cut short";
    const std::string_view tag(reinterpret_cast<const char*>(model->data()), 4);
    struct Model {
        std::string_view tag;
        int values;
    };
    static constexpr Model models[] = {{"RGB ", 3}, {"CMYK", 4}, {"LAB ", 3}, {"Gray", 1}};
    const Model* known = nullptr;
    for (const Model& m : models)
        if (m.tag == tag) known = &m;
    if (!known) return "has the colour model \"" + std::string(tag) + "\", which is not RGB, CMYK, Lab or grey";
    double v[4] = {};
    for (int i = 0; i < known->values; ++i) {
        const auto value = floatBe(block);
        if (!value) return "is cut short";
        if (!std::isfinite(*value)) return "has a value that is not a number";
        v[i] = *value;
    }
    switch (known - models) {
        case 0: colour = rgbFromUnits(v[0], v[1], v[2]); break;
        case 1: colour = cmykToRgb(v[0], v[1], v[2], v[3]); break;
        case 2: colour = labD50ToRgb(v[0] * 100, v[1], v[2]); break;  // L* is stored as 0 to 1
        default: colour = greyToRgb(v[0]); break;
    }
    return {};
}

// One Photoshop colour: a colour space and four 16-bit values.
std::string acoColour(std::uint16_t space, const std::uint16_t (&v)[4], Rgb& colour) {
    constexpr double full = 65535;
    switch (space) {
        case 0: colour = rgbFromUnits(v[0] / full, v[1] / full, v[2] / full); return {};
        case 1: colour = hsbToRgb(v[0] / full * 360, v[1] / full, v[2] / full); return {};
        // 0 is full ink, 65535 none.
        case 2: colour = cmykToRgb(1 - v[0] / full, 1 - v[1] / full, 1 - v[2] / full, 1 - v[3] / full); return {};
        case 7: {
            // L* in hundredths; a* and b* signed, in hundredths.
            const auto signedValue = [](std::uint16_t u) { return static_cast<double>(static_cast<std::int16_t>(u)); };
            colour = labD50ToRgb(v[0] / 100.0, signedValue(v[1]) / 100, signedValue(v[2]) / 100);
            return {};
        }
        // Grey is black ink in hundredths of a per cent, 0 white, as Photoshop's picker shows it.
        case 8: colour = greyToRgb(1 - v[0] / 10000.0); return {};
        // Inks in hundredths of a per cent, 10000 none, the other way round like space 2.
        case 9: colour = cmykToRgb(1 - v[0] / 10000.0, 1 - v[1] / 10000.0, 1 - v[2] / 10000.0, 1 - v[3] / 10000.0); return {};
        default:
            return "is in colour space " + str(space) +
                   ", a colour book's, which stores no colour values that could be converted";
    }
}

// One section of a Photoshop swatch file: its colours, after its version and count.
std::string acoSection(ByteCursor& cursor, int version, std::vector<Rgb>& colours) {
    const auto count = cursor.u16be();
    if (!count) return "it is cut short in its header";
    const std::size_t entrySize = version == 1 ? 10 : 14;  // version 2 adds at least a name's length
    if (cursor.left() / entrySize < *count)
        return "its version " + str(version) + " section says " + str(*count) + " colours, more than its " +
               str(cursor.left()) + " remaining bytes can hold";
    colours.reserve(*count);
    for (std::size_t i = 1; i <= *count; ++i) {
        const auto space = cursor.u16be();
        std::uint16_t v[4] = {};
        for (auto& value : v) {
            const auto read = cursor.u16be();
            if (!read) return "colour " + str(i) + " is cut short";
            value = *read;
        }
        if (!space) return "colour " + str(i) + " is cut short";
        if (version == 2) {
            const auto units = cursor.u32be();
            if (!units) return "colour " + str(i) + " is cut short";
            if (cursor.left() / 2 < *units)
                return "the name of colour " + str(i) + " says " + str(*units) + " characters, more than the file holds";
            cursor.take(std::size_t{*units} * 2);
        }
        Rgb colour;
        if (auto why = acoColour(*space, v, colour); !why.empty()) return "colour " + str(i) + " " + why;
        colours.push_back(colour);
    }
    return {};
}

}  // namespace

std::u16string decodeUtf16Be(std::span<const unsigned char> bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            text[i] = u'\uFFFD';
        }
    }
    return text;
}

ReadResult readAse(std::span<const unsigned char> bytes, std::u16string_view fallbackName) {
    ByteCursor cursor(bytes);
    const auto magic = cursor.take(4);
    if (!magic || std::string_view(reinterpret_cast<const char*>(magic->data()), 4) != "ASEF")
        return ReadResult::failed("it does not begin with \"ASEF\"");
    const auto major = cursor.u16be(), minor = cursor.u16be();
    const auto blocks = cursor.u32be();
    if (!major || !minor || !blocks) return ReadResult::failed("it is cut short in its header");
    if (*major != 1) return ReadResult::failed("it is of version " + str(*major) + ", and only version 1 is known");
    PaletteCollector collector(fallbackName);
    for (std::uint64_t i = 1; i <= *blocks; ++i) {
        const auto type = cursor.u16be();
        const auto length = cursor.u32be();
        if (!type || !length)
            return ReadResult::failed("it says " + str(*blocks) + " blocks, but ends after " + str(i - 1));
        const auto body = cursor.take(*length);
        if (!body)
            return ReadResult::failed("block " + str(i) + " says " + str(*length) + " bytes, but only " +
                                      str(cursor.left()) + " follow");
        ByteCursor block(*body);
        switch (*type) {
            case 0xC001: {
                auto name = aseName(block);
                if (!name) return ReadResult::failed("the name of group block " + str(i) + " runs past its block");
                collector.startGroup(std::move(*name));
                break;
            }
            case 0xC002: collector.endGroup(); break;
            case 0x0001: {
                if (!aseName(block)) return ReadResult::failed("the name of colour block " + str(i) + " runs past its block");
                Rgb colour;
                if (auto why = aseColour(block, colour); !why.empty())
                    return ReadResult::failed("colour block " + str(i) + " " + why);
                collector.add(colour);
                break;
            }
            default: break;  // blocks of other kinds carry nothing to import
        }
    }
    return std::move(collector).result();
}

ReadResult readAco(std::span<const unsigned char> bytes, std::u16string_view fallbackName) {
    ByteCursor cursor(bytes);
    const auto version = cursor.u16be();
    if (!version || (*version != 1 && *version != 2)) return ReadResult::failed("it is not of version 1 or 2");
    std::vector<Rgb> colours;
    if (auto why = acoSection(cursor, *version, colours); !why.empty()) return ReadResult::failed(why);
    // Version 1 may be followed by the same colours again with names, which is then what counts.
    if (*version == 1 && cursor.has(4)) {
        const auto next = cursor.u16be();
        if (next != 2) return ReadResult::failed("after its colours comes neither the end nor a version 2 section");
        colours.clear();
        if (auto why = acoSection(cursor, 2, colours); !why.empty()) return ReadResult::failed(why);
    }
    if (colours.empty()) return ReadResult::failed("it holds no colours");
    return {{SourcePalette{std::u16string(fallbackName), std::move(colours)}}, {}};
}

ReadResult readRiffPal(std::span<const unsigned char> bytes, std::u16string_view fallbackName) {
    ByteCursor cursor(bytes);
    const auto riff = cursor.take(4);
    const auto size = cursor.u32le();
    const auto form = cursor.take(4);
    if (!riff || !size || !form || std::string_view(reinterpret_cast<const char*>(riff->data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(form->data()), 4) != "PAL ")
        return ReadResult::failed("it does not begin with \"RIFF\" and \"PAL \"");
    if (*size < 4 || *size - 4 > cursor.left())
        return ReadResult::failed("it says " + str(*size) + " bytes of content, but only " + str(cursor.left() + 4) + " follow");
    ByteCursor chunks(*cursor.take(*size - 4));
    while (chunks.has(8)) {
        const auto id = chunks.take(4);
        const auto length = chunks.u32le();
        const auto body = chunks.take(*length);
        const std::string_view name(reinterpret_cast<const char*>(id->data()), 4);
        if (!body)
            return ReadResult::failed("its \"" + std::string(name) + "\" chunk says " + str(*length) + " bytes, but only " +
                                      str(chunks.left()) + " follow");
        if (*length % 2 == 1) chunks.take(1);  // chunks start on even offsets
        if (name != "data") continue;
        ByteCursor data(*body);
        const auto palVersion = data.u16le();
        const auto count = data.u16le();
        if (!palVersion || !count) return ReadResult::failed("its \"data\" chunk is cut short");
        if (data.left() / 4 < *count)
            return ReadResult::failed("it says " + str(*count) + " colours, but its \"data\" chunk holds only " +
                                      str(data.left() / 4));
        if (*count == 0) return ReadResult::failed("it holds no colours");
        SourcePalette palette{std::u16string(fallbackName), {}};
        palette.colours.reserve(*count);
        for (std::size_t i = 0; i < *count; ++i) {
            const auto entry = *data.take(4);  // red, green, blue, flags
            palette.colours.push_back({entry[0], entry[1], entry[2]});
        }
        return {{std::move(palette)}, {}};
    }
    return ReadResult::failed("it has no \"data\" chunk");
}

}  // namespace importing
