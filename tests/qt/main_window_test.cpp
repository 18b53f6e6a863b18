// SPDX-License-Identifier: MIT
#include "qt/main_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/qt/window_test_support.h"

namespace chromabox {
namespace {

using testing::activate;
using testing::EventLog;
using testing::pressKey;

enum class Kind { Container, Image, Label, TextBox, PushButton, OptionButton };

struct ControlRow {
    Control control;
    Kind kind;
    QRect geometry;
    const char* text;
};

const ControlRow controlRows[] = {
    {Control::HeaderBand, Kind::Container, {0, 0, 650, 60}, nullptr},
    {Control::Swatch1, Kind::Container, {30, 125, 110, 180}, nullptr},
    {Control::Swatch2, Kind::Container, {150, 125, 110, 180}, nullptr},
    {Control::Swatch3, Kind::Container, {270, 125, 110, 180}, nullptr},
    {Control::Swatch4, Kind::Container, {390, 125, 110, 180}, nullptr},
    {Control::Swatch5, Kind::Container, {510, 125, 110, 180}, nullptr},
    {Control::LogoImage, Kind::Image, {10, 5, 50, 40}, nullptr},
    {Control::TitleLabel, Kind::Label, {90, 5, 510, 50}, "Chromabox"},
    {Control::PaletteNameLabel, Kind::Label, {130, 75, 390, 50}, "myChosen Palette"},
    {Control::TaglineLabel, Kind::Label, {360, 27, 130, 25}, "for form designs"},
    {Control::CodeBox1, Kind::TextBox, {30, 315, 110, 18}, "RGB(123,123,123)"},
    {Control::CodeBox2, Kind::TextBox, {150, 315, 110, 18}, "RGB(123,123,123)"},
    {Control::CodeBox3, Kind::TextBox, {270, 315, 110, 18}, "RGB(123,123,123)"},
    {Control::CodeBox4, Kind::TextBox, {390, 315, 110, 18}, "RGB(123,123,123)"},
    {Control::CodeBox5, Kind::TextBox, {510, 315, 110, 18}, "RGB(123,123,123)"},
    {Control::HintCaption, Kind::Label, {147, 340, 80, 18}, "Hint:"},
    {Control::HintText, Kind::Label, {160, 355, 300, 35}, "Click on a text-box and save the color to the clipboard."},
    {Control::FirstButton, Kind::PushButton, {500, 360, 30, 30}, "|<"},
    {Control::PrevButton, Kind::PushButton, {530, 360, 30, 30}, "<"},
    {Control::NextButton, Kind::PushButton, {560, 360, 30, 30}, ">"},
    {Control::LastButton, Kind::PushButton, {590, 360, 30, 30}, ">|"},
    {Control::DatabaseButton, Kind::PushButton, {365, 400, 130, 35}, "Database"},
    {Control::QuitButton, Kind::PushButton, {500, 400, 120, 35}, "Quit"},
    {Control::OptionRgb, Kind::OptionButton, {30, 360, 110, 20}, "Display RGB()"},
    {Control::OptionBgrHex, Kind::OptionButton, {30, 390, 110, 20}, "Display PB Hex"},
    {Control::OptionHtmlHex, Kind::OptionButton, {30, 420, 110, 20}, "Display HTML Hex"},
};

bool isKind(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Container: return qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w);
        case Kind::Image: return qobject_cast<QLabel*>(w) != nullptr;
        case Kind::Label: return qobject_cast<QLabel*>(w) != nullptr;
        case Kind::TextBox: return qobject_cast<QLineEdit*>(w) != nullptr;
        case Kind::PushButton: return qobject_cast<QPushButton*>(w) != nullptr;
        case Kind::OptionButton: return qobject_cast<QRadioButton*>(w) != nullptr;
    }
    return false;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.build(std::nullopt);
        log.attach(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    }
    QImage grab() { return window.window()->grab().toImage(); }

