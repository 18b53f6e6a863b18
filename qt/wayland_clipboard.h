// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

namespace chromabox {

struct WaylandDesktop;

// Puts text on the clipboard of a Wayland session through a data device of its own, on the
// connection that Qt opened.
//
// Why not QClipboard: Qt 6.4 sets the selection with the serial of the last key or button event.
// When the window is activated again after another program has copied, that serial is older than
// the other program's selection, and a compositor that checks serials (wlroots, so sway) rejects
// the request: the focused code box would not be copied again. The protocol lets a client that has
// just received keyboard focus use the serial of that wl_keyboard.enter, so this keeps its own
// keyboard and pointer on the seat and sets the selection with the newest serial it has seen.
//
// It never reads the clipboard, and it sets nothing until setText is called. It serves the text
// without blocking, for as long as it owns the selection.
class WaylandClipboard {
public:
    ~WaylandClipboard();
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // Replaces the clipboard's contents with `text`. Fails silently, as a busy clipboard does.
    void setText(const QString& text);

    struct State;

private:
    friend WaylandDesktop readWaylandDesktop();
    explicit WaylandClipboard(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// What start-up needs of the compositor, from one read of its registry on Qt's connection.
struct WaylandDesktop {
    // Null unless the application runs on Qt's Wayland platform and the compositor offers a seat
    // and a data device manager.
    std::unique_ptr<WaylandClipboard> clipboard;
    // True when the compositor does not offer to draw title bars (xdg-decoration), as GNOME's
    // mutter and Weston do not: each program draws its own there. False off Wayland.
    bool leavesTitleBarsToPrograms = false;
};
WaylandDesktop readWaylandDesktop();

// True when the application runs on Qt's Wayland platform, by whichever of its names.
bool runsOnWayland();

// Called once the program has handled its last event, right before the application goes: waits,
// a second at most, until the compositor has answered everything sent so far and that answer has
// been read, without handling any event meanwhile. Does nothing off Qt's Wayland platform.
//
// Why: Qt's Wayland platform reads the connection in a thread that the main thread wakes whenever
// it has prepared a read for it. If the application goes between that wake-up and the moment the
// thread runs, Qt (6.4, and its code today) stops the thread without finishing or cancelling the
// read. Qt's other reader of the connection, the thread that handles frame callbacks, then waits in
// libwayland for ever for that read as soon as anything arrives, and the application's destructor
// waits for ever for that thread: the window is gone, the process stays. A read of the connection
// completes only once every prepared read has been made, so once this answer has been read, the
// read prepared for the event thread has been made as well; and as no event is handled afterwards,
// nothing prepares another before Qt stops the thread.
void finishWaylandReads();

}  // namespace chromabox
