// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/source_palette.h"
#include "palette/byte_source.h"

namespace importing {

// The kinds of palette file that can be imported.
enum class PaletteFormat {
    Gimp, AdobeSwatchExchange, PhotoshopSwatches, Jasc, RiffPal, PaintNet, HexList, Css, LibreOffice,
};

// The name a user knows each kind by, for messages and the dry run.
std::string_view formatName(PaletteFormat format);

// The kind of a file, told by its content; the file name's extension only settles what content
// leaves open (a text of colour codes with ".css"). nullopt when no kind fits.
std::optional<PaletteFormat> detectFormat(std::span<const unsigned char> bytes, std::u16string_view extension);

// What one file gave: its kind and palettes, or the reason it was refused.
struct PaletteFileResult {
    std::optional<PaletteFormat> format;
    ReadResult read;
};

// Tells the kind of `bytes` and reads them; a palette the file does not name gets `fileStem`.
PaletteFileResult readPaletteBytes(std::span<const unsigned char> bytes, std::u16string_view fileStem,
                                   std::u16string_view extension);

// No palette file is this large; a larger one is refused before it is read.
inline constexpr std::size_t maxPaletteFileBytes = std::size_t{64} << 20;

// All bytes of `source`, read piece by piece as the list reader reads; nullopt when reading fails
// or the bytes exceed maxBytes.
template <palette::ByteSource Source>
std::optional<std::vector<unsigned char>> collectBytes(Source& source, std::size_t maxBytes) {
    std::vector<unsigned char> bytes;
    bool tooLarge = false;
    const bool read = palette::readInPieces(
        source,
        [&](std::string_view piece, bool) {
            if (bytes.size() + piece.size() > maxBytes) {
                tooLarge = true;
                return palette::Consumed{piece.size(), false};
            }
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            return palette::Consumed{piece.size(), true};
        },
        /*pieceSize=*/std::size_t{1} << 16);
    if (!read || tooLarge) return std::nullopt;
    return bytes;
}

// Opens and reads one palette file; its name (without the folder and the extension) names a
// palette the file does not.
PaletteFileResult readPaletteFile(const std::filesystem::path& file);

// A file name as text, for messages and palette names.
std::u16string pathText(const std::filesystem::path& path);

// The path a command-line argument names. Arguments are UTF-8 on Windows (the program's entry
// converts them from UTF-16) and the file system's own bytes elsewhere.
std::filesystem::path argumentPath(const std::string& argument);

// A path for a message: as the command line spells it, the inverse of argumentPath.
std::string pathMessage(const std::filesystem::path& path);

}  // namespace importing