    MainWindow window;
    EventLog log;
};

TEST_F(MainWindowTest, EveryControlStandsAtItsPlaceWithItsText) {
    ASSERT_EQ(std::size(controlRows), static_cast<std::size_t>(controlCount));
    for (const auto& row : controlRows) {
        SCOPED_TRACE(static_cast<int>(row.control));
        QWidget* w = window.control(row.control);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(isKind(w, row.kind));
        EXPECT_EQ(w->parentWidget(), window.window());
        EXPECT_EQ(w->geometry(), row.geometry);
        EXPECT_TRUE(w->isVisible());
        if (row.text) {
            EXPECT_EQ(window.text(row.control), QString::fromUtf8(row.text));
        }
    }
}

TEST_F(MainWindowTest, WindowHasFixedClientSizeTitleAndNoMaximise) {
    QWidget* w = window.window();
    EXPECT_EQ(w->windowTitle(), "Chromabox 1.0");
    EXPECT_EQ(w->size(), QSize(650, 450));
    EXPECT_EQ(w->minimumSize(), w->size());
    EXPECT_EQ(w->maximumSize(), w->size());
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Every size the title bar and task switcher ask for is decoded, not left to be scaled.
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    for (int side : {16, 32, 48, 64}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    EXPECT_EQ(w->windowIcon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16).alpha(), 255);
}

TEST_F(MainWindowTest, WindowIsCentredOnThePrimaryScreen) {
    if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "pinned for the offscreen screen";
    // The offscreen screen is 800 x 800 and frames a window with 2 pixels a side, so the outer size
    // is 654 x 454: (800 - 654) / 2 = 73 and (800 - 454) / 2 = 173.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
    EXPECT_EQ(window.window()->frameGeometry(), QRect(73, 173, 654, 454));
}

// Colours checked where a person sees them: in the rendered window.
TEST_F(MainWindowTest, PaintsTheFixedColours) {
    const QImage image = grab();
    const QColor face = QApplication::palette().color(QPalette::Button);
    struct Spot {
        const char* name;
        QPoint at;
        QColor colour;
    };
    const Spot spots[] = {
        {"window", {5, 445}, toQColor(WindowTan)},
        {"band", {640, 2}, toQColor(HeaderBlue)},
        {"band under the empty logo", {30, 20}, toQColor(HeaderBlue)},
        {"title label background", {595, 50}, toQColor(HeaderBlue)},
        {"name label background", {135, 120}, toQColor(WindowTan)},
        {"swatch face", {85, 215}, face},
        {"swatch border", {30, 200}, QApplication::palette().color(QPalette::WindowText)},
        {"code box", {33, 331}, toQColor(BoxYellow)},
        {"hint background", {455, 385}, toQColor(WindowTan)},
        {"option button background", {135, 375}, toQColor(WindowTan)},
        {"option button background", {135, 435}, toQColor(WindowTan)},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        EXPECT_EQ(QColor(image.pixel(spot.at)).name(), spot.colour.name());
    }
}

TEST_F(MainWindowTest, LabelsUseTheirColoursAndFonts) {
    struct LabelRow {
        Control control;
        QColor text;
        QColor background;
    };
    const LabelRow rows[] = {
        {Control::TitleLabel, Qt::white, toQColor(HeaderBlue)},
        {Control::PaletteNameLabel, Qt::white, toQColor(WindowTan)},
        {Control::TaglineLabel, Qt::white, toQColor(HeaderBlue)},
        {Control::HintCaption, Qt::red, toQColor(WindowTan)},
        {Control::HintText, QApplication::palette().color(QPalette::WindowText), toQColor(WindowTan)},
    };
    for (const auto& row : rows) {
        const auto* label = qobject_cast<QLabel*>(window.control(row.control));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), row.text);
        EXPECT_EQ(label->palette().color(QPalette::Window), row.background);
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->wordWrap());
    }
    EXPECT_TRUE(qobject_cast<QLabel*>(window.control(Control::PaletteNameLabel))->alignment() & Qt::AlignHCenter);
}

