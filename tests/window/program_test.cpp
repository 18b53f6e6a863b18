// SPDX-License-Identifier: MIT
#include "window/program.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace chromabox {
namespace {

std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A window that shows what it is given and writes down, in order, everything the rules did to it.
class RecordingSurface final : public WindowSurface {
public:
    RecordingSurface() { boxTexts.fill(u"RGB(123,123,123)"); }

    std::u16string text(Control box) const override { return boxTexts[static_cast<std::size_t>(columnOf(box))]; }
    void show(const PaletteView& view) override {
        std::string codes;
        for (std::size_t k = 0; k < view.codes.size(); ++k) {
            boxTexts[k] = view.codes[k];
            codes += (k ? "," : "") + narrow(view.codes[k]);
        }
        log.push_back("show " + narrow(view.name) + ": " + codes);
    }
    void setChecked(Control option) override { log.push_back("check " + std::to_string(static_cast<int>(option))); }
    void copyToClipboard(std::u16string_view text) override { log.push_back("copy " + narrow(text)); }
    void launchCompanion() override { log.push_back("launch"); }
    void codeCopied(Control box, std::u16string_view text) override {
        log.push_back("copied " + std::to_string(static_cast<int>(box)) + " " + narrow(text));
    }
    void announce(std::u16string_view message) override { log.push_back("announce " + narrow(message)); }

    std::array<std::u16string, palette::colourCount> boxTexts;
    std::vector<std::string> log;
};

palette::PaletteList threePalettes() {
    return {{u"P1", u"100001"}, {u"P2", u"100002,FFAA33"}, {u"P3", u"100003"}};
}

TEST(Dispatch, EveryControlHasItsAction) {
    struct Row {
        Control control;
        Action onClick;
        Action onFocusGained;
    };
    const Row rows[] = {
        {Control::CodeBox1, nullptr, actions::copyCodeBox},
        {Control::CodeBox3, nullptr, actions::copyCodeBox},
        {Control::CodeBox5, nullptr, actions::copyCodeBox},
        {Control::OptionRgb, actions::showRgb, actions::showRgb},
        {Control::OptionBgrHex, actions::showBgrHex, actions::showBgrHex},
        {Control::OptionHtmlHex, actions::showHtmlHex, actions::showHtmlHex},
        {Control::FirstButton, actions::goFirst, actions::goFirst},
        {Control::PrevButton, actions::goPrevious, actions::goPrevious},
        {Control::NextButton, actions::goNext, actions::goNext},
        {Control::LastButton, actions::goLast, actions::goLast},
        {Control::DatabaseButton, actions::launchCompanion, actions::launchCompanion},
        {Control::QuitButton, actions::quit, actions::quit},
    };
    std::set<Control> seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.control));
        EXPECT_EQ(actionFor(row.control, ControlEventType::Clicked), row.onClick);
        EXPECT_EQ(actionFor(row.control, ControlEventType::FocusGained), row.onFocusGained);
        seen.insert(row.control);
    }
    // Focus lost is never acted on; the other controls are in no row of the table at all.
    for (int i = 0; i < controlCount; ++i) {
        const auto c = static_cast<Control>(i);
        if (c >= Control::CodeBox1 && c <= Control::CodeBox5) {
            EXPECT_EQ(actionFor(c, ControlEventType::FocusLost), nullptr);
        } else if (!seen.count(c)) {
            for (auto type : {ControlEventType::Clicked, ControlEventType::FocusGained, ControlEventType::FocusLost})
                EXPECT_EQ(actionFor(c, type), nullptr) << i;
        }
    }
}


TEST(ControlEvents, ACodeBoxCopiesItsTextWhenItGainsTheFocusOnly) {
    ProgramValues values{threePalettes(), 2, 0};
    RecordingSurface window;
    window.boxTexts[2] = u"RGB(255, 170, 051)";
    handleControlEvent(values, window, Control::CodeBox3, ControlEventType::FocusLost);
    handleControlEvent(values, window, Control::CodeBox3, ControlEventType::Clicked);
    EXPECT_TRUE(window.log.empty());
    handleControlEvent(values, window, Control::CodeBox3, ControlEventType::FocusGained);
    // Exactly what the box shows, then assistive technology hears of it.
    EXPECT_EQ(window.log, (std::vector<std::string>{"copy RGB(255, 170, 051)", "copied 9 RGB(255, 170, 051)"}));
    EXPECT_EQ(values.currentIndex, 2);
}

TEST(ControlEvents, ACopyTakesTheTextTheBoxShowsAtThatMoment) {
    ProgramValues values{threePalettes(), 1, 0};
    RecordingSurface window;
    handleControlEvent(values, window, Control::NextButton, ControlEventType::Clicked);
    handleControlEvent(values, window, Control::OptionBgrHex, ControlEventType::Clicked);
    window.log.clear();
    handleControlEvent(values, window, Control::CodeBox2, ControlEventType::FocusGained);
    EXPECT_EQ(window.log, (std::vector<std::string>{"copy $33AAFF", "copied 8 $33AAFF"}));
}

