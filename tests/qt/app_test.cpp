// SPDX-License-Identifier: MIT
#include "qt/app.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"
#include "tests/qt/window_test_support.h"
#include "qt/palette_view.h"

namespace chromabox {
namespace {

using testing::activate;
using testing::pressKey;

// Start-up and the commands with the outside world replaced by recorders.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
        commands.copyToClipboard = [this](const QString& text) { copied.push_back(text); };
        commands.launchCompanion = [this] { ++launches; };
        commands.showListFailure = [this](QWidget* over) {
            failureShownOver = over;
            failureSawVisibleWindow = over && over->isVisible();
            failureSawInitialTexts = state.mainWindow.text(Control::CodeBox1) == "RGB(123,123,123)" &&
                                     state.mainWindow.text(Control::PaletteNameLabel) == "myChosen Palette";
        };
    }
    void start(const std::string& listBytes) {
        dir.write("Chromabox.ini", listBytes);
        startUp(state, commands, dir.path() / "Chromabox.ini", dir.path() / "Palette Logo.png");
    }
    void event(Control c, ControlEventType type = ControlEventType::Clicked) {
        handleControlEvent(state, commands, c, type);
    }

    TempDir dir;
    ProgramState state;
    Commands commands;
    std::vector<QString> copied;
    int launches = 0;
    QWidget* failureShownOver = nullptr;
    bool failureSawVisibleWindow = false;
    bool failureSawInitialTexts = false;
};

TEST_F(AppTest, StartsOnTheFirstPaletteInRgbWithNothingCopied) {
    start("Name1=Autumn\nHexString1=FFAA33,112233\nName2=Harbour\n");
    EXPECT_EQ(state.currentIndex, 1);
    EXPECT_EQ(state.paletteList.size(), 2u);
    EXPECT_TRUE(state.mainWindow.window()->isVisible());
    EXPECT_EQ(state.mainWindow.text(Control::PaletteNameLabel), "Autumn");
    EXPECT_EQ(state.mainWindow.text(Control::CodeBox1), "RGB(255, 170, 051)");
    EXPECT_TRUE(state.mainWindow.isChecked(Control::OptionRgb));
    EXPECT_EQ(failureShownOver, nullptr);
    ASSERT_TRUE(activate(state.mainWindow.window()));
    EXPECT_TRUE(copied.empty());
    EXPECT_FALSE(state.logoPicture.has_value());
}

TEST_F(AppTest, MissingListShowsTheMessageOverTheBuiltWindowThenGoesOnEmpty) {
    std::filesystem::create_directory(dir.path() / "Chromabox.ini");  // cannot be opened, even by root
    startUp(state, commands, dir.path() / "Chromabox.ini", dir.path() / "Palette Logo.png");
    EXPECT_EQ(failureShownOver, state.mainWindow.window());
    EXPECT_TRUE(failureSawVisibleWindow);
    EXPECT_TRUE(failureSawInitialTexts);
    EXPECT_TRUE(state.paletteList.empty());
    EXPECT_EQ(state.mainWindow.text(Control::CodeBox1), "RGB(123,123,123)");
    event(Control::NextButton);
    event(Control::OptionBgrHex);
    EXPECT_EQ(state.currentIndex, 1);
    EXPECT_EQ(state.mainWindow.text(Control::PaletteNameLabel), "myChosen Palette");
}

TEST_F(AppTest, EmptyListShowsNoMessage) {
    start("; nothing here\n[Group]\nName1=Hidden\n");
    EXPECT_EQ(failureShownOver, nullptr);
    EXPECT_TRUE(state.paletteList.empty());
}

TEST_F(AppTest, LoadsTheLogoFromTheWorkingFolder) {
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.path() / "Palette Logo.png").string()), "PNG"));
    start("Name1=A\n");
    ASSERT_TRUE(state.logoPicture.has_value());
    EXPECT_EQ(state.mainWindow.control(Control::LogoImage)->geometry(), QRect(10, 5, 64, 48));
}