TEST_F(MainWindowTest, FontsHaveTheirEmHeightAt96Dpi) {
    if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "heights are pinned for the offscreen screen";
    // The offscreen screen has 96 dots per inch: 32, 24 and 14 points are 43, 32 and 19 pixels.
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
    struct FontRow {
        FontNumber number;
        Control label;
        const char* face;
        int pixels;
        bool italic;
    };
    const FontRow rows[] = {
        {FontNumber::TitleFont, Control::TitleLabel, "Arial Rounded MT Bold", 43, true},
        {FontNumber::NameFont, Control::PaletteNameLabel, "Arial Rounded MT Bold", 32, false},
        {FontNumber::TaglineFont, Control::TaglineLabel, "Cataneo BT", 19, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.face);
        const QFont& font = window.font(row.number);
        // The face itself where installed; otherwise the tagline's stand-in is a calligraphic one.
        if (QFontDatabase::hasFamily(row.face) || row.number != FontNumber::TaglineFont) {
            EXPECT_EQ(font.families().value(0), row.face);
        } else if (QFontDatabase::hasFamily("Z003")) {
            EXPECT_TRUE(QFontInfo(font).family().startsWith("Z003")) << QFontInfo(font).family().toStdString();
        }
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_EQ(font.italic(), row.italic);
        EXPECT_EQ(font.weight(), QFont::Normal);
        // The label shows in that font, not the window's.
        const QWidget* label = window.control(row.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().families(), font.families());
        EXPECT_EQ(label->font().pixelSize(), row.pixels);
        EXPECT_EQ(label->font().italic(), row.italic);
    }
    // Every other control keeps the default control font of 7.5 points.
    EXPECT_EQ(window.control(Control::HintText)->font().pixelSize(), 10);
}

TEST_F(MainWindowTest, CodeBoxesAreReadOnlyCentredAndScrollLongTexts) {
    for (int k = 0; k < palette::colourCount; ++k) {
        auto* box = qobject_cast<QLineEdit*>(window.control(codeBox(k)));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->hasFrame());
        EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(box->palette().color(QPalette::Base), toQColor(BoxYellow));
    }
    // The default font fits the widest code of the "RGB(" format without scrolling.
    auto* box = qobject_cast<QLineEdit*>(window.control(Control::CodeBox1));
    EXPECT_LT(box->fontMetrics().horizontalAdvance("RGB(255, 255, 255)"), box->width() - 8);
    // A longer text keeps one line, shows its beginning, and is never changed by typing.
    const QString longCode = "FFAA33FFAA33FFAA33FFAA33FFAA33FFAA33";
    window.setText(Control::CodeBox1, longCode);
    EXPECT_EQ(box->cursorPosition(), 0);
    box->setFocus();
    QTest::keyClicks(box, "xyz");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), longCode);
    EXPECT_EQ(box->height(), 18);
}

TEST_F(MainWindowTest, OptionButtonsShareOneBrushAndOneGroup) {
    const QBrush& brush = window.optionBackgroundBrush();
    EXPECT_EQ(brush.color(), toQColor(WindowTan));
    EXPECT_EQ(brush.style(), Qt::SolidPattern);
    QButtonGroup* group = nullptr;
    for (Control c : {Control::OptionRgb, Control::OptionBgrHex, Control::OptionHtmlHex}) {
        auto* option = qobject_cast<QRadioButton*>(window.control(c));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->autoFillBackground());
        EXPECT_EQ(option->palette().brush(option->backgroundRole()), brush);
        if (!group) group = option->group();
        EXPECT_EQ(option->group(), group);
    }
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->exclusive());
    EXPECT_TRUE(window.isChecked(Control::OptionRgb));
    EXPECT_FALSE(window.isChecked(Control::OptionBgrHex));
    EXPECT_FALSE(window.isChecked(Control::OptionHtmlHex));
}

