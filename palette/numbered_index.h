// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palette/text_arena.h"

namespace palette {

// The two keys that make a palette, "Name"k and "HexString"k.
enum class Field : unsigned char { Name = 1, HexString = 2 };

struct NumberedKey {
    Field field;
    std::uint64_t number;  // k, from 1
};

// Recognises "Name"k and "HexString"k: the word with its letters in any case, then k in plain
// decimal without sign, blanks or leading zeros, of at most 18 digits (a longer number makes an
// ordinary key). The same for the file's bytes and for a caller's UTF-16 key: both spell these
// keys in ASCII.
std::optional<NumberedKey> classifyKey(std::string_view key);
std::optional<NumberedKey> classifyKey(std::u16string_view key);

// One palette's texts, where they lie in the arena; an absent key is the empty text.
struct PaletteRefs {
    TextRef name;
    TextRef hexString;
    bool operator==(const PaletteRefs&) const = default;
};

// Files the values of the palette keys by their number, as places in the arena that holds them,
// and keeps the first value of each key. A table indexed by k - 1 grows with the keys actually
// seen, so that one line with a huge number cannot make it huge; keys beyond its reach when their
// line is read wait in a small map. It never decodes or reads a text itself.
class NumberedIndex {
public:
    // Files a value for `key` unless one was filed before. makeRef is called only then, so that a
    // repeated key costs no decoding.
    template <typename MakeRef>
    void file(NumberedKey key, MakeRef&& makeRef) {
        if (TextRef* slot = claim(key)) *slot = makeRef();
    }

    // The value filed for `key`, or nullopt when none was.
    std::optional<TextRef> find(NumberedKey key) const;

    // Sizes the table once for a whole file of fileSize bytes from how many palettes its first
    // bytesSeen bytes held, so that a long list is not moved again and again as it grows.
    void expectWholeFile(std::size_t bytesSeen, std::uint64_t fileSize);

    // Palettes 1, 2, ... up to the first number with neither a name nor codes (at most 2^31 - 1 of
    // them), as the loader's look-ups would find them. Leaves the index empty.
    std::vector<PaletteRefs> takeList();

    void clear();

private:
    // The slot for the key's value when none was filed yet, marked as filed; nullptr otherwise.
    TextRef* claim(NumberedKey key);

    std::vector<PaletteRefs> table_;
    std::vector<unsigned char> filed_;  // the Field bits of the keys filed in table_, by k - 1
    std::uint64_t keysSeen_ = 0;
    std::unordered_map<std::uint64_t, TextRef> farKeys_;  // by k * 2 + (field - 1)
};

}  // namespace palette
