// SPDX-License-Identifier: MIT
#include "qt/app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "qt/convert.h"
#include "qt/logo_picture.h"
#include "qt/palette_view.h"
#include "qt/wayland_clipboard.h"

namespace chromabox {

void handleControlEvent(ProgramState& state, const Commands& commands, Control control, ControlEventType type) {
    MainWindowSurface surface(state.mainWindow, &commands.copyToClipboard, &commands.launchCompanion);
    handleControlEvent(state, surface, control, type);
}

void copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text, QClipboard::Clipboard);
}

void launchCompanion() {
    const QString name = toQString(companionProgram);
    if (QProcess::startDetached(name, {})) return;
    // The second attempt goes through the desktop's opener, which only knows files: hand it the
    // file of that name in the working directory, if there is one, so that it has nothing to
    // complain about otherwise.
    const QFileInfo local(QDir::current().absoluteFilePath(name));
    if (local.isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(local.absoluteFilePath()));
}

namespace {

// The message box is a window of its own: it goes as the main window does, without a frame in flight.
class ListFailureBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Every way out (OK, Escape, closing it, a termination signal) hides the box through here.
    void setVisible(bool visible) override {
        if (!visible && !settling_) {
            settling_ = true;
            letFramesSettle(this);
            settling_ = false;
        }
        QMessageBox::setVisible(visible);
    }

private:
    bool settling_ = false;
};

}  // namespace

void showListFailure(QWidget* over) {
    ListFailureBox box(QMessageBox::NoIcon, toQString(listFailureTitle), toQString(listFailureText), QMessageBox::Ok,
                       over);
    box.setTextFormat(Qt::PlainText);
    // A Wayland compositor gives the box the keyboard before Qt makes it the active window (Qt waits
    // for a round trip first); until then a box whose only button is OK has no focus widget, and a
    // Space pressed in that moment would reach the box instead of OK and be lost.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setFocus();
    box.exec();
}

Commands platformCommands(std::shared_ptr<WaylandClipboard> waylandClipboard) {
    std::function<void(const QString&)> copy = &copyToClipboard;
    // On Wayland the text goes through a data device of our own; see wayland_clipboard.h.
    if (waylandClipboard) copy = [wayland = std::move(waylandClipboard)](const QString& text) { wayland->setText(text); };
    return {copy, &launchCompanion, &showListFailure};
}

namespace {

// Who draws the title bar: the desktop, except on Wayland compositors that leave it to each program,
// where Qt's own would offer to maximise a window of one size. Whoever asked Qt for no title bars
// at all gets none from us either.
WindowFrame windowFrame(const WaylandDesktop& wayland) {
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) return WindowFrame::ByDesktop;
    return wayland.leavesTitleBarsToPrograms ? WindowFrame::OwnTitleBar : WindowFrame::ByDesktop;
}

}  // namespace

void startUp(ProgramState& state, const Commands& commands, const std::filesystem::path& listFile,
             const std::filesystem::path& logoFile, WindowFrame frame) {
    state.paletteList.clear();
    state.currentIndex = 1;
    state.quitRequested = 0;
    state.logoPicture = loadLogoPicture(logoFile);
    buildMainWindow(state.mainWindow, state.logoPicture, frame);
    if (auto list = palette::loadPaletteList(listFile)) {
        state.paletteList = std::move(*list);
    } else if (commands.showListFailure && !TerminationSignals::requested()) {
        commands.showListFailure(state.mainWindow.window());
    }
    showPalette(state.mainWindow, state.paletteList, 1, palette::DisplayFormat::FormatRgb);
}

namespace {

// SIGTERM (a session ending) and SIGINT (Ctrl+C in a terminal) are close requests too: the handler
// only writes a byte to a pipe, which whatever event loop runs reads like any other event, the
// start-up's message box included. A byte written while no loop runs waits in the pipe.
int terminationPipe[2] = {-1, -1};
int terminationCatchers = 0;
struct sigaction previousTerm {};
struct sigaction previousInt {};
std::unique_ptr<QSocketNotifier> terminationNotifier;
bool terminationRequested = false;
bool programLoopRunning = false;

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

void drainTerminationPipe() {
    char byte;
    while (::read(terminationPipe[0], &byte, 1) > 0) {
    }
}

// Ends the program's loop, or, during start-up, the message box that holds it up; start-up then
// goes on and the loop is not entered. Only the program's loop is told to exit: an exit request
// made while it does not run would end the next loop of any kind at once.
void endForTermination() {
    drainTerminationPipe();
    terminationRequested = true;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    if (programLoopRunning) QCoreApplication::exit(0);
}

// The pipe is watched from the moment an application exists, not only once the loop runs.
void watchTerminationPipe() {
    if (terminationNotifier || terminationPipe[0] < 0 || !QCoreApplication::instance()) return;
    terminationNotifier = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
    QObject::connect(terminationNotifier.get(), &QSocketNotifier::activated, endForTermination);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    if (terminationCatchers++ > 0) {
        watchTerminationPipe();
        return;
    }
    terminationRequested = false;
    if (terminationPipe[0] < 0 && ::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    drainTerminationPipe();
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGINT, &action, &previousInt);
    watchTerminationPipe();
}

bool TerminationSignals::requested() { return terminationRequested; }

TerminationSignals::~TerminationSignals() {
    if (--terminationCatchers > 0 || terminationPipe[0] < 0) return;
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    terminationNotifier.reset();
    terminationRequested = false;
}

void runEventLoop(ProgramState& state, const Commands& commands) {
    state.mainWindow.onControlEvent = [&state, &commands](Control control, ControlEventType type) {
        handleControlEvent(state, commands, control, type);
        if (state.quitRequested == 1) QCoreApplication::exit(0);
    };
    state.mainWindow.onCloseRequest = [] { QCoreApplication::exit(0); };
    const TerminationSignals terminationSignals;  // already caught when the whole program runs
    if (!terminationRequested) {
        programLoopRunning = true;
        QApplication::exec();
        programLoopRunning = false;
    }
    state.mainWindow.onControlEvent = nullptr;
    state.mainWindow.onCloseRequest = nullptr;
}

void tearDown(ProgramState& state) {
    state.mainWindow.release();
    state.logoPicture.reset();
    state.paletteList = {};
}

int runChromabox() {
    // The program reads no command line: Qt gets a name and nothing else to parse.
    int argc = 1;
    char name[] = "chromabox";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.chromabox.Chromabox"));
    QApplication::setApplicationName(QStringLiteral("Chromabox"));
    // Caught before the window opens: a session that ends while start-up runs gets exit code 0 too.
    const TerminationSignals terminationSignals;
    {
        ProgramState state;
        // One read of the compositor's registry serves the clipboard and the title bar.
        WaylandDesktop wayland = readWaylandDesktop();
        const WindowFrame frame = windowFrame(wayland);
        const Commands commands = platformCommands(std::move(wayland.clipboard));
        startUp(state, commands, palette::ListFileName, LogoFileName, frame);
        runEventLoop(state, commands);
        tearDown(state);
    }
    // No event is handled from here on; see wayland_clipboard.h for why this must come last.
    finishWaylandReads();
    return 0;
}

}  // namespace chromabox