TEST_F(MainWindowTest, ClickingAnOptionButtonChecksOnlyItAndReportsEveryClick) {
    QTest::mouseClick(window.control(Control::OptionBgrHex), Qt::LeftButton);
    EXPECT_TRUE(window.isChecked(Control::OptionBgrHex));
    EXPECT_FALSE(window.isChecked(Control::OptionRgb));
    EXPECT_FALSE(window.isChecked(Control::OptionHtmlHex));
    QTest::mouseClick(window.control(Control::OptionBgrHex), Qt::LeftButton);
    EXPECT_TRUE(window.isChecked(Control::OptionBgrHex));
    int clicks = 0;
    for (const auto& e : log.events) clicks += e == std::pair{Control::OptionBgrHex, ControlEventType::Clicked};
    EXPECT_EQ(clicks, 2);
}

TEST_F(MainWindowTest, ButtonsReportClicksByControlNumber) {
    for (Control c : {Control::FirstButton, Control::PrevButton, Control::NextButton, Control::LastButton,
                      Control::DatabaseButton, Control::QuitButton, Control::OptionRgb, Control::OptionHtmlHex}) {
        log.events.clear();
        QTest::mouseClick(window.control(c), Qt::LeftButton);
        EXPECT_TRUE(log.contains(c, ControlEventType::Clicked)) << static_cast<int>(c);
    }
}

TEST_F(MainWindowTest, WhatTheProgramSetsReportsNothing) {
    window.setText(Control::CodeBox2, "RGB(001, 002, 003)");
    window.setText(Control::PaletteNameLabel, "Other");
    window.setChecked(Control::OptionHtmlHex, true);
    window.setChecked(Control::OptionRgb, true);
    window.setBackground(Control::Swatch1, QColor(1, 2, 3));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MainWindowTest, LabelsShowNamesExactlyAsTyped) {
    const QString names[] = {"Salt & Pepper", "<b>Red</b>", "&&&", "Tab\there"};
    for (const auto& name : names) {
        window.setText(Control::PaletteNameLabel, name);
        EXPECT_EQ(window.text(Control::PaletteNameLabel), name);
    }
    // "&" is not a mnemonic: the label has no buddy and no shortcut was made.
    EXPECT_EQ(qobject_cast<QLabel*>(window.control(Control::PaletteNameLabel))->buddy(), nullptr);
}

TEST_F(MainWindowTest, LongNamesWrapAtWordsAndAreCutAtTheBottom) {
    auto* label = qobject_cast<QLabel*>(window.control(Control::PaletteNameLabel));
    window.setText(Control::PaletteNameLabel, "A rather long palette name that cannot fit on one line of this label");
    EXPECT_GT(label->heightForWidth(label->width()), label->height());
    EXPECT_EQ(label->geometry(), QRect(130, 75, 390, 50));
}