// Each row: how many palettes, where the index stands, a button, and what the window must see.
struct NavigationCase {
    const char* name;
    int palettes;
    std::int32_t current;
    Control button;
    std::int32_t expected;
    std::vector<std::string> log;
};

TEST(ControlEvents, NavigationShowsInRgbChecksOptionRgbAndAnnounces) {
    const palette::PaletteList three = threePalettes();
    const NavigationCase cases[] = {
        {"Next", 3, 1, Control::NextButton, 2,
         {"show P2: RGB(016, 000, 002),RGB(255, 170, 051),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000)",
          "check 17", "announce P2, palette 2 of 3"}},
        {"NextAtTheLastShowsItAgain", 3, 3, Control::NextButton, 3,
         {"show P3: RGB(016, 000, 003),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000)",
          "check 17", "announce P3, palette 3 of 3"}},
        {"PreviousAtTheFirst", 3, 1, Control::PrevButton, 1, {}},
        {"First", 3, 3, Control::FirstButton, 1, {}},
        {"Last", 3, 1, Control::LastButton, 3, {}},
        {"NoPalettesNoEffect", 0, 1, Control::NextButton, 1, {}},
        {"NoPalettesLast", 0, 1, Control::LastButton, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        palette::PaletteList list;
        for (int k = 0; k < c.palettes; ++k) list.push_back(three[static_cast<std::size_t>(k)]);
        ProgramValues values{std::move(list), c.current, 0};
        RecordingSurface window;
        handleControlEvent(values, window, c.button, ControlEventType::Clicked);
        EXPECT_EQ(values.currentIndex, c.expected);
        if (c.palettes == 0) {
            EXPECT_TRUE(window.log.empty());
        } else if (!c.log.empty()) {
            EXPECT_EQ(window.log, c.log);
        } else {
            ASSERT_EQ(window.log.size(), 3u);
            EXPECT_EQ(window.log[1], "check 17");
            EXPECT_EQ(window.log[2], "announce P" + std::to_string(c.expected) + ", palette " +
                                         std::to_string(c.expected) + " of 3");
        }
    }
}

TEST(ControlEvents, OptionsShowTheCurrentPaletteInTheirFormatAndLeaveTheCheck) {
    struct Row {
        const char* name;
        Control option;
        std::string shown;
    };
    const Row rows[] = {
        {"Rgb", Control::OptionRgb,
         "show P2: RGB(016, 000, 002),RGB(255, 170, 051),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000)"},
        {"BgrHex", Control::OptionBgrHex, "show P2: $020010,$33AAFF,$,$,$"},
        {"HtmlHex", Control::OptionHtmlHex, "show P2: 100002,FFAA33,,,"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramValues values{threePalettes(), 2, 0};
        RecordingSurface window;
        handleControlEvent(values, window, row.option, ControlEventType::Clicked);
        EXPECT_EQ(window.log, std::vector<std::string>{row.shown});
        EXPECT_EQ(values.currentIndex, 2);
    }
    ProgramValues empty;
    RecordingSurface window;
    handleControlEvent(empty, window, Control::OptionBgrHex, ControlEventType::Clicked);
    EXPECT_TRUE(window.log.empty());
}

TEST(ControlEvents, DatabaseLaunchesEachTimeAndQuitOnlyRaisesTheFlag) {
    ProgramValues values{threePalettes(), 2, 0};
    RecordingSurface window;
    handleControlEvent(values, window, Control::DatabaseButton, ControlEventType::Clicked);
    handleControlEvent(values, window, Control::DatabaseButton, ControlEventType::Clicked);
    EXPECT_EQ(window.log, (std::vector<std::string>{"launch", "launch"}));
    EXPECT_EQ(values.quitRequested, 0);
    handleControlEvent(values, window, Control::QuitButton, ControlEventType::Clicked);
    EXPECT_EQ(values.quitRequested, 1);
    EXPECT_EQ(window.log.size(), 2u);
}

TEST(ControlEvents, TheBandSwatchesLabelsAndLogoChangeNothing) {
    for (Control c : {Control::HeaderBand, Control::Swatch1, Control::Swatch5, Control::LogoImage,
                      Control::PaletteNameLabel, Control::TitleLabel, Control::TaglineLabel, Control::HintCaption,
                      Control::HintText}) {
        for (auto type : {ControlEventType::Clicked, ControlEventType::FocusGained, ControlEventType::FocusLost}) {
            ProgramValues values{threePalettes(), 2, 0};
            RecordingSurface window;
            handleControlEvent(values, window, c, type);
            EXPECT_TRUE(window.log.empty()) << static_cast<int>(c);
            EXPECT_EQ(values.currentIndex, 2);
            EXPECT_EQ(values.quitRequested, 0);
        }
    }
}

}  // namespace
}  // namespace chromabox
