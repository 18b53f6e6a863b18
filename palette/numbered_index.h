// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace detail {

// k in plain decimal without sign, blanks or leading zeros, of at most 18 digits (so that it fits).
template <typename Char>
constexpr std::optional<NumberedKey> numbered(Field field, std::basic_string_view<Char> digits) {
    if (digits.empty() || digits[0] < '1' || digits[0] > '9' || digits.size() > 18) return std::nullopt;
    std::uint64_t k = 0;
    for (Char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        k = k * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return NumberedKey{field, k};
}

// The number that ends a file's key after its word of wordLength letters, as numbered reads it.
// Two million keys of a long list come through here, and nearly all of their numbers have at most
// eight digits: those are read from the key's last eight bytes in one machine word, whatever of the
// word stands before the digits taken as "0"s. Every byte is checked to be a digit (high half 3, and
// still 3 once 6 is added), then neighbouring digits are merged in pairs, fours and all eight.
inline std::optional<NumberedKey> numberedAtEnd(Field field, std::string_view key, std::size_t wordLength) {
    const std::string_view digits = key.substr(wordLength);
    if (std::endian::native != std::endian::little || key.size() < 8 || digits.size() > 8 || digits.empty() ||
        digits[0] < '1' || digits[0] > '9') {
        return numbered(field, digits);
    }
    std::uint64_t word;
    std::memcpy(&word, key.data() + key.size() - 8, sizeof word);
    const std::uint64_t digitBytes = ~std::uint64_t{0} << (8 * (8 - digits.size()));
    word = (word & digitBytes) | (0x3030303030303030u & ~digitBytes);
    constexpr std::uint64_t highHalves = 0xF0F0F0F0F0F0F0F0u;
    if (((word & highHalves) | (((word + 0x0606060606060606u) & highHalves) >> 4)) != 0x3333333333333333u) {
        return std::nullopt;
    }
    word = (word & 0x0F0F0F0F0F0F0F0Fu) * 2561 >> 8;              // 10 * first + second, in each pair
    word = (word & 0x00FF00FF00FF00FFu) * 6553601 >> 16;          // 100 * first pair + second, in each four
    word = (word & 0x0000FFFF0000FFFFu) * 42949672960001u >> 32;  // 10000 * first four + second
    return NumberedKey{field, word};
}

// Setting bit 5 folds a capital ASCII letter to its small one and leaves a small one alone, and
// only a letter and its capital give the same small letter: exact for words of letters only.
template <typename Word>
Word foldedLetters(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word | static_cast<Word>(0x2020202020202020u);
}

}  // namespace detail

// Recognises "Name"k and "HexString"k: the word with its letters in any case, then k in plain
// decimal without sign, blanks or leading zeros, of at most 18 digits (a longer number makes an
// ordinary key). The same for the file's bytes and for a caller's UTF-16 key: both spell these
// keys in ASCII. Two million keys of a long list come through the first: the words are compared a
// machine word at a time.
inline std::optional<NumberedKey> classifyKey(std::string_view key) {
    if (key.size() > 4 && detail::foldedLetters<std::uint32_t>(key.data()) == detail::foldedLetters<std::uint32_t>("name"))
        return detail::numberedAtEnd(Field::Name, key, 4);
    if (key.size() > 9 && detail::foldedLetters<std::uint64_t>(key.data()) == detail::foldedLetters<std::uint64_t>("hexstrin") &&
        (key[8] | 0x20) == 'g')
        return detail::numberedAtEnd(Field::HexString, key, 9);
    return std::nullopt;
}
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
    // bytesSeen bytes held, so that a long list is not moved again and again as it grows. Only
    // ever a guess: when the room cannot be had, the table grows as it goes.
    void expectWholeFile(std::size_t bytesSeen, std::uint64_t fileSize);

    // Palettes 1, 2, ... up to the first number with neither a name nor codes (at most 2^31 - 1 of
    // them), as the loader's look-ups would find them. Leaves the index empty.
    std::vector<PaletteRefs> takeList();

    void clear();

private:
    // The slot for the key's value when none was filed yet, marked as filed; nullptr otherwise.
    // Inline for the usual case, a number the table reaches or the next one.
    TextRef* claim(NumberedKey key) {
        ++keysSeen_;
        const std::uint64_t k = key.number;
        if (k > table_.size()) {
            if (k == table_.size() + 1 && k <= 2 * keysSeen_ + 1024) {
                table_.emplace_back();
                filed_.push_back(0);
            } else if (!reach(k)) {
                return claimFar(key);
            }
        }
        unsigned char& filed = filed_[k - 1];
        const auto bit = static_cast<unsigned char>(key.field);
        if (filed & bit) return nullptr;  // the first occurrence wins
        filed |= bit;
        PaletteRefs& refs = table_[k - 1];
        return key.field == Field::Name ? &refs.name : &refs.hexString;
    }
    // Grows the table to k slots, unless k lies beyond its reach: then false.
    bool reach(std::uint64_t k);
    TextRef* claimFar(NumberedKey key);

    std::vector<PaletteRefs> table_;
    std::vector<unsigned char> filed_;  // the Field bits of the keys filed in table_, by k - 1
    std::uint64_t keysSeen_ = 0;
    std::unordered_map<std::uint64_t, TextRef> farKeys_;  // by k * 2 + (field - 1)
};

}  // namespace palette