TEST_F(MainWindowTest, SwatchesTakeColoursAndGiveThemBack) {
    window.setBackground(Control::Swatch3, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(QColor(grab().pixel(325, 215)), QColor(0x11, 0x22, 0x33));
    window.setBackground(Control::Swatch3, std::nullopt);
    EXPECT_EQ(QColor(grab().pixel(325, 215)), QApplication::palette().color(QPalette::Button));
}

TEST(ColourFromValue, ReadsTheLowThreeBytes) {
    struct Row {
        std::int32_t value;
        std::optional<QColor> colour;
    };
    const Row rows[] = {
        {0, QColor(0, 0, 0)},
        {3386111, QColor(0xFF, 0xAA, 0x33)},  // "FFAA33"
        {16777215, QColor(255, 255, 255)},
        {-1, std::nullopt},                   // no colour of its own
        {54376959, QColor(0xFF, 0xB9, 0x3D)}, // 0x033DB9FF: the top byte is dropped
        {-2, QColor(0xFE, 0xFF, 0xFF)},
        {272, QColor(0x10, 0x01, 0x00)},
    };
    for (const auto& row : rows) EXPECT_EQ(colourFromValue(row.value), row.colour) << row.value;
}

TEST(MainWindowIcon, GivesEachSizeItsOwnPictureAndNeverEnlargesOne) {
    MainWindow window;
    window.build(std::nullopt);
    const QIcon icon = window.window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    struct IconRow {
        const char* name;
        int side;
        qreal devicePixelRatio;
        QSize pixels;  // the pixmap's size in device pixels
    };
    const IconRow rows[] = {
        {"smallest", 16, 1.0, {16, 16}},
        {"a size of its own", 48, 1.0, {48, 48}},
        {"between two sizes: the larger made smaller", 24, 1.0, {24, 24}},
        {"larger than the largest: not enlarged", 100, 1.0, {64, 64}},
        {"twice the pixels on a high-density screen", 32, 2.0, {64, 64}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QPixmap pixmap = icon.pixmap(QSize(row.side, row.side), row.devicePixelRatio);
        EXPECT_EQ(pixmap.size(), row.pixels);
        EXPECT_EQ(pixmap.toImage().pixelColor(row.pixels.width() / 2, row.pixels.height() / 2).alpha(), 255);
    }
    // The picture a title bar paints is the icon's, greyed out where the window says so.
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    icon.paint(&painter, QRect(0, 0, 32, 32));
    painter.end();
    EXPECT_EQ(painted, icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(painted.format()));
    EXPECT_NE(icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage(), icon.pixmap(QSize(32, 32), 1.0).toImage());
}

TEST(MainWindowFonts, ControlsTakeTheirFaceAndTheDesktopKeepsItsOwnForEverythingElse) {
    // The application's default font, restored however the test ends.
    const auto restore = qScopeGuard([saved = QGuiApplication::font()] { QGuiApplication::setFont(saved); });
    QFont desktop(QStringLiteral("DejaVu Serif"));
    desktop.setPixelSize(17);
    QGuiApplication::setFont(desktop);
    MainWindow window;
    window.build(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    // Message boxes and menus opened later are in the desktop's font, not the controls' small one.
    EXPECT_EQ(QGuiApplication::font().toString().toStdString(), desktop.toString().toStdString());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Chromabox List"), QStringLiteral("Couldn't read list"),
                    QMessageBox::Ok, window.window());
    EXPECT_EQ(box.font().family().toStdString(), "DejaVu Serif");
    EXPECT_EQ(box.font().pixelSize(), 17);
    // Every control, the code boxes made while the default was theirs included, is in the
    // controls' face: the first installed of the list, named alone.
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))) {
        GTEST_SKIP() << "Liberation Sans is not installed";
    }
    for (Control c : {Control::CodeBox1, Control::CodeBox5, Control::HintText, Control::QuitButton,
                      Control::OptionHtmlHex}) {
        SCOPED_TRACE(static_cast<int>(c));
        const QWidget* widget = window.control(c);
        EXPECT_EQ(widget->font().families().join(u',').toStdString(), "Liberation Sans");
        EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), "Liberation Sans");
        EXPECT_EQ(widget->font().pixelSize(), 10);
    }
}

TEST(MainWindowLogo, TakesThePicturesOwnSize) {
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 128));
    MainWindow window;
    window.build(picture);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    EXPECT_EQ(window.control(Control::LogoImage)->geometry(), QRect(10, 5, 64, 48));
    // Half-transparent red over the blue band: blended, not replaced.
    const QColor seen(window.window()->grab().toImage().pixel(40, 30));
    EXPECT_NEAR(seen.red(), 128, 2);
    EXPECT_NEAR(seen.green(), 51, 2);
    EXPECT_NEAR(seen.blue(), 76, 2);
    EXPECT_EQ(QColor(window.window()->grab().toImage().pixel(76, 30)), toQColor(HeaderBlue));
}

