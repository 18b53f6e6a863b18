// SPDX-License-Identifier: MIT
#pragma once

// What the main window looks like before any palette is shown, as data: the caption, the client
// size, the fixed colours, the three label fonts and one row per control in creation order (kind,
// box, initial text, font, colours, options). Plain C++: no toolkit. A front-end walks `layout` to
// make its controls; it adds only what its platform needs (widgets or handles, the default control
// font, brushes, substitutes for missing faces). Sizes are pixels at 96 dots per inch.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "window/controls.h"

namespace chromabox {

// A colour as red, green, blue, each 0 to 255.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The colour value the palette library computes (red + green * 256 + blue * 65536).
constexpr std::int32_t packedValue(Rgb c) { return palette::packRgb(c.red, c.green, c.blue); }

// The window's fixed colours.
inline constexpr Rgb WindowTan{218, 186, 162};
inline constexpr Rgb HeaderBlue{0, 103, 153};
inline constexpr Rgb BoxYellow{255, 249, 204};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
static_assert(packedValue(BoxYellow) == 13433343);  // 255 + 249 * 256 + 204 * 65536

// A rectangle by its top-left corner and size, and a size alone.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Box&, const Box&) = default;
};
struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

inline constexpr std::u16string_view windowCaption = u"Chromabox 1.0";

// The window's inside, without title bar and frame; the window never changes its size.
inline constexpr Size clientSize{650, 450};

// The swatches and code boxes stand in one column per colour of a palette, each column 110 pixels
// wide and 120 pixels from the next; column k counts from 0.
inline constexpr int columnLeft = 30;
inline constexpr int columnPitch = 120;
inline constexpr int columnWidth = 110;
constexpr int columnX(int k) { return columnLeft + columnPitch * k; }
// The last column ends as far from the right edge as the first begins from the left.
static_assert(columnX(palette::colourCount - 1) + columnWidth == clientSize.width - columnLeft);

// The label fonts, numbered 1 to 3; every other control has the platform's default control font.
enum class FontNumber : int { TitleFont = 1, NameFont = 2, TaglineFont = 3 };
inline constexpr int fontCount = 3;

struct FontSpec {
    FontNumber number;
    std::u16string_view face;
    int points;
    bool italic;  // the weight is always normal
};

// In the order they are loaded. A face that is not installed is no failure: the closest match.
inline constexpr std::array<FontSpec, fontCount> fonts = {{
    {FontNumber::TitleFont, u"Arial Rounded MT Bold", 32, /*italic=*/true},
    {FontNumber::NameFont, u"Arial Rounded MT Bold", 24, /*italic=*/false},
    {FontNumber::TaglineFont, u"Cataneo BT", 14, /*italic=*/false},
}};
constexpr const FontSpec& fontSpec(FontNumber f) { return fonts[static_cast<std::size_t>(f) - 1]; }
static_assert(fontSpec(FontNumber::TaglineFont).points == 14);

// A font's em height in whole pixels: points at `dotsPerInch`, rounded to the nearest pixel
// (32, 24 and 14 points at 96 → 43, 32 and 19).
inline int emPixels(double points, double dotsPerInch) {
    return static_cast<int>(std::lround(points * dotsPerInch / 72.0));
}

// A length of the table (at 96 dots per inch) at `dotsPerInch`, rounded half away from zero.
constexpr int scaled(int value, int dotsPerInch) {
    const long long product = static_cast<long long>(value) * dotsPerInch;
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}
static_assert(scaled(650, 96) == 650 && scaled(650, 144) == 975 && scaled(18, 120) == 23 && scaled(-5, 144) == -8);

enum class Kind { Container, ImageView, Label, TextBox, PushButton, OptionButton };

// Tab stops: the kinds that take the focus by Tab and by a click.
constexpr bool isFocusable(Kind kind) {
    return kind == Kind::TextBox || kind == Kind::PushButton || kind == Kind::OptionButton;
}
// The kinds whose controls report each click, whether or not they take the focus.
constexpr bool reportsClicks(Kind kind) { return kind == Kind::PushButton || kind == Kind::OptionButton; }

