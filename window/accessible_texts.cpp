// SPDX-License-Identifier: MIT
#include "window/accessible_texts.h"

namespace chromabox {
namespace {

// Whole numbers as the texts show them, ASCII digits whatever the locale.
std::u16string decimal(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Names and descriptions where a control's own text says too little; labels and option buttons
// are read by their own texts. Swatches and code boxes are named by their column below.
struct TextRow {
    Control control;
    std::u16string_view name;
    std::u16string_view description;
};
constexpr TextRow textRows[] = {
    {Control::HeaderBand, u"Header", {}},
    {Control::LogoImage, u"Logo", {}},
    {Control::PaletteNameLabel, {}, u"Palette name"},
    {Control::FirstButton, u"First palette", {}},
    {Control::PrevButton, u"Previous palette", {}},
    {Control::NextButton, u"Next palette", {}},
    {Control::LastButton, u"Last palette", {}},
    {Control::DatabaseButton, {}, u"Start the colour database program"},
    {Control::QuitButton, {}, u"Close Chromabox"},
    {Control::OptionRgb, {}, u"Show the codes as RGB() values"},
    {Control::OptionBgrHex, {}, u"Show the codes as $ followed by blue, green and red in hexadecimal"},
    {Control::OptionHtmlHex, {}, u"Show the codes as the palette list writes them"},
};

const TextRow* rowOf(Control c) {
    for (const TextRow& row : textRows) {
        if (row.control == c) return &row;
    }
    return nullptr;
}

}  // namespace

std::u16string accessibleName(Control c) {
    if (isSwatch(c)) return u"Colour " + decimal(columnOf(c) + 1);
    if (isCodeBox(c)) return u"Colour " + decimal(columnOf(c) + 1) + u" code";
    const TextRow* row = rowOf(c);
    return row ? std::u16string(row->name) : std::u16string();
}

std::u16string accessibleDescription(Control c) {
    if (isCodeBox(c)) return std::u16string(codeBoxDescription);
    const TextRow* row = rowOf(c);
    return row ? std::u16string(row->description) : std::u16string();
}

// Put together by concatenation: a code or a name is never read as a pattern of its own.
std::u16string copiedDescription(std::u16string_view code) {
    return std::u16string(code) + u" copied to the clipboard";
}

std::u16string paletteAnnouncement(std::u16string_view name, std::int32_t index, std::int32_t count) {
    return std::u16string(name) + u", palette " + decimal(index) + u" of " + decimal(count);
}

}  // namespace chromabox
