// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/qt/window_test_support.h"
#include "qt/accessibility.h"
#include "qt/app.h"
#include "qt/convert.h"
#include "qt/palette_view.h"
#include "window/accessible_texts.h"

namespace chromabox {
namespace {

// What a code box says until its code is copied, as Qt hands it on.
const QString codeBoxDescription = toQString(chromabox::codeBoxDescription);

QString accessibleText(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QString();
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.mainWindow.build(std::nullopt);
        state.paletteList = {{u"Autumn", u"FFAA33,112233"}};
        showPalette(state.mainWindow, state.paletteList, 1, palette::DisplayFormat::FormatRgb);
        commands.copyToClipboard = [](const QString&) {};
    }

    // Control events reach the dispatch as they do in the running program.
    void dispatchEvents() {
        state.mainWindow.onControlEvent = [this](Control c, ControlEventType type) {
            reports.push_back(c);
            handleControlEvent(state, commands, c, type);
        };
    }
    QAccessibleInterface* face(Control c) { return QAccessible::queryAccessibleInterface(state.mainWindow.control(c)); }
    QString boxTexts() {
        QStringList texts;
        for (int k = 0; k < 5; ++k) texts << state.mainWindow.text(codeBox(k));
        return texts.join(u',');
    }

    ProgramState state;
    Commands commands;
    std::vector<Control> reports;
};

TEST_F(AccessibilityTest, EveryControlHasANameAScreenReaderCanSpeak) {
    struct Row {
        Control control;
        const char* name;
    };
    const Row rows[] = {
        {Control::HeaderBand, "Header"},
        {Control::Swatch1, "Colour 1"},
        {Control::Swatch5, "Colour 5"},
        {Control::LogoImage, "Logo"},
        {Control::CodeBox1, "Colour 1 code"},
        {Control::CodeBox3, "Colour 3 code"},
        {Control::PaletteNameLabel, "Autumn"},
        {Control::TitleLabel, "Chromabox"},
        {Control::TaglineLabel, "for form designs"},
        {Control::HintCaption, "Hint:"},
        {Control::HintText, "Click on a text-box and save the color to the clipboard."},
        {Control::FirstButton, "First palette"},
        {Control::PrevButton, "Previous palette"},
        {Control::NextButton, "Next palette"},
        {Control::LastButton, "Last palette"},
        {Control::DatabaseButton, "Database"},
        {Control::QuitButton, "Quit"},
        {Control::OptionRgb, "Display RGB()"},
        {Control::OptionBgrHex, "Display PB Hex"},
        {Control::OptionHtmlHex, "Display HTML Hex"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(accessibleText(state.mainWindow.control(row.control), QAccessible::Name), row.name)
            << static_cast<int>(row.control);
    }
    for (int i = 0; i < controlCount; ++i) {
        EXPECT_FALSE(accessibleText(state.mainWindow.control(static_cast<Control>(i)), QAccessible::Name).isEmpty()) << i;
    }
}

TEST_F(AccessibilityTest, SwatchesDescribeTheirColourInTheChosenFormat) {
    EXPECT_EQ(accessibleText(state.mainWindow.control(Control::Swatch1), QAccessible::Description), "RGB(255, 170, 051)");
    showInFormat(state, palette::DisplayFormat::FormatBgrHex);
    EXPECT_EQ(accessibleText(state.mainWindow.control(Control::Swatch1), QAccessible::Description), "$33AAFF");
    EXPECT_EQ(accessibleText(state.mainWindow.control(Control::Swatch3), QAccessible::Description), "$");
}

TEST_F(AccessibilityTest, CopyingACodeIsAnnouncedUntilTheCodeChanges) {
    QWidget* box = state.mainWindow.control(Control::CodeBox2);
    EXPECT_EQ(accessibleText(box, QAccessible::Description), codeBoxDescription);
    handleControlEvent(state, commands, Control::CodeBox2, ControlEventType::FocusGained);
    EXPECT_EQ(accessibleText(box, QAccessible::Description), "RGB(017, 034, 051) copied to the clipboard");
    // The same code shown again is still the copied one; a new code is not.
    showInFormat(state, palette::DisplayFormat::FormatRgb);
    EXPECT_EQ(accessibleText(box, QAccessible::Description), "RGB(017, 034, 051) copied to the clipboard");
    showInFormat(state, palette::DisplayFormat::FormatHtmlHex);
    EXPECT_EQ(accessibleText(box, QAccessible::Description), codeBoxDescription);
    // Nothing visible changed: the clipboard's text and the box's text are the user's.
    EXPECT_EQ(state.mainWindow.text(Control::CodeBox2), "112233");
}

TEST_F(AccessibilityTest, EachPartHasTheRoleItPlays) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(state.mainWindow.window())->role(), QAccessible::Window);
    const struct {
        Control control;
        QAccessible::Role role;
    } rows[] = {
        {Control::HeaderBand, QAccessible::Pane},         {Control::Swatch1, QAccessible::Graphic},
        {Control::Swatch5, QAccessible::Graphic},         {Control::CodeBox1, QAccessible::EditableText},
        {Control::PaletteNameLabel, QAccessible::StaticText}, {Control::NextButton, QAccessible::Button},
        {Control::OptionBgrHex, QAccessible::RadioButton},
    };
    for (const auto& row : rows) EXPECT_EQ(face(row.control)->role(), row.role) << static_cast<int>(row.control);
}

