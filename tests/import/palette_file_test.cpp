// SPDX-License-Identifier: MIT
#include "import/palette_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "tests/import/fixtures.h"

namespace {

using fixtures::AcoColour;
using fixtures::aseBlock;
using fixtures::aseColour;
using fixtures::aseFile;
using fixtures::aseName;
using fixtures::Bytes;
using importing::PaletteFormat;

struct Expected {
    std::u16string name;
    std::vector<std::string> codes;
};

struct ReadCase {
    const char* name;
    Bytes bytes;
    std::u16string extension;
    PaletteFormat format;
    std::vector<Expected> palettes;
};

void expectPalettes(const importing::ReadResult& read, const std::vector<Expected>& expected) {
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.palettes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.palettes[i].name, expected[i].name) << "palette " << i;
        EXPECT_EQ(fixtures::codes(read.palettes[i]), expected[i].codes) << "palette " << i;
    }
}

const std::vector<ReadCase>& readCases() {
    static const std::vector<ReadCase> cases = {
        // GIMP
        {"GimpNamedPalette",
         Bytes().text("GIMP Palette\nName: Herbst\nColumns: 4\n#\n255   0   0\tRot\n  0 128 255 Blau\n1 2 3\n"), u"gpl",
         PaletteFormat::Gimp, {{u"Herbst", {"FF0000", "0080FF", "010203"}}}},
        {"GimpWithoutNameTakesTheFileName", Bytes().text("GIMP Palette\r\n10 20 30\r\n"), u"gpl", PaletteFormat::Gimp,
         {{u"file", {"0A141E"}}}},
        {"GimpUtf8NameBeyondLatin1", Bytes().text("GIMP Palette\nName: \xD0\x9E\xD1\x81\xD0\xB5\xD0\xBD\xD1\x8C \xE2\x82\xAC\n0 0 0\n"),
         u"gpl", PaletteFormat::Gimp, {{u"Осень €", {"000000"}}}},
        {"GimpLatin1BytesReadAsLatin1", Bytes().text("GIMP Palette\nName: Caf\xE9\n0 0 0\n"), u"gpl", PaletteFormat::Gimp,
         {{u"Café", {"000000"}}}},
        // Adobe Swatch Exchange: each model, groups, loose colours
        {"AseEachModel",
         aseFile(4, {aseColour(u"r", "RGB ", {1.0f, 0.5f, 0.0f}), aseColour(u"c", "CMYK", {1.0f, 0.0f, 0.0f, 0.0f}),
                     aseColour(u"l", "LAB ", {0.5f, 0.0f, 0.0f}), aseColour(u"g", "Gray", {0.25f})}),
         u"ase", PaletteFormat::AdobeSwatchExchange, {{u"file", {"FF8000", "00FFFF", "777777", "404040"}}}},
        {"AseGroupsNamedAfterThemLooseColoursAfterTheFile",
         aseFile(6, {aseColour(u"loose", "RGB ", {0, 0, 0}), aseBlock(0xC001, aseName(u"Grün ☀")),
                     aseColour(u"a", "RGB ", {0, 1, 0}), aseBlock(0xC002, Bytes()), aseColour(u"b", "RGB ", {1, 1, 1}),
                     aseBlock(0xC001, aseName(u"Leer"))}),
         u"ase", PaletteFormat::AdobeSwatchExchange, {{u"file", {"000000", "FFFFFF"}}, {u"Grün ☀", {"00FF00"}}}},
        // Photoshop swatches
        {"AcoVersion1EachModel",
         fixtures::acoSection(1, {AcoColour{0, 0xFFFF, 0x8080, 0, 0, {}}, AcoColour{1, 0x5555, 0xFFFF, 0xFFFF, 0, {}},
                                  AcoColour{2, 0, 0xFFFF, 0xFFFF, 0xFFFF, {}}, AcoColour{7, 5000, 0, 0, 0, {}},
                                  AcoColour{8, 2500, 0, 0, 0, {}}, AcoColour{9, 10000, 10000, 10000, 5000, {}}}),
         // Grey 2500 is 25 % black ink: 0.75 * 255 = 191.25; wide CMYK 5000 is 50 % of black.
         u"aco", PaletteFormat::PhotoshopSwatches, {{u"file", {"FF8000", "00FF00", "00FFFF", "777777", "BFBFBF", "808080"}}}},
        {"AcoVersion2AfterVersion1IsWhatCounts",
         fixtures::acoSection(1, {AcoColour{0, 0, 0, 0, 0, {}}})
             .append(fixtures::acoSection(2, {AcoColour{0, 0xFFFF, 0xFFFF, 0xFFFF, 0, u"Weiß ✓"}})),
         u"aco", PaletteFormat::PhotoshopSwatches, {{u"file", {"FFFFFF"}}}},
        {"AcoVersion2Alone", fixtures::acoSection(2, {AcoColour{0, 0x1212, 0x3434, 0x5656, 0, u"x"}}), u"",
         PaletteFormat::PhotoshopSwatches, {{u"file", {"123456"}}}},
        {"AcoLabSignedChroma", fixtures::acoSection(1, {AcoColour{7, 10000, 0, 0, 0, {}}, AcoColour{7, 0, 0, 0, 0, {}}}),
         u"aco", PaletteFormat::PhotoshopSwatches, {{u"file", {"FFFFFF", "000000"}}}},
        // RIFF
        {"RiffPal", fixtures::riffPal({{1, 2, 3}, {255, 254, 253}}), u"pal", PaletteFormat::RiffPal,
         {{u"file", {"010203", "FFFEFD"}}}},
        // JASC
        {"Jasc", Bytes().text("JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255 255\r\n"), u"pal", PaletteFormat::Jasc,
         {{u"file", {"FF0000", "0000FF"}}}},
        // Paint.NET
        {"PaintNetAlphaDropped", Bytes().text("; paint.net Palette File\n; Colors: 2\nFFFF0000\n80336699\n"), u"txt",
         PaletteFormat::PaintNet, {{u"file", {"FF0000", "336699"}}}},
        // One code a line
        {"HexList", Bytes().text("ff0000\n#00Ff00\n\n0000ff"), u"hex", PaletteFormat::HexList,
         {{u"file", {"FF0000", "00FF00", "0000FF"}}}},
        // CSS
        {"CssEachNotationOnceInOrder",
         Bytes().text("#main, .a { color: #abc; background: rgb(255 0 0); }\n"
                      ":root{--brand:#11223344;--accent: rgba(0, 100%, 0, .5);--x:hsl(240deg 100% 50%)}\n"
                      "/* #ffffff in a comment */ p{border:1px solid #ABC; fill: hsla(0.5turn, 100%, 25%, 1)}\n"
                      "a { background: url(#fff) }\n"),
         u"css", PaletteFormat::Css, {{u"file", {"AABBCC", "FF0000", "112233", "00FF00", "0000FF", "008080"}}}},
        // LibreOffice
        {"LibreOfficeColourTable",
         Bytes().text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ooo:color-table xmlns:draw=\"x\">"
                      "<draw:color draw:name=\"Schwarz &amp; Weiß\" draw:color=\"#000000\"/>\n"
                      "<draw:color draw:color='#FFaa33' draw:name='b'/></ooo:color-table>\n"),
         u"soc", PaletteFormat::LibreOffice, {{u"file", {"000000", "FFAA33"}}}},
    };
    return cases;
}

