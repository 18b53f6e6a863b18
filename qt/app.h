// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

#include "qt/logo_picture.h"
#include "qt/main_window.h"
#include "qt/program_state.h"
#include "window/program.h"

namespace chromabox {

class WaylandClipboard;

// The program's effects on the world outside its window, each behind one function that a test
// can replace or observe.
struct Commands {
    std::function<void(const QString&)> copyToClipboard;
    std::function<void()> launchCompanion;
    std::function<void(QWidget* over)> showListFailure;  // the "Couldn't read list" message
};

// The real ones: the system clipboard (through `waylandClipboard` where there is one), the
// companion program, a modal message box.
Commands platformCommands(std::shared_ptr<WaylandClipboard> waylandClipboard);

// Replaces the clipboard's contents with `text` as Unicode text. Fails silently.
void copyToClipboard(const QString& text);

// Starts "Pigmora.exe" by bare name (looked up on PATH), detached and without arguments; when that
// fails, hands the file of that name in the working directory to the desktop's opener. Never waits,
// keeps no handle, reports nothing.
void launchCompanion();

// The modal "Couldn't read list" message box over `over`, with a single OK button and no icon.
void showListFailure(QWidget* over);

// Carries out one control event through the window description's dispatch (actionFor), with the
// window's controls and `commands` behind its seam.
void handleControlEvent(ProgramState& state, const Commands& commands, Control control, ControlEventType type);

// Start-up after the platform is up: empty list, index 1, logo, window, list, palette 1. The
// window is visible when this returns, and the list failure, if any, has been shown. `frame` says
// who draws the title bar.
void startUp(ProgramState& state, const Commands& commands,
             const std::filesystem::path& listFile = palette::ListFileName,
             const std::filesystem::path& logoFile = LogoFileName, WindowFrame frame = WindowFrame::ByDesktop);

// While one lives, SIGTERM and SIGINT are close requests: the next event loop, or the one
// running, ends as for a close request. Instances nest; the outermost restores the former handlers.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
};

// Hands events to handleControlEvent until Quit or a close request; returns when the loop ends.
void runEventLoop(ProgramState& state, const Commands& commands);

// Releases the brush, the window with its controls, the picture, the fonts and the list.
void tearDown(ProgramState& state);

// The whole program; always returns 0.
int runChromabox();

}  // namespace chromabox
