// SPDX-License-Identifier: MIT
#pragma once
// Stand-in for the toolkit-neutral description of the window until window/ provides it; plain C++,
// shaped as the Win32 front-end binds it. Replaced by window/ once merged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palette/colour_codes.h"
#include "palette/palette_list.h"

namespace chromabox {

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

struct Size { int width; int height; };
struct Box { int x; int y; int width; int height; };
struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Size clientSize{650, 450};
inline constexpr std::u16string_view windowTitle = u"Chromabox 1.0";

inline constexpr Rgb WindowTan{218, 186, 162};
inline constexpr Rgb HeaderBlue{0, 103, 153};
inline constexpr Rgb BoxYellow{255, 249, 204};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};

enum class FontNumber : int { TitleFont = 1, NameFont = 2, TaglineFont = 3 };
inline constexpr int fontCount = 3;

struct FontSpec {
    FontNumber number;
    std::u16string_view face;
    int points;
    bool italic;
};
inline constexpr std::array<FontSpec, fontCount> fonts = {{
    {FontNumber::TitleFont, u"Arial Rounded MT Bold", 32, true},
    {FontNumber::NameFont, u"Arial Rounded MT Bold", 24, false},
    {FontNumber::TaglineFont, u"Cataneo BT", 14, false},
}};

enum class Kind { Container, ImageView, Label, TextBox, PushButton, OptionButton };

enum Option : unsigned {
    Plain = 0,
    FlatBorder = 1u << 0,
    Centred = 1u << 1,
    Checked = 1u << 2,
};

struct ControlSpec {
    Control number;
    Kind kind;
    Box box;
    std::u16string_view text;
    std::optional<FontNumber> font;
    std::optional<Rgb> textColour;
    std::optional<Rgb> background;
    unsigned options;
};

inline constexpr int columnLeft = 30;
inline constexpr int columnPitch = 120;
inline constexpr int columnWidth = 110;
constexpr int columnX(int k) { return columnLeft + columnPitch * k; }
constexpr Control swatch(int k) { return static_cast<Control>(static_cast<int>(Control::Swatch1) + k); }
constexpr Control codeBox(int k) { return static_cast<Control>(static_cast<int>(Control::CodeBox1) + k); }
constexpr Box swatchBox(int k) { return {columnX(k), 125, columnWidth, 180}; }
constexpr Box codeBoxBox(int k) { return {columnX(k), 315, columnWidth, 18}; }
inline constexpr std::u16string_view initialCode = u"RGB(123,123,123)";

inline constexpr std::array<ControlSpec, controlCount> layout = {{
    {Control::HeaderBand, Kind::Container, {0, 0, clientSize.width, 60}, {}, {}, {}, HeaderBlue, Plain},
    {Control::Swatch1, Kind::Container, swatchBox(0), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch2, Kind::Container, swatchBox(1), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch3, Kind::Container, swatchBox(2), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch4, Kind::Container, swatchBox(3), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch5, Kind::Container, swatchBox(4), {}, {}, {}, {}, FlatBorder},
    {Control::LogoImage, Kind::ImageView, {10, 5, 50, 40}, {}, {}, {}, {}, Plain},
    {Control::TitleLabel, Kind::Label, {90, 5, 510, 50}, u"Chromabox", FontNumber::TitleFont, White, HeaderBlue, Plain},
    {Control::PaletteNameLabel, Kind::Label, {130, 75, 390, 50}, u"myChosen Palette", FontNumber::NameFont, White,
     WindowTan, Centred},
    {Control::TaglineLabel, Kind::Label, {360, 27, 130, 25}, u"for form designs", FontNumber::TaglineFont, White,
     HeaderBlue, Plain},
    {Control::CodeBox1, Kind::TextBox, codeBoxBox(0), initialCode, {}, {}, BoxYellow, Centred},
    {Control::CodeBox2, Kind::TextBox, codeBoxBox(1), initialCode, {}, {}, BoxYellow, Centred},
    {Control::CodeBox3, Kind::TextBox, codeBoxBox(2), initialCode, {}, {}, BoxYellow, Centred},
    {Control::CodeBox4, Kind::TextBox, codeBoxBox(3), initialCode, {}, {}, BoxYellow, Centred},
    {Control::CodeBox5, Kind::TextBox, codeBoxBox(4), initialCode, {}, {}, BoxYellow, Centred},
    {Control::HintCaption, Kind::Label, {147, 340, 80, 18}, u"Hint:", {}, Red, WindowTan, Plain},
    {Control::HintText, Kind::Label, {160, 355, 300, 35}, u"Click on a text-box and save the color to the clipboard.",
     {}, {}, WindowTan, Plain},
    {Control::FirstButton, Kind::PushButton, {500, 360, 30, 30}, u"|<", {}, {}, {}, Plain},
    {Control::PrevButton, Kind::PushButton, {530, 360, 30, 30}, u"<", {}, {}, {}, Plain},
    {Control::NextButton, Kind::PushButton, {560, 360, 30, 30}, u">", {}, {}, {}, Plain},
    {Control::LastButton, Kind::PushButton, {590, 360, 30, 30}, u">|", {}, {}, {}, Plain},
    {Control::DatabaseButton, Kind::PushButton, {365, 400, 130, 35}, u"Database", {}, {}, {}, Plain},
    {Control::QuitButton, Kind::PushButton, {500, 400, 120, 35}, u"Quit", {}, {}, {}, Plain},
    {Control::OptionRgb, Kind::OptionButton, {30, 360, 110, 20}, u"Display RGB()", {}, {}, WindowTan, Checked},
    {Control::OptionBgrHex, Kind::OptionButton, {30, 390, 110, 20}, u"Display PB Hex", {}, {}, WindowTan, Plain},
    {Control::OptionHtmlHex, Kind::OptionButton, {30, 420, 110, 20}, u"Display HTML Hex", {}, {}, WindowTan, Plain},
}};

