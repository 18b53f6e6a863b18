// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "win32/annotations.h"
#include "win32/handles.h"
#include "win32/logo.h"
#include "window/layout.h"

namespace chromabox::win32 {

// The main window bound to the shared control table: it creates the controls, gives them their
// fonts and colours at the window's dots per inch, and reports their events by control number.
// What the controls show is decided elsewhere. Operations on a control that does not exist do
// nothing.
class MainWindow {
public:
    MainWindow() = default;
    ~MainWindow() { release(); }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Receives every control event, in the order the events arose.
    std::function<void(Control, ControlEventType)> onControlEvent;
    // Receives a request to close the window (close box, system menu, Alt+F4). The window stays.
    std::function<void()> onCloseRequest;

    // Opens the window, visible and active, with its client area at the layout's size scaled to
    // its dots per inch and centred on the primary work area, then creates the controls in the
    // table's order. `logo` must outlive the window.
    void build(HINSTANCE instance, const LogoPicture* logo);
    // Releases optionBackgroundBrush, destroys the window with its controls, then the fonts and
    // the other brushes. Safe to call more than once.
    void release();
    // The two halves of release(), for a teardown that lets the picture go in between: the window
    // with its controls and the option buttons' brush; then the fonts, the other brushes and icons.
    void destroyWindow();
    void releaseFonts();

    HWND window() const { return window_; }
    HWND control(Control c) const { return controls_[static_cast<std::size_t>(c)]; }
    int dpi() const { return dpi_; }

    void setText(Control c, std::u16string_view text);
    std::u16string text(Control c) const;
    // nullopt gives the swatch back the platform's face colour.
    void setSwatchColour(Control swatch, std::optional<Rgb> colour);
    // Checks `option` and unchecks the other option buttons, reporting nothing.
    void setChecked(Control option);
    bool isChecked(Control option) const;
    // Assistive technology: the code of `box`, `text`, is now on the clipboard and no other box's.
    void codeCopied(Control box, std::u16string_view text);

    // The window procedure's body: one switch, one named function per message it answers.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // WM_CTLCOLORSTATIC for the three option buttons: optionBackgroundBrush, or nothing.
    HBRUSH mainWindowHook(UINT message, HWND child) const;
    LRESULT onCtlColor(UINT message, HDC dc, HWND child);
    LRESULT onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onActivate(WPARAM wParam, LPARAM lParam);
    LRESULT onSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT onDrawItem(const DRAWITEMSTRUCT& item);
    LRESULT onDpiChanged(WPARAM wParam, LPARAM lParam);
    LRESULT onClose();
    LRESULT onNextDialogControl(WPARAM wParam, LPARAM lParam);
    LRESULT onGetObject(WPARAM wParam, LPARAM lParam);

    void makeFonts();
    void createControl(const ControlSpec& row);
    void placeControls();
    Box boxOf(const ControlSpec& row) const;
    std::optional<Control> controlOf(HWND child) const;
    HBRUSH brushFor(Rgb colour) const;

    HWND window_ = nullptr;
    int dpi_ = 96;
    std::array<HWND, controlCount> controls_{};
    const LogoPicture* logo_ = nullptr;
    // The three fonts of the table by number (index number - 1), and the controls' default font.
    std::array<FontOwner, fontCount> fonts_;
    FontOwner defaultFont_;
    // One brush for each colour of the table, made once; the swatches' change with the palette.
    std::array<std::pair<Rgb, BrushOwner>, 3> tableBrushes_;
    BrushOwner optionBackgroundBrush_;
    std::array<BrushOwner, palette::colourCount> swatchBrushes_;
    std::array<std::optional<Rgb>, palette::colourCount> swatchColours_;
    IconOwner bigIcon_;
    IconOwner smallIcon_;
    HINSTANCE instance_ = nullptr;
    Annotations annotations_;
    // The control that had the focus when the window was last deactivated.
    HWND rememberedFocus_ = nullptr;
};

}  // namespace chromabox::win32