TEST_F(AppTest, CommandsDoWhatTheirButtonsSay) {
    start("Name1=A\nHexString1=FFAA33\nName2=B\nHexString2=#112233\nName3=C\n");
    event(Control::NextButton);
    EXPECT_EQ(state.currentIndex, 2);
    event(Control::OptionHtmlHex);
    EXPECT_EQ(state.mainWindow.text(Control::CodeBox1), "#112233");
    event(Control::OptionBgrHex);
    EXPECT_EQ(state.mainWindow.text(Control::CodeBox1), "$332211");
    event(Control::LastButton);
    EXPECT_EQ(state.currentIndex, 3);
    event(Control::FirstButton);
    EXPECT_EQ(state.currentIndex, 1);
    event(Control::DatabaseButton);
    event(Control::DatabaseButton);
    EXPECT_EQ(launches, 2);
    EXPECT_TRUE(copied.empty());  // rewriting the boxes copies nothing
    EXPECT_EQ(state.quitRequested, 0);
    event(Control::QuitButton);
    EXPECT_EQ(state.quitRequested, 1);
}

TEST_F(AppTest, FocusGainedCopiesExactlyTheBoxText) {
    start("Name1=A\nHexString1=FFAA33,,#abc\n");
    event(Control::CodeBox1, ControlEventType::FocusGained);
    event(Control::CodeBox1, ControlEventType::FocusLost);
    event(Control::CodeBox2, ControlEventType::FocusGained);
    event(Control::OptionHtmlHex);
    event(Control::CodeBox3, ControlEventType::FocusGained);
    EXPECT_EQ(copied, (std::vector<QString>{"RGB(255, 170, 051)", "RGB(000, 000, 000)", "#abc"}));
}

TEST_F(AppTest, RealFocusMovesCopyThroughTheLoop) {
    start("Name1=A\nHexString1=FFAA33,112233,445566,778899,AABBCC\nName2=B\nHexString2=010203,040506\n");
    state.mainWindow.onControlEvent = [this](Control c, ControlEventType t) { event(c, t); };
    ASSERT_TRUE(activate(state.mainWindow.window()));
    QWidget* box3 = state.mainWindow.control(Control::CodeBox3);
    QTest::mouseClick(box3, Qt::LeftButton, {}, QPoint(10, 9));
    QTest::mouseClick(box3, Qt::LeftButton, {}, QPoint(12, 9));  // already focused: nothing new
    QTest::mouseClick(state.mainWindow.control(Control::NextButton), Qt::LeftButton);
    QTest::mouseClick(box3, Qt::LeftButton, {}, QPoint(10, 9));
    pressKey(state.mainWindow.window(), Qt::Key_Tab);
    EXPECT_EQ(copied, (std::vector<QString>{"RGB(068, 085, 102)", "RGB(000, 000, 000)", "RGB(000, 000, 000)"}));
    EXPECT_EQ(state.currentIndex, 2);
}

TEST_F(AppTest, ShiftTabAtStartFocusesTheLastOptionAndCopiesNothing) {
    start("Name1=A\nHexString1=FFAA33\n");
    state.mainWindow.onControlEvent = [this](Control c, ControlEventType t) { event(c, t); };
    ASSERT_TRUE(activate(state.mainWindow.window()));
    pressKey(state.mainWindow.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), state.mainWindow.control(Control::OptionHtmlHex));
    EXPECT_TRUE(copied.empty());
    pressKey(state.mainWindow.window(), Qt::Key_Tab);
    EXPECT_EQ(copied, (std::vector<QString>{"RGB(255, 170, 051)"}));
}

TEST_F(AppTest, QuitEndsTheLoopAfterItsEvent) {
    start("Name1=A\n");
    QTimer::singleShot(0, [this] { QTest::mouseClick(state.mainWindow.control(Control::QuitButton), Qt::LeftButton); });
    runEventLoop(state, commands);
    EXPECT_EQ(state.quitRequested, 1);
    tearDown(state);
    EXPECT_EQ(state.mainWindow.window(), nullptr);
    EXPECT_EQ(state.mainWindow.control(Control::CodeBox1), nullptr);
}

TEST_F(AppTest, CloseRequestEndsTheLoopAtOnce) {
    start("Name1=A\n");
    QTimer::singleShot(0, [this] { state.mainWindow.window()->close(); });
    runEventLoop(state, commands);
    EXPECT_EQ(state.quitRequested, 0);
    EXPECT_TRUE(state.mainWindow.window()->isVisible());  // teardown, not the request, destroys it
    tearDown(state);
}