// Tab and Shift+Tab run through these, wrapping at both ends; from no focused control Tab goes to
// the first and Shift+Tab to the last.
inline constexpr std::array<Control, 14> focusOrder = {
    Control::CodeBox1,    Control::CodeBox2,  Control::CodeBox3,   Control::CodeBox4,
    Control::CodeBox5,    Control::FirstButton, Control::PrevButton, Control::NextButton,
    Control::LastButton,  Control::DatabaseButton, Control::QuitButton, Control::OptionRgb,
    Control::OptionBgrHex, Control::OptionHtmlHex,
};

enum class ControlEventType { Clicked, FocusGained, FocusLost };

enum class Action {
    None, CopyCodeBox, ShowRgb, ShowBgrHex, ShowHtmlHex, GoFirst, GoPrevious, GoNext, GoLast, LaunchCompanion, Quit,
};

constexpr Action actionFor(Control control, ControlEventType type) {
    switch (control) {
        case Control::CodeBox1: case Control::CodeBox2: case Control::CodeBox3: case Control::CodeBox4:
        case Control::CodeBox5:
            return type == ControlEventType::FocusGained ? Action::CopyCodeBox : Action::None;
        case Control::OptionRgb: return Action::ShowRgb;
        case Control::FirstButton: return Action::GoFirst;
        case Control::PrevButton: return Action::GoPrevious;
        case Control::NextButton: return Action::GoNext;
        case Control::LastButton: return Action::GoLast;
        case Control::OptionBgrHex: return Action::ShowBgrHex;
        case Control::DatabaseButton: return Action::LaunchCompanion;
        case Control::QuitButton: return Action::Quit;
        case Control::OptionHtmlHex: return Action::ShowHtmlHex;
        default: return Action::None;
    }
}

// What the window shows for one palette in one format.
struct PaletteView {
    std::u16string_view name;
    std::array<std::optional<Rgb>, palette::colourCount> swatches;  // nullopt: the default face colour
    std::array<std::u16string, palette::colourCount> codes;
};

inline std::optional<Rgb> colourFromValue(std::int32_t value) {
    if (value == -1) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(value);
    return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
               static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

inline std::optional<palette::PaletteEntry> selectPalette(const palette::PaletteList& list, std::int32_t index) {
    const std::int32_t count = palette::paletteCount(list);
    if (index <= 0 || count == 0) return std::nullopt;
    return list[static_cast<std::size_t>((index < count ? index : count) - 1)];
}

inline std::optional<PaletteView> viewOf(const palette::PaletteList& list, std::int32_t index,
                                         palette::DisplayFormat format) {
    const auto entry = selectPalette(list, index);
    if (!entry) return std::nullopt;
    PaletteView view{entry->name, {}, {}};
    const auto codes = palette::splitHexCodes(entry->hexString);
    for (std::size_t k = 0; k < codes.size(); ++k) {
        view.swatches[k] = colourFromValue(palette::hexCodeToColour(codes[k]));
        view.codes[k] = palette::codeText(codes[k], format);
    }
    return view;
}

// The index a navigation action leads to; nullopt when there is nothing to show.
inline std::optional<std::int32_t> navigate(Action action, std::int32_t current, std::int32_t count) {
    if (count == 0) return std::nullopt;
    switch (action) {
        case Action::GoFirst: return 1;
        case Action::GoPrevious: return current != 1 ? current - 1 : current;
        case Action::GoNext: return current != count ? current + 1 : current;
        case Action::GoLast: return count;
        default: return std::nullopt;
    }
}

}  // namespace chromabox
