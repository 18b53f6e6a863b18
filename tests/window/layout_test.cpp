// SPDX-License-Identifier: MIT
#include "window/layout.h"

#include <gtest/gtest.h>

namespace chromabox {
namespace {

TEST(Layout, FontHeightsAreEmPixelsAtTheScreensDotsPerInch) {
    struct Row {
        const char* name;
        double points;
        double dotsPerInch;
        int pixels;
    };
    const Row rows[] = {
        {"TitleAt96", 32, 96, 43},      // 32 * 96 / 72 = 42.67
        {"NameAt96", 24, 96, 32},
        {"TaglineAt96", 14, 96, 19},    // 18.67
        {"ControlsAt96", 7.5, 96, 10},
        {"TitleAt120", 32, 120, 53},    // 53.33
        {"TaglineAt144", 14, 144, 28},
        {"HalfRoundsUp", 9, 100, 13},   // 12.5
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(emPixels(row.points, row.dotsPerInch), row.pixels);
    }
    EXPECT_EQ(fontSpec(FontNumber::TitleFont).face, u"Arial Rounded MT Bold");
    EXPECT_TRUE(fontSpec(FontNumber::TitleFont).italic);
    EXPECT_EQ(fontSpec(FontNumber::TaglineFont).face, u"Cataneo BT");
}

TEST(Layout, RowsInCreationOrderWithTheirKindsAndFirstTexts) {
    // The stacking of overlapping controls depends on this order: the band first, the logo and
    // the labels on it after it, the tagline after the title.
    const Control order[] = {
        Control::HeaderBand, Control::Swatch1,     Control::Swatch2,      Control::Swatch3,        Control::Swatch4,
        Control::Swatch5,    Control::LogoImage,   Control::TitleLabel,   Control::PaletteNameLabel,
        Control::TaglineLabel, Control::CodeBox1,  Control::CodeBox2,     Control::CodeBox3,       Control::CodeBox4,
        Control::CodeBox5,   Control::HintCaption, Control::HintText,     Control::FirstButton,    Control::PrevButton,
        Control::NextButton, Control::LastButton,  Control::DatabaseButton, Control::QuitButton,   Control::OptionRgb,
        Control::OptionBgrHex, Control::OptionHtmlHex,
    };
    ASSERT_EQ(std::size(order), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_EQ(layout[i].number, order[i]) << i;
    EXPECT_EQ(specOf(Control::OptionRgb).options & Checked, Checked);
    EXPECT_EQ(specOf(Control::OptionBgrHex).options & Checked, 0u);
    EXPECT_EQ(specOf(Control::CodeBox5).text, u"RGB(123,123,123)");
    EXPECT_EQ(specOf(Control::HintCaption).textColour, Red);
    EXPECT_EQ(specOf(Control::Swatch3).background, std::nullopt);
    EXPECT_EQ(specOf(Control::LogoImage).box, (Box{10, 5, 50, 40}));
}

TEST(Layout, CentringRoundsDownAndNeverGoesBeyondTheAreasStart) {
    struct Row {
        const char* name;
        Size outer;
        Box area;
        int x;
        int y;
    };
    const Row rows[] = {
        {"Fits", {652, 481}, {0, 0, 1280, 1024}, 314, 271},  // (1280 - 652) / 2, (1024 - 481) / 2 = 271.5
        {"SecondScreen", {650, 450}, {1280, 0, 1920, 1080}, 1915, 315},
        {"WiderThanTheArea", {800, 450}, {0, 0, 640, 480}, 0, 15},
        {"TallerThanTheArea", {650, 600}, {0, 40, 1024, 560}, 187, 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Box at = centredIn(row.outer, row.area);
        EXPECT_EQ(at.x, row.x);
        EXPECT_EQ(at.y, row.y);
    }
}

}  // namespace
}  // namespace chromabox
