// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <Qt>

#include <array>
#include <cstdint>
#include <optional>

#include "palette/colour_codes.h"
#include "window/controls.h"

class QObject;
class QWidget;

namespace chromabox {

// Decides what assistive technology (screen readers, voice control, automation through AT-SPI) is
// told about the main window, and when it hears of a change: the window's role, the code boxes'
// read-only text and whether their code is the one on the clipboard, the swatches' codes, and
// the spoken announcement of a palette change. It changes nothing a sighted user sees and moves
// no focus. One window at a time is described; the others get Qt's own descriptions.
class WindowAccessibility {
public:
    WindowAccessibility() = default;
    ~WindowAccessibility();
    WindowAccessibility(const WindowAccessibility&) = delete;
    WindowAccessibility& operator=(const WindowAccessibility&) = delete;

    // Describes `window` and the controls of its table `controls` from now on. Call it before
    // the window is shown, and enter each control in the table before showing it.
    void attach(QWidget* window, const std::array<QWidget*, controlCount>& controls);
    // Gives the window back to Qt's own descriptions; called before the window goes.
    void detach();

    // The focus is arriving in `box` for `reason`; call it before the arrival is acted on. How
    // the focus came decides how a copy that comes with it is heard.
    void focusArriving(Control box, Qt::FocusReason reason);
    // The code of `box`, `text`, is now on the clipboard, and no other box's is. Screen readers
    // hear it once, after the focus move: as the box's description, which they speak when they
    // present the focus arriving there; or, where they do not reliably present that arrival (a
    // pointer click), as an announcement.
    void copied(Control box, const QString& text);
    // Has a screen reader speak `message` at once, wherever the focus is.
    void announce(const QString& message);

    // What a code box says besides its name and text.
    QString describeCodeBox(Control box) const;
    // What a swatch reads as: its colour's code as its code box shows it.
    QString swatchText(Control swatch) const;
    // The last announcement; empty before the first.
    const QString& lastAnnouncement() const { return announcement_; }

    // Tells assistive technology of every description and swatch text that changed since it
    // last heard; call it whenever a code box's text may have changed.
    void refresh();

    QWidget* window() const { return window_; }
    std::optional<Control> controlOf(const QObject* object) const;

private:
    QWidget* control(Control c) const;

    QWidget* window_ = nullptr;
    // The window's control table, filled as the controls are made; each is known here before
    // it is shown, so assistive technology never sees it described otherwise.
    const std::array<QWidget*, controlCount>* controls_ = nullptr;
    // The box whose code went to the clipboard last, and that code; none before the first copy.
    int copiedBox_ = -1;
    QString copiedText_;
    // Whether that copy was announced instead of described.
    bool copyAnnounced_ = false;
    // The box the focus is arriving in, and whether screen readers may leave that arrival
    // unspoken; cleared by the copy it brings.
    int arrivingBox_ = -1;
    bool arrivingUnspoken_ = false;
    // What the boxes' descriptions were when assistive technology last heard of them.
    std::array<QString, palette::colourCount> toldDescriptions_;
    std::array<QString, palette::colourCount> toldSwatchTexts_;
    QString announcement_;
};

}  // namespace chromabox
