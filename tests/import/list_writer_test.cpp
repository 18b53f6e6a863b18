// SPDX-License-Identifier: MIT
#include "import/list_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using importing::ListPalette;
using importing::Rgb;

std::u16string widened(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

TEST(ListWriter, EveryCodeShowsItsColourExactlyInAllThreeFormats) {
    for (int v = 0; v < 256; ++v) {
        const Rgb colour{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 3)};
        char expected[8];
        std::snprintf(expected, sizeof expected, "%02X%02X%02X", colour.red, colour.green, colour.blue);
        const auto code = importing::listCode(colour);
        ASSERT_TRUE(code) << v;
        EXPECT_EQ(*code, widened(expected));
    }
}

struct NameCase {
    const char* name;
    std::u16string_view raw, fallback, expected;
};

TEST(ListWriter, MakesNamesSafeForTheList) {
    const NameCase cases[] = {
        {"Plain", u"Autumn", u"f", u"Autumn"},
        {"LineBreaksBecomeOneBlank", u"Autumn\r\nLeaves", u"f", u"Autumn Leaves"},
        {"ControlsAndBlanksAtTheEndsGo", u"\t Autumn\x01\x7F  x\t ", u"f", u"Autumn x"},
        {"C1ControlsAndSeparators", u"a\u0085b\u2028c\u2029d", u"f", u"a b c d"},
        {"EmptyTakesTheFallback", u"", u"file", u"file"},
        {"BlanksOnlyTakeTheFallback", u" \t\r\n", u"file", u"file"},
        {"NeitherGivesAName", u"\n", u"\t", u"Imported palette"},
        {"LoneSurrogateReplaced", u"a\xD800z", u"f", u"a\uFFFDz"},
        {"PairKept", u"\U0001F600", u"f", u"\U0001F600"},
        {"ListSyntaxInsideIsHarmless", u"; a = b [c]", u"f", u"; a = b [c]"},
        {"BeyondLatin1Kept", u"Осень €", u"f", u"Осень €"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importing::safeName(c.raw, c.fallback), c.expected);
    }
}

Rgb grey(int v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)}; }

std::vector<Rgb> greys(int n) {
    std::vector<Rgb> out;
    for (int i = 1; i <= n; ++i) out.push_back(grey(i * 16));
    return out;
}

struct SplitCase {
    const char* name;
    int colours;
    std::vector<ListPalette> expected;
};