// Keyboard focus: nothing focused at first, then the fixed order in both directions.
class MainWindowFocus : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(activate(window.window()));
    }
    std::optional<Control> focused() const {
        for (int i = 0; i < controlCount; ++i)
            if (window.control(static_cast<Control>(i)) == QApplication::focusWidget()) return static_cast<Control>(i);
        return std::nullopt;
    }
};

TEST_F(MainWindowFocus, NoControlHasFocusAtFirst) {
    EXPECT_EQ(focused(), std::nullopt);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MainWindowFocus, TabFromNothingGoesToTheFirstCodeBox) {
    pressKey(window.window(), Qt::Key_Tab);
    EXPECT_EQ(focused(), Control::CodeBox1);
    EXPECT_TRUE(log.contains(Control::CodeBox1, ControlEventType::FocusGained));
}

TEST_F(MainWindowFocus, ShiftTabFromNothingGoesToTheLastOptionButton) {
    pressKey(window.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), Control::OptionHtmlHex);
}

TEST_F(MainWindowFocus, TabWalksAllFourteenControlsAndWraps) {
    for (std::size_t round = 0; round < 2; ++round) {
        for (Control expected : focusOrder) {
            pressKey(window.window(), Qt::Key_Tab);
            EXPECT_EQ(focused(), expected);
        }
    }
}

TEST_F(MainWindowFocus, ShiftTabWalksBackwardsAndWraps) {
    pressKey(window.window(), Qt::Key_Tab);  // CodeBox1
    for (auto it = focusOrder.rbegin(); it != focusOrder.rend(); ++it) {
        pressKey(window.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), *it);
    }
}

