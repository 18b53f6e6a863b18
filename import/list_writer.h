// SPDX-License-Identifier: MIT
// From imported palettes to the lines of a list file: five codes a palette, names the list reader
// gives back unchanged, and the bytes of a new list or of an existing list with palettes added.
// Pure functions over bytes and texts; files are written elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/source_palette.h"
#include "palette/palette_list.h"

namespace importing {

// One palette as the list will hold it.
struct ListPalette {
    std::u16string name;
    std::u16string hexString;  // five codes separated by ","
    bool operator==(const ListPalette&) const = default;
};

// The code of a colour as six upper-case hexadecimal digits, "RRGGBB". nullopt when any of the
// viewer's three ways of writing it would not show exactly this colour (a check through the
// palette library's own conversions).
std::optional<std::u16string> listCode(Rgb colour);

// A name the list reader gives back exactly: no control characters or line breaks (each run of
// them and of blanks becomes one blank), no blanks at either end, never empty (then `fallback`,
// made safe the same way, or "Imported palette").
std::u16string safeName(std::u16string_view name, std::u16string_view fallback);

// How many colours a palette of the list has.
inline constexpr std::size_t coloursPerPalette = 5;

// The list palettes of a file's palettes, in order. A palette of more than five colours becomes
// consecutive palettes of five named "Name (1 of 3)" and so on; a palette, or the last part of
// one, with fewer than five colours is filled up by repeating its last colour, so that every
// swatch shows a colour of the source. A palette without colours gives none. An error (not empty)
// when a code would not show exactly.
struct Conversion {
    std::vector<ListPalette> palettes;
    std::string error;
};
Conversion toListPalettes(std::span<const SourcePalette> palettes, std::u16string_view fallbackName);

// The key lines of `palettes`, numbered from `first`, each palette's two lines ended by `lineEnd`
// and followed by an empty line except the last.
std::u16string paletteLines(std::span<const ListPalette> palettes, std::uint64_t first, std::u16string_view lineEnd);

// A new list file: UTF-8 with a byte-order mark, LF line ends, the palettes numbered from 1.
std::string newListBytes(std::span<const ListPalette> palettes);

// Text as UTF-8.
std::string encodeUtf8(std::u16string_view text);

// The palettes the viewer would show from a list file's bytes.
palette::PaletteList readList(std::string_view bytes);

// An existing list with palettes added after its last palette as the viewer counts it.
struct AppendPlan {
    std::string bytes;            // the whole new file
    std::uint64_t firstNumber = 0;  // of the first palette added
    std::u16string addedText;     // the lines added, as text
    bool reencoded = false;       // a Latin-1 list rewritten as UTF-8 with a byte-order mark
    bool endsList = false;        // empty keys were added to keep later keys out of the list
    palette::PaletteList before;  // what the viewer showed
    palette::PaletteList expected;  // what it must show afterwards
    std::string error;
};

// Plans adding `added` to the list file `list`:
// - numbered after the last palette the viewer shows (the first number whose Name and HexString
//   keys are both empty or missing before the first group line ends the list);
// - placed before the first group line and before the first line of any key numbered like a new
//   palette or the one after them, since the first occurrence of a key is the one that counts;
// - when keys numbered just after the new palettes exist further down, an empty Name and
//   HexString of that number are added, so that the list still ends after the new palettes;
// - line ends as the list writes them (CR LF, LF or CR alone);
// - a Latin-1 list that has to hold a name beyond Latin-1 is rewritten whole as UTF-8 with a
//   byte-order mark, each of its characters kept.
// The plan is checked by reading its bytes back; `error` says when they would not read as meant.
AppendPlan planAppend(std::string_view list, std::span<const ListPalette> added);

}  // namespace importing
