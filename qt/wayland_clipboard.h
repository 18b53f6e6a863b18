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

}  // namespace chromabox
