// SPDX-License-Identifier: MIT
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "palette/colour_codes.h"
#include "qt/convert.h"
#include "qt/fonts.h"
#include "qt/title_bar.h"
#include "window/controls.h"
#include "window/layout.h"

class QWidget;

namespace chromabox {

// A colour value as the swatches show it (swatchColour): nullopt for the default face colour.
std::optional<QColor> colourFromValue(std::int32_t value);

class FocusAndCloseFilter;
class WindowAccessibility;

// The main window and its control table. It builds the controls, sets their fixed looks and reports
// their events; what is shown in them is decided elsewhere. Operations on the number of a control
// that does not exist do nothing.
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Receives every control event, in the order the events arose.
    std::function<void(Control, ControlEventType)> onControlEvent;
    // Receives a request to close the window (close box, system menu, Alt+F4). The window stays.
    std::function<void()> onCloseRequest;

    QWidget* window() const { return window_.get(); }
    QWidget* control(Control c) const { return controls_[static_cast<std::size_t>(c)]; }
    const QFont& font(FontNumber f) const { return fonts_[static_cast<std::size_t>(f) - 1]; }
    const QBrush& optionBackgroundBrush() const { return optionBackgroundBrush_; }

    void setText(Control c, const QString& text);
    QString text(Control c) const;
    // nullopt gives the control back its default background.
    void setBackground(Control c, std::optional<QColor> colour);
    void setChecked(Control c, bool checked);
    bool isChecked(Control c) const;
    // Tells screen-reader users that the code of `box` went to the clipboard.
    void announceCopied(Control box, const QString& text);
    // Has a screen reader speak `message` at once, wherever the focus is.
    void announce(const QString& message);
    // What assistive technology is told about the window and its controls.
    const WindowAccessibility& accessibility() const { return *accessibility_; }

    // Opens the window with its client size, centred on the primary screen, and creates its
    // controls in their fixed order; `frame` says who draws the title bar. The window is visible
    // when this returns.
    void build(const std::optional<QImage>& logoPicture, WindowFrame frame = WindowFrame::ByDesktop);
    // Destroys the window with its controls, then the fonts and the brush.
    void release();

private:
    friend class FocusAndCloseFilter;

    void centreOnScreen();
    void describeForAssistiveTechnology();
    void report(Control c, ControlEventType type);
    void focusArriving(Control box, Qt::FocusReason reason);
    std::optional<Control> controlOf(const QObject* object) const;

    std::unique_ptr<QWidget> window_;
    std::array<QWidget*, controlCount> controls_{};
    std::array<QFont, fontCount> fonts_;
    QBrush optionBackgroundBrush_;
    std::unique_ptr<FocusAndCloseFilter> filter_;
    std::unique_ptr<WindowAccessibility> accessibility_;
    // True while the program itself checks an option button: that reports nothing.
    bool checkingByProgram_ = false;
};

// Builds the main window into `mainWindow`; the name the rest of the program calls it by.
void buildMainWindow(MainWindow& mainWindow, const std::optional<QImage>& logoPicture,
                     WindowFrame frame = WindowFrame::ByDesktop);

}  // namespace chromabox
