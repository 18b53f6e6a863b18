// SPDX-License-Identifier: MIT
// Readers of the text palette formats. Each takes the file's text, already decoded, and the name to
// give a palette the file does not name (the file's own name).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "import/source_palette.h"

namespace importing {

// A palette file's bytes as text: UTF-8 (a byte-order mark dropped) when they are well-formed
// UTF-8, otherwise Latin-1, as older programs wrote them.
std::u16string decodePaletteText(std::span<const unsigned char> bytes);

// GIMP palette: "GIMP Palette", an optional "Name:" and "Columns:", "#" comments, and lines of
// red, green and blue (0 to 255) with an optional colour name after them.
ReadResult readGimp(std::u16string_view text, std::u16string_view fallbackName);

// JASC-PAL: "JASC-PAL", a version line, a count, then that many lines of red, green and blue.
ReadResult readJasc(std::u16string_view text, std::u16string_view fallbackName);

// Paint.NET palette: ";" comments and lines of eight hexadecimal digits, alpha first (dropped).
ReadResult readPaintNet(std::u16string_view text, std::u16string_view fallbackName);

// One six-digit hexadecimal code a line, "#" allowed before it.
ReadResult readHexList(std::u16string_view text, std::u16string_view fallbackName);

// CSS: the hexadecimal, rgb()/rgba() and hsl()/hsla() colours in declaration values, in order of
// appearance, each colour once.
ReadResult readCss(std::u16string_view text, std::u16string_view fallbackName);

// LibreOffice colour table: the draw:color attributes of its draw:color elements.
ReadResult readSoc(std::u16string_view text, std::u16string_view fallbackName);

// Whether each non-empty line is a ";" comment or a code of eight hexadecimal digits, with at
// least one code: how a Paint.NET palette is told by its content.
bool looksLikePaintNet(std::u16string_view text);

// Whether each non-empty line is a six-digit hexadecimal code, "#" allowed.
bool looksLikeHexList(std::u16string_view text);

}  // namespace importing