// Writes the window as a person first sees it on the example palettes to build/window.png, for
// people to look at, and checks the swatches' pixels.
TEST_F(AppTest, ScreenshotOfTheExamples) {
    startUp(state, commands, CHROMABOX_EXAMPLES "/Chromabox.ini", CHROMABOX_EXAMPLES "/Palette Logo.png");
    ASSERT_TRUE(state.logoPicture.has_value());
    ASSERT_FALSE(state.paletteList.empty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(state.mainWindow.window()));
    const QImage image = state.mainWindow.window()->grab().toImage();
    EXPECT_EQ(image.size(), toQSize(clientSize));
    const auto codes = palette::splitHexCodes(state.paletteList.front().hexString);
    for (int k = 0; k < palette::colourCount; ++k) {
        const auto expected = colourFromValue(palette::hexCodeToColour(codes[static_cast<std::size_t>(k)]));
        EXPECT_EQ(QColor(image.pixel(columnX(k) + columnWidth / 2, 215)), expected.value_or(QColor()));
    }
    EXPECT_TRUE(image.save(CHROMABOX_BINARY_DIR "/window.png"));
}

TEST_F(AppTest, TerminationSignalEndsTheLoopLikeACloseRequest) {
    start("Name1=A\n");
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    runEventLoop(state, commands);
    EXPECT_EQ(state.quitRequested, 0);
    EXPECT_TRUE(state.mainWindow.window()->isVisible());
    tearDown(state);
}

// A session may end while start-up still runs: the signal waits for the loop, which then ends
// at once, instead of killing the process before it can exit with 0.
TEST_F(AppTest, TerminationSignalBeforeTheLoopWaitsForIt) {
    const TerminationSignals caughtAtStart;
    start("Name1=A\n");
    ::raise(SIGTERM);
    QCoreApplication::processEvents();  // as a modal message box during start-up would
    runEventLoop(state, commands);
    EXPECT_EQ(state.quitRequested, 0);
    EXPECT_TRUE(state.mainWindow.window()->isVisible());
    tearDown(state);
}

TEST(Clipboard, CopyReplacesTheClipboardText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    copyToClipboard("RGB(255, 170, 051)");
    EXPECT_EQ(clipboard->text(), "RGB(255, 170, 051)");
    copyToClipboard("");
    EXPECT_EQ(clipboard->text(), "");
}

// Takes what launchCompanion hands to the desktop's opener, so that nothing is really opened.
class OpenerRecorder : public QObject {
    Q_OBJECT
public:
    OpenerRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenerRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    OpenerRecorder(const OpenerRecorder&) = delete;
    OpenerRecorder& operator=(const OpenerRecorder&) = delete;
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs launchCompanion in `dir` with `dir` as the only folder on PATH.
void launchCompanionIn(const TempDir& dir) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir.path().string()));
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    launchCompanion();
    QDir::setCurrent(cwd);
    qputenv("PATH", path);
}

TEST(Companion, MissingCompanionDoesNothing) {
    TempDir dir;
    OpenerRecorder opener;
    const QWidgetList before = QApplication::topLevelWidgets();
    launchCompanionIn(dir);  // nothing to start, nothing to open
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(QApplication::topLevelWidgets(), before);  // no message
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);  // nothing written
}

TEST(Companion, AFileThatCannotBeStartedGoesToTheOpener) {
    TempDir dir;
    const auto file = dir.write("Pigmora.exe", "not a program\n");  // not executable
    OpenerRecorder opener;
    launchCompanionIn(dir);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file.string()))});
}

TEST(Companion, StartsTheFirstOnPathDetachedEachTime) {
    TempDir dir;
    const auto log = dir.path() / "starts.log";
    const std::string script = "#!/bin/sh\necho \"$# $PWD\" >> '" + log.string() + "'\n";
    const auto program = dir.write("Pigmora.exe", script);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir.path().string()) + ":" + path);
    launchCompanion();
    launchCompanion();
    qputenv("PATH", path);
    std::string lines;
    for (int i = 0; i < 100 && std::count(lines.begin(), lines.end(), '\n') < 2; ++i) {
        QTest::qWait(20);
        std::ifstream in(log);
        lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string expected = "0 " + QDir::currentPath().toStdString() + "\n";
    EXPECT_EQ(lines, expected + expected);
}

}  // namespace
}  // namespace chromabox

#include "app_test.moc"