TEST_F(MainWindowFocus, TabPassesUncheckedOptionButtons) {
    // Qt alone would stop only at the checked button of a group; here all three are stops.
    window.window()->setFocus();
    window.control(Control::QuitButton)->setFocus(Qt::OtherFocusReason);
    for (Control expected : {Control::OptionRgb, Control::OptionBgrHex, Control::OptionHtmlHex, Control::CodeBox1}) {
        pressKey(window.window(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected);
    }
    EXPECT_TRUE(window.isChecked(Control::OptionRgb));  // Tab moves focus, never the check
}

TEST_F(MainWindowFocus, ClickedButtonsTakeTheFocus) {
    for (Control c : {Control::NextButton, Control::OptionBgrHex, Control::DatabaseButton}) {
        QTest::mouseClick(window.control(c), Qt::LeftButton);
        EXPECT_EQ(focused(), c);
    }
}

TEST_F(MainWindowFocus, ClicksIntoCodeBoxesReportFocusOnlyWhenItMoves) {
    QWidget* box3 = window.control(Control::CodeBox3);
    QTest::mouseClick(box3, Qt::LeftButton, {}, QPoint(10, 9));
    ASSERT_EQ(focused(), Control::CodeBox3);
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_TRUE(log.contains(Control::CodeBox3, ControlEventType::FocusGained));
    QTest::mouseClick(box3, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ(log.events.size(), 1u);  // it already had the focus
    QTest::mouseClick(window.control(Control::CodeBox4), Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_TRUE(log.contains(Control::CodeBox3, ControlEventType::FocusLost));
    EXPECT_TRUE(log.contains(Control::CodeBox4, ControlEventType::FocusGained));
}

TEST_F(MainWindowFocus, ClicksOnLabelsSwatchesAndTheBandChangeNothing) {
    QTest::mouseClick(window.control(Control::CodeBox2), Qt::LeftButton, {}, QPoint(10, 9));
    log.events.clear();
    for (Control c : {Control::HeaderBand, Control::Swatch1, Control::LogoImage, Control::PaletteNameLabel,
                      Control::TitleLabel, Control::TaglineLabel, Control::HintCaption, Control::HintText}) {
        QTest::mouseClick(window.control(c), Qt::LeftButton, {}, QPoint(3, 3));
    }
    QTest::mouseClick(window.window(), Qt::LeftButton, {}, QPoint(5, 445));
    EXPECT_EQ(focused(), Control::CodeBox2);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MainWindowFocus, ReactivationGivesTheFocusBackAndReportsIt) {
    QTest::mouseClick(window.control(Control::CodeBox2), Qt::LeftButton, {}, QPoint(10, 9));
    log.events.clear();
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(activate(&other));
    ASSERT_TRUE(activate(window.window()));
    EXPECT_EQ(focused(), Control::CodeBox2);
    EXPECT_TRUE(log.contains(Control::CodeBox2, ControlEventType::FocusGained));
}

TEST_F(MainWindowFocus, CloseRequestLeavesTheWindowStanding) {
    int requests = 0;
    window.onCloseRequest = [&] { ++requests; };
    EXPECT_FALSE(window.window()->close());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(window.window()->isVisible());
}

// Where the desktop draws no title bar, the window draws its own above the client area, which
// keeps its size and every control its place; the bar offers no maximise button and never takes
// the focus, and its close button is a close request like the desktop's.
TEST(MainWindowOwnTitleBar, StandsAboveTheClientAreaWithMinimiseAndCloseOnly) {
    MainWindow window;
    int closeRequests = 0;
    window.onCloseRequest = [&] { ++closeRequests; };
    window.build(std::nullopt, WindowFrame::OwnTitleBar);
    QWidget* top = window.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    ASSERT_TRUE(activate(top));
    constexpr int bar = TitleBar::barHeight;
    EXPECT_EQ(top->size(), QSize(650, 450 + bar));
    EXPECT_EQ(top->minimumSize(), top->size());
    EXPECT_EQ(top->maximumSize(), top->size());
    EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint);
    for (const auto& row : controlRows) {
        SCOPED_TRACE(static_cast<int>(row.control));
        const QWidget* w = window.control(row.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QRect(w->mapTo(top, QPoint(0, 0)), w->size()), row.geometry.translated(0, bar));
    }

    const auto* titleBar = top->findChild<TitleBar*>();
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(titleBar->geometry(), QRect(0, 0, 650, bar));
    QAbstractButton* closeButton = nullptr;
    QStringList names;
    for (QAbstractButton* button : titleBar->findChildren<QAbstractButton*>()) {
        names << button->accessibleName();
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(titleBar->rect().contains(button->geometry()));
        if (button->accessibleName() == "Close") closeButton = button;
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"Close", "Minimise"}));

    // The bar's face at its top, the client area's tan right below it, the header band below that.
    const QImage picture = top->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0xEB, 0xEB, 0xEB));
    EXPECT_EQ(picture.pixelColor(325, bar - 1), QColor(0xD5, 0xD0, 0xCC));
    EXPECT_EQ(picture.pixelColor(640, bar + 2), toQColor(HeaderBlue));
    EXPECT_EQ(picture.pixelColor(5, bar + 100), toQColor(WindowTan));

    pressKey(top, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.control(Control::CodeBox1));
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window.control(Control::CodeBox1));
}

TEST(MainWindowAbsent, OperationsOnMissingControlsDoNothing) {
    MainWindow window;  // never built: every control is absent
    window.setText(Control::CodeBox1, "x");
    window.setBackground(Control::Swatch1, QColor(1, 2, 3));
    window.setChecked(Control::OptionRgb, true);
    EXPECT_EQ(window.text(Control::CodeBox1), QString());
    EXPECT_FALSE(window.isChecked(Control::OptionRgb));
    EXPECT_EQ(window.control(Control::HeaderBand), nullptr);
}

}  // namespace
}  // namespace chromabox
