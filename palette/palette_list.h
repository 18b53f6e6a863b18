// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palette/numbered_index.h"
#include "palette/text_arena.h"

namespace palette {

// One palette, both texts exactly as the list file holds them; either may be empty, never both.
// The texts are views into the PaletteList the entry came from and last as long as it does,
// unchanged.
struct PaletteEntry {
    std::u16string_view name;
    std::u16string_view hexString;  // meant to be five codes separated by ","; never checked here
    bool operator==(const PaletteEntry&) const = default;
};

// Palette 1 first: entry k - 1 comes from the keys numbered k, whatever the order of the lines.
// It owns its texts in one arena and each palette as two places in it (16 bytes), so that a
// million palettes cost their texts and little more, and releasing them is two releases.
class PaletteList {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PaletteEntry;
        using difference_type = std::ptrdiff_t;
        using reference = PaletteEntry;
        using pointer = void;
        const_iterator() = default;
        PaletteEntry operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() { return ++index_, *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
        }

    private:
        friend class PaletteList;
        const_iterator(const PaletteList* list, std::size_t index) : list_(list), index_(index) {}
        const PaletteList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = PaletteEntry;

    PaletteList() = default;
    // Copies the texts of `entries` into the list's own arena.
    PaletteList(std::initializer_list<PaletteEntry> entries);

    std::size_t size() const { return palettes_.size(); }
    bool empty() const { return palettes_.empty(); }
    PaletteEntry operator[](std::size_t i) const { return {texts_.view(palettes_[i].name), texts_.view(palettes_[i].hexString)}; }
    PaletteEntry front() const { return (*this)[0]; }
    PaletteEntry back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Appends a copy of `entry`'s texts. Views taken from the list before may not survive it.
    void push_back(const PaletteEntry& entry);
    void clear() { *this = PaletteList(); }

    bool operator==(const PaletteList& other) const;

private:
    friend class ListFileReader;
    PaletteList(TextArena texts, std::vector<PaletteRefs> palettes) : texts_(std::move(texts)), palettes_(std::move(palettes)) {}

    TextArena texts_;
    std::vector<PaletteRefs> palettes_;
};

// The list file, looked for in the working directory and nowhere else.
inline constexpr const char* ListFileName = "Chromabox.ini";

// Holds the findable key lines of one list file in memory and answers key look-ups.
// It never writes the file and knows nothing of palettes beyond filing "Name"k and "HexString"k
// keys by their number, which is what makes loading a long list linear.
//
// File rules: an optional UTF-8 byte-order mark (otherwise every byte is its Latin-1 character);
// any run of CR and LF ends a line; blanks are space and tab; a line starting with ";" is a comment;
// the first line starting with "[" ends everything that can be found; any other line is a key, up
// to its first "=", with the value after it; keys compare ASCII letters without case and
// everything else exactly; the first occurrence of a key wins.
//
// The layers: RegularFile gives the bytes, readInPieces hands them on piece by piece, ListParser
// cuts them into key lines (list_lines.h), and this reader is its sink: it decodes each value it
// keeps straight into its TextArena and files palette keys in a NumberedIndex, every other key
// in a map.
class ListFileReader {
public:
    // Opens the file read-only and reads it whole. False when it cannot be opened or is not a
    // regular file (a folder, a FIFO or a device: opening one never blocks). A file that opens but
    // cannot be read, or is too large to hold, counts as empty and still gives true.
    bool open(const std::filesystem::path& fileName);

    // Reads a list file that is already in memory, as open would after reading it.
    void openBytes(std::span<const char> bytes);

    // The value of key, or a copy of defaultText when no findable line has that key.
    std::u16string readString(std::u16string_view key, std::u16string_view defaultText) const;

    // Forgets everything read. Writes nothing.
    void close();

    // The palettes that loadPaletteList builds from this file (the same as asking readString for
    // "Name"k and "HexString"k with k = 1, 2, ... until both are empty), moved out in one go with
    // the arena that holds their texts. Leaves the reader closed.
    PaletteList takePalettes();

    // The parser's sink: files one key line. Inline, as it runs for every line of a long list.
    void keyLine(std::string_view key, std::string_view value, TextEncoding encoding) {
        if (const auto numbered = classifyKey(key)) {
            numbered_.file(*numbered, [&] { return texts_.append(value, encoding); });
        } else {
            fileOtherKey(key, value, encoding);
        }
    }

private:
    void fileOtherKey(std::string_view key, std::string_view value, TextEncoding encoding);

    TextArena texts_;
    NumberedIndex numbered_;
    // Every other key, ASCII letters folded to small letters.
    std::unordered_map<std::u16string, TextRef> others_;
};

// Reads the list file into a PaletteList. std::nullopt when the file cannot be opened; a file
// that opens but holds no palette gives an empty list.
std::optional<PaletteList> loadPaletteList(const std::filesystem::path& file = ListFileName);

// paletteCount: the number of palettes as the window counts them.
std::int32_t paletteCount(const PaletteList& list);

}  // namespace palette
