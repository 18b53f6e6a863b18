// SPDX-License-Identifier: MIT
#pragma once

// The main window's controls by number, what they report, and the keyboard focus order.
// Plain C++: no toolkit. Both front-ends address their widgets or handles through `Control`;
// nothing here creates, finds or changes a control.

#include <array>
#include <cstddef>

#include "palette/colour_codes.h"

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

// The index of a control in a table of all of them (std::array<…, controlCount>).
constexpr std::size_t indexOf(Control c) { return static_cast<std::size_t>(c); }

// Swatch k and CodeBox k show colour k of a palette; k counts from 0 to palette::colourCount - 1.
constexpr Control swatch(int k) { return static_cast<Control>(static_cast<int>(Control::Swatch1) + k); }
constexpr Control codeBox(int k) { return static_cast<Control>(static_cast<int>(Control::CodeBox1) + k); }
constexpr bool isSwatch(Control c) { return c >= Control::Swatch1 && c <= Control::Swatch5; }
constexpr bool isCodeBox(Control c) { return c >= Control::CodeBox1 && c <= Control::CodeBox5; }
// The colour a swatch or code box shows, from 0; meaningless for any other control.
constexpr int columnOf(Control c) {
    return isSwatch(c) ? static_cast<int>(c) - static_cast<int>(Control::Swatch1)
                       : static_cast<int>(c) - static_cast<int>(Control::CodeBox1);
}
static_assert(codeBox(palette::colourCount - 1) == Control::CodeBox5);
static_assert(swatch(palette::colourCount - 1) == Control::Swatch5);
static_assert(columnOf(Control::CodeBox3) == 2 && columnOf(Control::Swatch5) == 4);

// What a control reports. A text or checked state the program sets reports nothing.
enum class ControlEventType { Clicked, FocusGained, FocusLost };

// Tab and Shift+Tab run through these, wrapping at both ends; with no control focused, Tab goes to
// the first and Shift+Tab to the last. It is the creation order of the focusable controls, which
// layout.h checks against its table.
inline constexpr std::array<Control, 14> focusOrder = {
    Control::CodeBox1,    Control::CodeBox2,  Control::CodeBox3,   Control::CodeBox4,
    Control::CodeBox5,    Control::FirstButton, Control::PrevButton, Control::NextButton,
    Control::LastButton,  Control::DatabaseButton, Control::QuitButton, Control::OptionRgb,
    Control::OptionBgrHex, Control::OptionHtmlHex,
};

}  // namespace chromabox
