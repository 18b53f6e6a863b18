// SPDX-License-Identifier: MIT
#include "window/palette_view.h"

#include <gtest/gtest.h>

#include <string>

namespace chromabox {
namespace {

using palette::DisplayFormat;
using palette::PaletteList;

PaletteList numberedPalettes(int count) {
    PaletteList list;
    for (int k = 1; k <= count; ++k) {
        const std::string name = "P" + std::to_string(k);
        const std::string codes = std::to_string(100000 + k);  // "100001", one code per palette
        list.push_back({std::u16string(name.begin(), name.end()), std::u16string(codes.begin(), codes.end())});
    }
    return list;
}

TEST(SelectPalette, ClampsAboveAndSelectsNothingAtZeroOrBelow) {
    const PaletteList three = numberedPalettes(3);
    struct Row {
        std::int32_t index;
        int expected;  // 0-based entry, -1 for none
    };
    const Row rows[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {2147483647, 2}, {0, -1}, {-1, -1}, {-2147483647 - 1, -1}};
    for (const auto& row : rows) {
        const auto expected =
            row.expected < 0 ? std::nullopt : std::optional(three[static_cast<std::size_t>(row.expected)]);
        EXPECT_EQ(selectPalette(three, row.index), expected) << row.index;
    }
    EXPECT_EQ(selectPalette(PaletteList{}, 1), std::nullopt);
}

TEST(SwatchColour, ReadsTheLowThreeBytes) {
    struct Row {
        const char* name;
        std::int32_t value;
        std::optional<Rgb> colour;
    };
    const Row rows[] = {
        {"Black", 0, Rgb{0, 0, 0}},
        {"FFAA33", 3386111, Rgb{0xFF, 0xAA, 0x33}},
        {"White", 16777215, Rgb{255, 255, 255}},
        {"MinusOneIsTheDefaultFace", -1, std::nullopt},
        {"TopByteDropped", 54376959, Rgb{0xFF, 0xB9, 0x3D}},  // 0x033DB9FF
        {"MinusTwo", -2, Rgb{0xFE, 0xFF, 0xFF}},
        {"LowestInt", -2147483647 - 1, Rgb{0, 0, 0}},  // 0x80000000
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(swatchColour(row.value), row.colour);
    }
}

TEST(PaletteView, ShowsNameColoursAndCodesInEachFormat) {
    const PaletteList list{{u"Harbour & Co", u"#0B3C5D,#328cc1,D9B310, 1D2731,F4F4F4,999999"}};
    struct Row {
        const char* name;
        DisplayFormat format;
        std::array<std::u16string_view, palette::colourCount> codes;
    };
    const Row rows[] = {
        {"Rgb", DisplayFormat::FormatRgb,
         {u"RGB(011, 060, 093)", u"RGB(050, 140, 193)", u"RGB(217, 179, 016)", u"RGB(-25, 210, 049)",
          u"RGB(244, 244, 244)"}},
        {"BgrHex", DisplayFormat::FormatBgrHex, {u"$5D3C0B", u"$C18C32", u"$10B3D9", u"$31D2 1", u"$F4F4F4"}},
        // Each field as it stands, "#", letter case and blanks included; the sixth is ignored.
        {"HtmlHex", DisplayFormat::FormatHtmlHex, {u"#0B3C5D", u"#328cc1", u"D9B310", u" 1D2731", u"F4F4F4"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto view = paletteView(list, 1, row.format);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->name, u"Harbour & Co");
        for (std::size_t k = 0; k < row.codes.size(); ++k) EXPECT_EQ(view->codes[k], row.codes[k]) << k;
        // The swatches follow the codes whatever the format.
        EXPECT_EQ(view->swatchColours[0], (Rgb{0x0B, 0x3C, 0x5D}));
        EXPECT_EQ(view->swatchColours[1], (Rgb{0x32, 0x8C, 0xC1}));
        EXPECT_EQ(view->swatchColours[4], (Rgb{0xF4, 0xF4, 0xF4}));
    }
}

TEST(PaletteView, MissingCodesShowBlackAndZerosAndMinusOneTheDefaultFace) {
    const PaletteList list{{u"Two", u"00FF00FFFFFF,112233"}};  // the first code packs to -1
    const auto view = paletteView(list, 1, DisplayFormat::FormatRgb);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->swatchColours[0], std::nullopt);
    EXPECT_EQ(view->swatchColours[1], (Rgb{0x11, 0x22, 0x33}));
    for (std::size_t k = 2; k < palette::colourCount; ++k) {
        EXPECT_EQ(view->swatchColours[k], (Rgb{0, 0, 0}));
        EXPECT_EQ(view->codes[k], u"RGB(000, 000, 000)");
    }
    EXPECT_EQ(paletteView(list, 1, DisplayFormat::FormatBgrHex)->codes[4], u"$");
    EXPECT_EQ(paletteView(list, 1, DisplayFormat::FormatHtmlHex)->codes[4], u"");
}

TEST(PaletteView, SelectsAsSelectPaletteDoes) {
    const PaletteList three = numberedPalettes(3);
    EXPECT_EQ(paletteView(three, 7, DisplayFormat::FormatHtmlHex)->name, u"P3");
    EXPECT_EQ(paletteView(three, 7, DisplayFormat::FormatHtmlHex)->codes[0], u"100003");
    EXPECT_EQ(paletteView(three, 0, DisplayFormat::FormatRgb), std::nullopt);
    EXPECT_EQ(paletteView(PaletteList{}, 1, DisplayFormat::FormatRgb), std::nullopt);
}

TEST(NavigatedIndex, StopsAtBothEnds) {
    struct Row {
        const char* name;
        Navigation step;
        std::int32_t current;
        std::int32_t count;
        std::int32_t expected;
    };
    const Row rows[] = {
        {"FirstFromThree", Navigation::First, 3, 5, 1},
        {"PreviousFromTwo", Navigation::Previous, 2, 5, 1},
        {"PreviousStaysAtOne", Navigation::Previous, 1, 5, 1},
        {"NextFromOne", Navigation::Next, 1, 5, 2},
        {"NextStaysAtCount", Navigation::Next, 5, 5, 5},
        {"LastFromOne", Navigation::Last, 1, 5, 5},
        {"OnePalette", Navigation::Next, 1, 1, 1},
        {"NextAtMaximum", Navigation::Next, 2147483647, 2147483647, 2147483647},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(navigatedIndex(row.step, row.current, row.count), row.expected);
    }
}

}  // namespace
}  // namespace chromabox