// Options of a row, combined with "|".
enum Option : unsigned {
    Plain = 0,
    FlatBorder = 1u << 0,  // a container's one-pixel line in the platform's frame colour, inside its box
    Centred = 1u << 1,     // a label's or text box's text; otherwise left-aligned
    Checked = 1u << 2,     // an option button at start
};

// One control as the window shows it before any palette. Unset font or colours leave the
// platform's default. Labels wrap at words and show "&" as typed; text boxes are one line,
// read-only, sunken; the option buttons are one group.
struct ControlSpec {
    Control number;
    Kind kind;
    Box box;  // an image view takes its picture's size instead, when it has one
    std::u16string_view text;
    std::optional<FontNumber> font;
    std::optional<Rgb> textColour;
    std::optional<Rgb> background;
    unsigned options;
};

constexpr Box swatchBox(int k) { return {columnX(k), 125, columnWidth, 180}; }
constexpr Box codeBoxBox(int k) { return {columnX(k), 315, columnWidth, 18}; }

inline constexpr std::u16string_view initialCode = u"RGB(123,123,123)";

// The controls in creation order, which fixes how overlapping controls stack (later ones on top),
// the Tab order among focusable ones and the option buttons' group. The swatches have no colour
// of their own until a palette is shown; the option buttons' tan is the one shared brush of the
// window. The labels with a font exist only if their font could be made.
inline constexpr std::array<ControlSpec, controlCount> layout = {{
    {Control::HeaderBand, Kind::Container, {0, 0, clientSize.width, 60}, {}, {}, {}, HeaderBlue, Plain},
    {Control::Swatch1, Kind::Container, swatchBox(0), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch2, Kind::Container, swatchBox(1), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch3, Kind::Container, swatchBox(2), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch4, Kind::Container, swatchBox(3), {}, {}, {}, {}, FlatBorder},
    {Control::Swatch5, Kind::Container, swatchBox(4), {}, {}, {}, {}, FlatBorder},
    {Control::LogoImage, Kind::ImageView, {10, 5, 50, 40}, {}, {}, {}, {}, Plain},
    {Control::TitleLabel, Kind::Label, {90, 5, 510, 50}, u"Chromabox", FontNumber::TitleFont, White, HeaderBlue,
     Plain},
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

// The row of `c`.
constexpr const ControlSpec& specOf(Control c) {
    return *std::find_if(layout.begin(), layout.end(), [c](const ControlSpec& row) { return row.number == c; });
}

namespace layout_checks {
// Every control has exactly one row.
constexpr bool eachControlOnce() {
    std::array<int, controlCount> rows{};
    for (const ControlSpec& row : layout) ++rows[indexOf(row.number)];
    return std::all_of(rows.begin(), rows.end(), [](int n) { return n == 1; });
}
static_assert(eachControlOnce());
// The focus order is the creation order of the focusable rows, and nothing else.
constexpr bool focusOrderIsCreationOrder() {
    std::size_t next = 0;
    for (const ControlSpec& row : layout) {
        if (!isFocusable(row.kind)) continue;
        if (next == focusOrder.size() || focusOrder[next] != row.number) return false;
        ++next;
    }
    return next == focusOrder.size();
}
static_assert(focusOrderIsCreationOrder());
// The three option buttons are created one after the other, last: one group, nothing after it.
static_assert(layout[controlCount - 3].number == Control::OptionRgb &&
              layout[controlCount - 1].number == Control::OptionHtmlHex);
static_assert(specOf(Control::CodeBox4).box == Box{390, 315, 110, 18});
}  // namespace layout_checks

// Where a window of `outer` size (frame included) goes to stand centred on `area`, rounded down;
// in a direction where it is larger than the area it stands at the area's start.
constexpr Box centredIn(Size outer, Box area) {
    return {area.x + std::max(0, (area.width - outer.width) / 2), area.y + std::max(0, (area.height - outer.height) / 2),
            outer.width, outer.height};
}
static_assert(centredIn({652, 480}, {0, 0, 1280, 1024}) == Box{314, 272, 652, 480});
static_assert(centredIn({652, 480}, {0, 0, 600, 400}) == Box{0, 0, 652, 480});

}  // namespace chromabox
