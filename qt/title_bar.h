// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace chromabox {

// Who draws the window's title bar and frame.
enum class WindowFrame {
    ByDesktop,    // the window manager or compositor (X11, sway, KWin)
    OwnTitleBar,  // the program, above its client area: Wayland compositors that draw none
};

// The title bar of a window whose desktop draws none. Qt's own (for Wayland) always offers a
// maximise button, which a window of one fixed size must not show; this one shows the title, a
// minimise and a close button. Dragging it moves the window; it never takes the keyboard focus, so
// the controls' Tab order stays as it is.
class TitleBar : public QWidget {
public:
    static constexpr int barHeight = 32;

    // Spans the top of `window`, whose title it shows.
    explicit TitleBar(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace chromabox
