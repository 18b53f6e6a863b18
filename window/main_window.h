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
#include "window/fonts.h"
#include "window/title_bar.h"

class QWidget;

namespace chromabox {

// The 26 controls of the main window by their fixed numbers; a number addresses the same control
// for the whole run.
enum class Control : int {
    HeaderBand = 0,
    Swatch1 = 1, Swatch2 = 2, Swatch3 = 3, Swatch4 = 4, Swatch5 = 5,
    LogoImage = 6,
    CodeBox1 = 7, CodeBox2 = 8, CodeBox3 = 9, CodeBox4 = 10, CodeBox5 = 11,
    PaletteNameLabel = 12,
    TitleLabel = 13,
    TaglineLabel = 14,
    HintCaption = 15,
    HintText = 16,
    OptionRgb = 17,
    FirstButton = 18, PrevButton = 19, NextButton = 20, LastButton = 21,
    OptionBgrHex = 22,
    DatabaseButton = 23,
    QuitButton = 24,
    OptionHtmlHex = 25,
};
inline constexpr int controlCount = 26;

// The window's inside, without title bar and frame; the window never changes its size.
inline constexpr QSize clientSize{650, 450};

// The swatches and code boxes stand in one column per colour of a palette (palette::colourCount),
// each column 110 pixels wide and 120 pixels from the next; column k counts from 0.
inline constexpr int columnLeft = 30;
inline constexpr int columnPitch = 120;
inline constexpr int columnWidth = 110;
constexpr int columnX(int k) { return columnLeft + columnPitch * k; }
// The last column ends as far from the right edge as the first begins from the left.
static_assert(columnX(palette::colourCount - 1) + columnWidth == clientSize.width() - columnLeft);

constexpr Control swatch(int k) { return static_cast<Control>(static_cast<int>(Control::Swatch1) + k); }
constexpr Control codeBox(int k) { return static_cast<Control>(static_cast<int>(Control::CodeBox1) + k); }

// Tab and Shift+Tab run through these, wrapping at both ends.
inline constexpr std::array<Control, 14> focusOrder = {
    Control::CodeBox1,    Control::CodeBox2,  Control::CodeBox3,   Control::CodeBox4,
    Control::CodeBox5,    Control::FirstButton, Control::PrevButton, Control::NextButton,
    Control::LastButton,  Control::DatabaseButton, Control::QuitButton, Control::OptionRgb,
    Control::OptionBgrHex, Control::OptionHtmlHex,
};

// What a control reports. Texts and checked states set by the program report nothing.
enum class ControlEventType { Clicked, FocusGained, FocusLost };

// The window's fixed colours as red, green, blue.
inline constexpr QColor WindowTan{218, 186, 162};
inline constexpr QColor HeaderBlue{0, 103, 153};
inline constexpr QColor BoxYellow{255, 249, 204};

// What a code box tells a screen reader until its code is copied.
inline const QString codeBoxDescription = QStringLiteral("Moving the focus here copies the code to the clipboard");

// A colour value (red + green * 256 + blue * 65536) as the swatches show it. -1 means "no colour
// of its own": the default face colour. Any other value outside 0 to 16777215 shows the colour of
// its low three bytes, the top byte being ignored.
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

// On Qt's Wayland platform, draws nothing more into the top-level `window` and lets a frame callback
// in flight arrive before it is hidden or destroyed (at most half a second); elsewhere does nothing.
void letFramesSettle(QWidget* window);

// Builds the main window into `mainWindow`; the name the rest of the program calls it by.
void buildMainWindow(MainWindow& mainWindow, const std::optional<QImage>& logoPicture,
                     WindowFrame frame = WindowFrame::ByDesktop);

}  // namespace chromabox
