// SPDX-License-Identifier: MIT
#pragma once

// What each control event does, once for every front-end: the program's values, the one seam
// through which the rules reach a window (WindowSurface), the functions the dispatch names, and
// actionFor, the one switch from a control and its event to a function. Plain C++: no toolkit.
// It does not wait for events, make controls, read files or touch the clipboard itself: a
// front-end turns its platform's notifications into handleControlEvent calls and implements the
// seam with its widgets or handles and its clipboard and process calls.
//
// A front-end's run, in this order: ProgramValues as constructed (no palettes, currentIndex 1);
// the logo (LogoFileName); the window, shown before its controls, then the controls from
// layout.h's table; palette::loadPaletteList, whose failure shows the listFailure box over the
// window and goes on with no palettes; showPalette(list, surface, 1, FormatRgb); then events until
// a close request, or until an event leaves quitRequested at 1. The exit code is always 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "palette/colour_codes.h"
#include "palette/palette_list.h"
#include "window/controls.h"
#include "window/palette_view.h"

namespace chromabox {

// The files and names the program meets outside its window. The list file's name is
// palette::ListFileName; both files are looked for in the working directory only.
inline constexpr const char* LogoFileName = "Palette Logo.png";
inline constexpr std::u16string_view companionProgram = u"Pigmora.exe";  // started by bare name
// The one message the program ever shows: a modal box with this title and text, OK only, no icon.
inline constexpr std::u16string_view listFailureTitle = u"Chromabox List";
inline constexpr std::u16string_view listFailureText = u"Couldn't read list";

// The program-wide values. A front-end's program state holds these besides its own things (the
// window, the logo picture) and passes them explicitly.
struct ProgramValues {
    palette::PaletteList paletteList;  // filled once at start-up, never changed afterwards
    std::int32_t currentIndex = 1;     // the 1-based number of the palette on screen
    std::int32_t quitRequested = 0;    // 1 once Quit was clicked; nothing clears it
};

// Everything the rules below need of a window and of the world outside it. Each call addresses a
// control by number; a control that does not exist makes the call do nothing.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    // A code box's current text, exactly as it shows it.
    virtual std::u16string text(Control box) const = 0;
    // Writes `view` into the controls: the name into PaletteNameLabel, the colours into Swatch1 to
    // Swatch5 (nullopt: the default face), the codes into CodeBox1 to CodeBox5, in that order.
    // Reports no event.
    virtual void show(const PaletteView& view) = 0;
    // Checks an option button (which unchecks the other two); reports no event.
    virtual void setChecked(Control option) = 0;
    // Replaces the clipboard's contents with `text` as Unicode text; fails silently.
    virtual void copyToClipboard(std::u16string_view text) = 0;
    // Starts the companion program; fails silently.
    virtual void launchCompanion() = 0;
    // Assistive technology: the code of `box`, `text`, is now on the clipboard and no other box's.
    virtual void codeCopied(Control box, std::u16string_view text) = 0;
    // Assistive technology: speak `message` now, wherever the focus is.
    virtual void announce(std::u16string_view message) = 0;
};

// Shows palette `index` in `format`; with no palette to select, the window keeps what it shows.
// Does not change currentIndex.
void showPalette(const palette::PaletteList& list, WindowSurface& window, std::int32_t index,
                 palette::DisplayFormat format);

// What a control event does: one named function of the values, the window and the control that
// reported the event.
using Action = void (*)(ProgramValues& values, WindowSurface& window, Control control);

// The functions the dispatch table names.
namespace actions {
// Copies the box's current text and tells assistive technology.
void copyCodeBox(ProgramValues& values, WindowSurface& window, Control box);
// The option buttons: the current palette again in their format; currentIndex stays and the check
// is left to the option group.
void showRgb(ProgramValues& values, WindowSurface& window, Control control);
void showBgrHex(ProgramValues& values, WindowSurface& window, Control control);
void showHtmlHex(ProgramValues& values, WindowSurface& window, Control control);
// The navigation buttons: each moves currentIndex (navigatedIndex), shows that palette in the
// "RGB(" format, checks OptionRgb and announces the palette, even when the index did not move.
// With no palettes they do nothing.
void goFirst(ProgramValues& values, WindowSurface& window, Control control);
void goPrevious(ProgramValues& values, WindowSurface& window, Control control);
void goNext(ProgramValues& values, WindowSurface& window, Control control);
void goLast(ProgramValues& values, WindowSurface& window, Control control);
void launchCompanion(ProgramValues& values, WindowSurface& window, Control control);
// Sets quitRequested; the event loop ends after this event.
void quit(ProgramValues& values, WindowSurface& window, Control control);
}  // namespace actions

// The dispatch table: what an event of `type` from `control` does, or nullptr when it is ignored.
// A code box copies on focus gained only; buttons and option buttons act on every event they
// report; the band, swatches, labels and logo are ignored.
//
// The copy rule, as a front-end feeds it: report FocusGained each time the focus moves into a code
// box from elsewhere, whatever moved it (a click, Tab, Shift+Tab, or the window being activated
// again, which gives the focus back to the control that had it), and never for a click into the
// box that has it already. The program moves no focus itself and no control has it at start-up,
// so nothing is copied until the user moves it. Texts and checks the program sets report nothing.
Action actionFor(Control control, ControlEventType type);

// Carries out one control event through actionFor.
void handleControlEvent(ProgramValues& values, WindowSurface& window, Control control, ControlEventType type);

}  // namespace chromabox
