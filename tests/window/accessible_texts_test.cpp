// SPDX-License-Identifier: MIT
#include "window/accessible_texts.h"

#include <gtest/gtest.h>

namespace chromabox {
namespace {

TEST(AccessibleTexts, ControlsWhoseOwnTextSaysTooLittleHaveANameOrDescription) {
    struct Row {
        const char* name;
        Control control;
        std::u16string_view accessibleName;
        std::u16string_view description;
    };
    const Row rows[] = {
        {"Band", Control::HeaderBand, u"Header", u""},
        {"Logo", Control::LogoImage, u"Logo", u""},
        {"FirstSwatch", Control::Swatch1, u"Colour 1", u""},
        {"LastSwatch", Control::Swatch5, u"Colour 5", u""},
        {"FirstBox", Control::CodeBox1, u"Colour 1 code", codeBoxDescription},
        {"LastBox", Control::CodeBox5, u"Colour 5 code", codeBoxDescription},
        {"NameLabel", Control::PaletteNameLabel, u"", u"Palette name"},
        {"TitleReadsItsText", Control::TitleLabel, u"", u""},
        {"HintReadsItsText", Control::HintText, u"", u""},
        {"First", Control::FirstButton, u"First palette", u""},
        {"Previous", Control::PrevButton, u"Previous palette", u""},
        {"Next", Control::NextButton, u"Next palette", u""},
        {"Last", Control::LastButton, u"Last palette", u""},
        {"Database", Control::DatabaseButton, u"", u"Start the colour database program"},
        {"Quit", Control::QuitButton, u"", u"Close Chromabox"},
        {"Rgb", Control::OptionRgb, u"", u"Show the codes as RGB() values"},
        {"BgrHex", Control::OptionBgrHex, u"", u"Show the codes as $ followed by blue, green and red in hexadecimal"},
        {"HtmlHex", Control::OptionHtmlHex, u"", u"Show the codes as the palette list writes them"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(accessibleName(row.control), row.accessibleName);
        EXPECT_EQ(accessibleDescription(row.control), row.description);
    }
}

TEST(AccessibleTexts, CopiesAndPagingAreSaidWithTheTextsAsTheyStand) {
    EXPECT_EQ(copiedDescription(u"RGB(255, 170, 051)"), u"RGB(255, 170, 051) copied to the clipboard");
    EXPECT_EQ(copiedDescription(u""), u" copied to the clipboard");
    EXPECT_EQ(paletteAnnouncement(u"Autumn", 2, 3), u"Autumn, palette 2 of 3");
    // Names come from the user's file: a "%" in one is a character like any other.
    EXPECT_EQ(paletteAnnouncement(u"50%2 off %1", 1, 12), u"50%2 off %1, palette 1 of 12");
    EXPECT_EQ(copiedDescription(u"%1"), u"%1 copied to the clipboard");
    EXPECT_EQ(paletteAnnouncement(u"Last", 2147483647, 2147483647), u"Last, palette 2147483647 of 2147483647");
}

}  // namespace
}  // namespace chromabox