TEST(PaletteFile, ReadsEachFormatAndEachColourModel) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        const auto result = importing::readPaletteBytes(c.bytes.span(), u"file", c.extension);
        ASSERT_EQ(result.format, c.format);
        expectPalettes(result.read, c.palettes);
    }
}

TEST(PaletteFile, TellsTheFormatByContentNotByExtension) {
    for (const ReadCase& c : readCases()) {
        if (c.format == PaletteFormat::Css) continue;  // plain declarations need ".css" to be told apart
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importing::detectFormat(c.bytes.span(), u"txt"), c.format);
    }
}

struct RefusalCase {
    const char* name;
    Bytes bytes;
    std::string because;  // a piece of the reason given
};

TEST(PaletteFile, RefusesTruncatedLyingAndUnknownFilesWithAReason) {
    const Bytes ase = aseFile(2, {aseColour(u"a", "RGB ", {1, 0, 0}), aseColour(u"b", "RGB ", {0, 1, 0})});
    const Bytes aco = fixtures::acoSection(1, {AcoColour{0, 1, 2, 3, 0, {}}, AcoColour{0, 1, 2, 3, 0, {}}});
    const Bytes riff = fixtures::riffPal({{1, 2, 3}, {4, 5, 6}});
    const RefusalCase cases[] = {
        {"Unknown", Bytes().text("hello world\n"), "not a palette file"},
        {"Empty", Bytes(), "not a palette file"},
        {"AseCutInTheHeader", ase.cut(10), "cut short"},
        {"AseCutInABlock", ase.cut(ase.size() - 3), "only"},
        {"AseMoreBlocksThanThere", aseFile(3, {aseColour(u"a", "RGB ", {1, 0, 0})}), "says 3 blocks"},
        {"AseBlockLengthBeyondTheEnd", aseFile(1, {Bytes().u16be(1).u32be(0xFFFFFFF0u)}), "says 4294967280 bytes"},
        {"AseNameLongerThanItsBlock", aseFile(1, {aseBlock(1, Bytes().u16be(0xFFFF).text("RGB "))}), "runs past"},
        {"AseUnknownModel", aseFile(1, {aseColour(u"a", "HSV ", {1, 0, 0})}), "\"HSV \""},
        {"AseNotANumber", aseFile(1, {aseColour(u"a", "RGB ", {1, std::numeric_limits<float>::quiet_NaN(), 0})}),
         "not a number"},
        {"AseNoColours", aseFile(1, {aseBlock(0xC001, aseName(u"g"))}), "no colours"},
        {"AseVersion2", Bytes().text("ASEF").u16be(2).u16be(0).u32be(0), "version 2"},
        {"AcoCountBeyondTheEnd", Bytes().u16be(1).u16be(60000).u16be(0), "says 60000 colours"},
        {"AcoCut", aco.cut(aco.size() - 1), "says 2 colours"},
        {"AcoNameLengthBeyondTheEnd",
         Bytes().u16be(2).u16be(1).u16be(0).u16be(0).u16be(0).u16be(0).u16be(0).u32be(0x7FFFFFFF).u16be(0),
         "more than the file holds"},
        {"AcoColourBook", fixtures::acoSection(1, {AcoColour{3, 1, 2, 3, 0, {}}}), "colour space 3"},
        {"AcoGarbageAfterVersion1", Bytes().append(aco).u16be(7).u16be(0), "neither the end nor a version 2"},
        {"AcoNoColours", Bytes().u16be(1).u16be(0), "no colours"},
        {"RiffCountBeyondItsChunk", Bytes().text("RIFF").u32le(16).text("PAL data").u32le(4).u16le(0x300).u16le(500),
         "says 500 colours"},
        {"RiffChunkBeyondTheEnd", Bytes().text("RIFF").u32le(12).text("PAL data").u32le(0x7FFFFFFF), "chunk says"},
        {"RiffSizeBeyondTheEnd", riff.cut(riff.size() - 2), "bytes of content"},
        {"RiffWithoutData", Bytes().text("RIFF").u32le(12).text("PAL ").text("junk").u32le(0), "no \"data\""},
        {"GimpValueAbove255", Bytes().text("GIMP Palette\n1 2 256\n"), "line 2 has a number above 255"},
        {"GimpBrokenLine", Bytes().text("GIMP Palette\n# c\n1 2\n"), "line 3 is not three numbers"},
        {"GimpNoColours", Bytes().text("GIMP Palette\nName: x\n"), "no colours"},
        {"JascFewerLinesThanItsCount", Bytes().text("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), "says 3 colours, but holds only 2"},
        {"JascBadCount", Bytes().text("JASC-PAL\n0100\n-1\n"), "count"},
        {"SocColourWithoutCode", Bytes().text("<ooo:color-table><draw:color draw:name=\"a\"/></ooo:color-table>"),
         "colour 1 has no draw:color"},
        {"CssWithoutColours", Bytes().text("p { margin: 0 }"), "not a palette file"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = importing::readPaletteBytes(c.bytes.span(), u"file", u"");
        EXPECT_FALSE(result.read.ok());
        EXPECT_TRUE(result.read.palettes.empty());
        EXPECT_NE(result.read.error.find(c.because), std::string::npos) << result.read.error;
    }
}

TEST(PaletteFile, ReadsEveryCutOfABinaryFileWithoutFault) {
    // Every prefix of a good file is refused (its counts and sizes say more than is there) or, for
    // swatches that end after their version 1 section, read; never read past: ASan watches the bytes.
    struct Whole {
        Bytes file;
        bool everyCutRefused;
    };
    const Whole files[] = {
        {aseFile(3, {aseBlock(0xC001, aseName(u"g")), aseColour(u"a", "CMYK", {0, 0, 0, 1}), aseBlock(0xC002, Bytes())}), true},
        {fixtures::acoSection(1, {AcoColour{0, 1, 2, 3, 0, {}}}).append(fixtures::acoSection(2, {AcoColour{0, 1, 2, 3, 0, u"n"}})),
         false},
        {fixtures::riffPal({{1, 2, 3}}), true},
    };
    for (const Whole& whole : files) {
        EXPECT_TRUE(importing::readPaletteBytes(whole.file.span(), u"f", u"").read.ok());
        for (std::size_t n = 0; n < whole.file.size(); ++n) {
            const Bytes cut = whole.file.cut(n);
            const std::vector<unsigned char> exact(cut.span().begin(), cut.span().end());  // no slack after the end
            const auto result = importing::readPaletteBytes(exact, u"f", u"");
            if (whole.everyCutRefused) {
                EXPECT_FALSE(result.read.ok()) << n;
            }
        }
    }
}

// A byte source that hands out `bytes` a few at a time and can fail after some of them.
struct TrickleSource {
    std::string bytes;
    std::size_t failAfter = std::string::npos;
    std::size_t at = 0;
    std::optional<std::size_t> read(std::span<char> into) {
        if (at >= failAfter) return std::nullopt;
        const std::size_t n = std::min({into.size(), bytes.size() - at, std::size_t{3}});
        std::copy_n(bytes.data() + at, n, into.data());
        at += n;
        return n;
    }
};

TEST(PaletteFile, CollectsBytesFromAByteSourceUpToItsCap) {
    struct Case {
        const char* name;
        TrickleSource source;
        std::size_t cap;
        std::optional<std::string> expected;
    };
    const std::string gimp = "GIMP Palette\n1 2 3\n";
    const Case cases[] = {
        {"WholeInSmallPieces", {gimp}, 100, gimp},
        {"ExactlyAtTheCap", {gimp}, gimp.size(), gimp},
        {"OneByteOverTheCap", {gimp}, gimp.size() - 1, std::nullopt},
        {"ReadingFailsPartWay", {gimp, 9}, 100, std::nullopt},
        {"Empty", {""}, 100, std::string()},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = importing::collectBytes(c.source, c.cap);
        ASSERT_EQ(bytes.has_value(), c.expected.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.expected);
        }
    }
}

TEST(PaletteFile, DecodesUtf16NamesWithLoneSurrogatesReplaced) {
    const Bytes bytes = Bytes().u16be(0xD83D).u16be(0xDE00).u16be(0xD800).u16be(u'a').u16be(0xDC00).u16be(0);
    EXPECT_EQ(importing::decodeUtf16Be(bytes.span()), u"😀\uFFFDa\uFFFD");
}

}  // namespace