TEST(ListWriter, SplitsIntoFivesAndFillsTheLastWithItsLastColour) {
    const SplitCase cases[] = {
        {"None", 0, {}},
        {"One", 1, {{u"N", u"101010,101010,101010,101010,101010"}}},
        {"Four", 4, {{u"N", u"101010,202020,303030,404040,404040"}}},
        {"Five", 5, {{u"N", u"101010,202020,303030,404040,505050"}}},
        {"Six", 6, {{u"N (1 of 2)", u"101010,202020,303030,404040,505050"}, {u"N (2 of 2)", u"606060,606060,606060,606060,606060"}}},
        {"Ten", 10, {{u"N (1 of 2)", u"101010,202020,303030,404040,505050"}, {u"N (2 of 2)", u"606060,707070,808080,909090,A0A0A0"}}},
        {"Eleven", 11,
         {{u"N (1 of 3)", u"101010,202020,303030,404040,505050"},
          {u"N (2 of 3)", u"606060,707070,808080,909090,A0A0A0"},
          {u"N (3 of 3)", u"B0B0B0,B0B0B0,B0B0B0,B0B0B0,B0B0B0"}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const importing::SourcePalette source{u"N", greys(c.colours)};
        const auto conversion = importing::toListPalettes(std::span(&source, 1), u"file");
        EXPECT_EQ(conversion.error, "");
        EXPECT_EQ(conversion.palettes, c.expected);
    }
}

TEST(ListWriter, NewListReadsBackThroughThePaletteLibrary) {
    const std::vector<importing::SourcePalette> sources = {
        {u"Осень € \U0001F342", greys(7)}, {u"", greys(2)}, {u"a = b; [c]", greys(5)}, {u"Café\r\nau lait", greys(1)}};
    const auto conversion = importing::toListPalettes(sources, u"Datei");
    ASSERT_EQ(conversion.palettes.size(), 5u);
    const std::string bytes = importing::newListBytes(conversion.palettes);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    const palette::PaletteList read = importing::readList(bytes);
    ASSERT_EQ(read.size(), conversion.palettes.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, conversion.palettes[i].name);
        EXPECT_EQ(read[i].hexString, conversion.palettes[i].hexString);
    }
    EXPECT_EQ(read[1].name, u"Осень € \U0001F342 (2 of 2)");
    EXPECT_EQ(read[2].name, u"Datei");
    EXPECT_EQ(read[4].name, u"Café au lait");
}

struct AppendCase {
    const char* name;
    std::string list;
    std::vector<std::u16string> names;  // of the palettes added
    std::uint64_t firstNumber;
    std::function<void(const std::string& bytes)> check;  // further checks of the new bytes
};

bool contains(const std::string& s, std::string_view piece) { return s.find(piece) != std::string::npos; }

TEST(ListWriter, AddsToListsOfEveryAwkwardShape) {
    const std::string bom = "\xEF\xBB\xBF";
    const AppendCase cases[] = {
        {"Empty", "", {u"A"}, 1, [](const std::string& b) { EXPECT_EQ(b, "Name1 = A\nHexString1 = 111111,111111,111111,111111,111111\n"); }},
        {"ByteOrderMarkOnly", bom, {u"€"}, 1, [&](const std::string& b) { EXPECT_TRUE(b.starts_with(bom + "Name1 = \xE2\x82\xAC\n")); }},
        {"LastLineWithoutLineEnd", "Name1=A\nHexString1=1", {u"B"}, 2,
         [](const std::string& b) { EXPECT_TRUE(b.starts_with("Name1=A\nHexString1=1\n\nName2 = B\n")); }},
        {"GroupLineEndsReading", "Name1=A\nHexString1=1\n[Archive]\nName2=Old\nHexString2=2\n", {u"B", u"C"}, 2,
         [](const std::string& b) {
             EXPECT_TRUE(contains(b, "HexString3 = 111111,111111,111111,111111,111111\n\n[Archive]\nName2=Old\n")) << b;
         }},
        {"GroupLineFirst", "[Archive]\nName1=Old\n", {u"B"}, 1,
         [](const std::string& b) { EXPECT_TRUE(b.starts_with("Name1 = B\n")) << b; }},
        {"KeysAfterAGapWouldJoinTheList", "Name1=A\nHexString1=1\nName3=Later\nHexString3=3\n", {u"B"}, 2,
         [](const std::string& b) { EXPECT_TRUE(contains(b, "Name3 =\nHexString3 =\n")) << b; }},
        {"EmptyKeysOfTheNextNumberWouldShadow", "Name1=A\nHexString1=1\nName2=\nHexString2=\nName3=x\n", {u"B", u"C"}, 2,
         [](const std::string& b) { EXPECT_LT(b.find("Name2 = B"), b.find("Name2=\n")); }},
        {"ShadowingKeyInSmallLetters", "Name1=A\nHexString1=1\n  hexstring2   =   \n", {u"B"}, 2, nullptr},
        {"ShadowingKeyAboveTheList", "HEXSTRING2=\nName1=A\nHexString1=1\n", {u"B"}, 2,
         [](const std::string& b) { EXPECT_TRUE(b.starts_with("Name2 = B\n")) << b; }},
        {"LeadingZeroIsAnotherKey", "Name1=A\nHexString1=1\nName02=x\n", {u"B"}, 2, nullptr},
        {"PaletteWithoutNameCounts", "HexString1=1\n", {u"B"}, 2, nullptr},
        {"BothKeysEmptyEndTheList", "Name1=A\nHexString1=1\nName2=\nHexString2=\nName3=C\nHexString3=3\n", {u"B"}, 2,
         [](const std::string& b) { EXPECT_TRUE(contains(b, "Name3 =\n")) << b; }},
        {"CrOnlyLineEnds", "Name1=A\rHexString1=1\r", {u"B", u"C"}, 2,
         [](const std::string& b) { EXPECT_EQ(b.find('\n'), std::string::npos) << b; }},
        {"CrLfLineEnds", "Name1=A\r\nHexString1=1\r\n", {u"B"}, 2,
         [](const std::string& b) { EXPECT_TRUE(contains(b, "\r\n\r\nName2 = B\r\nHexString2 = ")) << b; }},
        {"Latin1StaysLatin1ForLatin1Names", "Name1=Caf\xE9\nHexString1=1\n", {u"Été"}, 2,
         [](const std::string& b) { EXPECT_TRUE(contains(b, "Name1=Caf\xE9\n") && contains(b, "Name2 = \xC9t\xE9\n")) << b; }},
        {"Latin1RewrittenAsUtf8ForOtherNames", "; \xA9 2024\nName1=Caf\xE9\nHexString1=1\n", {u"Осень"}, 2,
         [&](const std::string& b) {
             EXPECT_TRUE(b.starts_with(bom + "; \xC2\xA9 2024\nName1=Caf\xC3\xA9\n")) << b;
             EXPECT_TRUE(contains(b, "Name2 = \xD0\x9E\xD1\x81\xD0\xB5\xD0\xBD\xD1\x8C\n")) << b;
         }},
        {"Utf8StaysUtf8", bom + "Name1=Caf\xC3\xA9\nHexString1=1\n", {u"€"}, 2,
         [&](const std::string& b) { EXPECT_TRUE(b.starts_with(bom + "Name1=Caf\xC3\xA9\n")) << b; }},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ListPalette> added;
        for (const auto& name : c.names) added.push_back({name, u"111111,111111,111111,111111,111111"});
        const auto plan = importing::planAppend(c.list, added);
        ASSERT_EQ(plan.error, "");
        EXPECT_EQ(plan.firstNumber, c.firstNumber);
        // Every palette shown before still shows, and the new ones follow, as the viewer reads it.
        palette::PaletteList expected = importing::readList(c.list);
        EXPECT_EQ(expected.size() + 1, c.firstNumber);
        for (const auto& p : added) expected.push_back({p.name, p.hexString});
        EXPECT_EQ(importing::readList(plan.bytes), expected);
        if (c.check) c.check(plan.bytes);
    }
}

}  // namespace