TEST_F(AccessibilityTest, CodeBoxesAndSwatchesCannotBeChangedThroughTheirInterfaces) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        for (Control c : {codeBox(k), swatch(k)}) {
            QAccessibleInterface* f = face(c);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->editableTextInterface(), nullptr);
            EXPECT_TRUE(f->state().readOnly);
            EXPECT_FALSE(f->state().editable);
            f->setText(QAccessible::Value, QStringLiteral("RGB(999, 999, 999)"));
            f->setText(QAccessible::Name, QStringLiteral("Renamed"));
            ASSERT_NE(f->textInterface(), nullptr);
            EXPECT_EQ(f->textInterface()->text(0, 100), state.mainWindow.text(codeBox(k)));
        }
    }
    EXPECT_EQ(boxTexts(), "RGB(255, 170, 051),RGB(017, 034, 051),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000)");
    EXPECT_EQ(accessibleText(state.mainWindow.control(Control::CodeBox1), QAccessible::Name), "Colour 1 code");
}

TEST_F(AccessibilityTest, AnOptionCheckedByAnyPathShowsItsFormatOnce) {
    dispatchEvents();
    const QString pb = "$33AAFF,$332211,$,$,$";
    const QString html = "FFAA33,112233,,,";
    const QString rgb = "RGB(255, 170, 051),RGB(017, 034, 051),RGB(000, 000, 000),RGB(000, 000, 000),RGB(000, 000, 000)";
    const auto toggle = [this](Control c) {
        face(c)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const auto click = [this](Control c) { QTest::mouseClick(state.mainWindow.control(c), Qt::LeftButton); };
    const struct {
        const char* name;
        std::function<void()> act;
        QString texts;
        std::vector<Control> reported;
    } rows[] = {
        {"ToggleAction", [&] { toggle(Control::OptionBgrHex); }, pb, {Control::OptionBgrHex}},
        {"ToggleCheckedStaysChecked", [&] { toggle(Control::OptionBgrHex); }, pb, {}},
        {"Click", [&] { click(Control::OptionHtmlHex); }, html, {Control::OptionHtmlHex}},
        {"ClickChecked", [&] { click(Control::OptionHtmlHex); }, html, {Control::OptionHtmlHex}},
        {"ArrowKey",
         [&] {
             testing::activate(state.mainWindow.window());
             state.mainWindow.control(Control::OptionHtmlHex)->setFocus(Qt::TabFocusReason);
             QTest::keyClick(state.mainWindow.control(Control::OptionHtmlHex), Qt::Key_Up);
         },
         pb, {Control::OptionBgrHex}},
        {"ToggleAfterArrow", [&] { toggle(Control::OptionRgb); }, rgb, {Control::OptionRgb}},
        {"ProgramChecks", [&] { state.mainWindow.setChecked(Control::OptionHtmlHex, true); }, rgb, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reports.clear();
        row.act();
        EXPECT_EQ(boxTexts(), row.texts);
        EXPECT_EQ(reports, row.reported);
    }
}

TEST_F(AccessibilityTest, OnlyTheBoxWhoseCodeIsOnTheClipboardSaysSo) {
    const auto descriptions = [this] {
        QStringList all;
        for (int k = 0; k < 5; ++k) all << accessibleText(state.mainWindow.control(codeBox(k)), QAccessible::Description);
        return all;
    };
    handleControlEvent(state, commands, Control::CodeBox1, ControlEventType::FocusGained);
    EXPECT_EQ(descriptions(), (QStringList{"RGB(255, 170, 051) copied to the clipboard", codeBoxDescription,
                                           codeBoxDescription, codeBoxDescription, codeBoxDescription}));
    handleControlEvent(state, commands, Control::CodeBox3, ControlEventType::FocusGained);
    EXPECT_EQ(descriptions(), (QStringList{codeBoxDescription, codeBoxDescription,
                                           "RGB(000, 000, 000) copied to the clipboard", codeBoxDescription,
                                           codeBoxDescription}));
    // Boxes 4 and 5 show the same code as box 3, but it was box 3's that went to the clipboard.
}

TEST_F(AccessibilityTest, ACopyIsEitherDescribedOrAnnouncedNeverBoth) {
    dispatchEvents();
    testing::activate(state.mainWindow.window());
    const QString copied1 = "RGB(255, 170, 051) copied to the clipboard";
    const QString copied2 = "RGB(017, 034, 051) copied to the clipboard";
    const struct {
        const char* name;
        Control box;
        Qt::FocusReason reason;
        QString description;  // of the box now focused
        QString announced;    // the last announcement since the row began; empty: none
    } rows[] = {
        {"Tab", Control::CodeBox1, Qt::TabFocusReason, copied1, ""},
        {"Click", Control::CodeBox2, Qt::MouseFocusReason, codeBoxDescription, copied2},
        {"Backtab", Control::CodeBox1, Qt::BacktabFocusReason, copied1, ""},
        {"ClickAgain", Control::CodeBox2, Qt::MouseFocusReason, codeBoxDescription, copied2},
        {"Program", Control::CodeBox1, Qt::OtherFocusReason, copied1, ""},
        {"ClickAfterTheProgram", Control::CodeBox2, Qt::MouseFocusReason, codeBoxDescription, copied2},
        {"WindowActivation", Control::CodeBox1, Qt::ActiveWindowFocusReason, copied1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        state.mainWindow.announce(QString());
        state.mainWindow.control(row.box)->setFocus(row.reason);
        QCoreApplication::processEvents();
        EXPECT_EQ(accessibleText(state.mainWindow.control(row.box), QAccessible::Description), row.description);
        EXPECT_EQ(state.mainWindow.accessibility().lastAnnouncement(), row.announced);
        for (int k = 0; k < 5; ++k) {
            if (codeBox(k) == row.box) continue;
            EXPECT_EQ(accessibleText(state.mainWindow.control(codeBox(k)), QAccessible::Description), codeBoxDescription);
        }
    }
}

TEST_F(AccessibilityTest, PagingAnnouncesThePaletteAndChoosingAFormatDoesNot) {
    state.paletteList = {{u"Autumn", u"FFAA33"}, {u"Harbour", u"112233"}};
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(state.mainWindow.window());
    QAccessibleInterface* announcement = window->child(window->childCount() - 1);
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(announcement->role(), QAccessible::Notification);
    EXPECT_EQ(announcement->parent(), window);
    EXPECT_EQ(window->indexOfChild(announcement), window->childCount() - 1);
    const struct {
        const char* name;
        void (*act)(ProgramState&);
        const char* heard;
    } rows[] = {
        {"Next", goNext, "Harbour, palette 2 of 2"},
        {"Format", [](ProgramState& s) { showInFormat(s, palette::DisplayFormat::FormatBgrHex); }, "Harbour, palette 2 of 2"},
        {"First", goFirst, "Autumn, palette 1 of 2"},
        {"PreviousAtTheStart", goPrevious, "Autumn, palette 1 of 2"},
        {"Last", goLast, "Harbour, palette 2 of 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(state);
        EXPECT_EQ(state.mainWindow.accessibility().lastAnnouncement(), row.heard);
        EXPECT_EQ(announcement->text(QAccessible::Name), row.heard);
    }
}

}  // namespace
}  // namespace chromabox
