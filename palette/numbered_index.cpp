// SPDX-License-Identifier: MIT
#include "palette/numbered_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace palette {
namespace {

template <typename Char>
constexpr Char foldAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
bool startsWithFolded(std::basic_string_view<Char> key, std::string_view word) {
    if (key.size() <= word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (foldAscii(key[i]) != Char(word[i])) return false;
    }
    return true;
}

constexpr unsigned char bit(Field field) { return static_cast<unsigned char>(field); }

std::uint64_t farKey(NumberedKey key) { return key.number * 2 + (key.field == Field::Name ? 0 : 1); }

}  // namespace

std::optional<NumberedKey> classifyKey(std::u16string_view key) {
    if (startsWithFolded(key, "name")) return detail::numbered(Field::Name, key.substr(4));
    if (startsWithFolded(key, "hexstring")) return detail::numbered(Field::HexString, key.substr(9));
    return std::nullopt;
}

// Keys beyond the table's reach wait in farKeys_, which find looks at first: their lines always
// come before any line filed in the table for the same key. The table grows with the keys seen,
// so that one line with a huge number cannot make it huge.
bool NumberedIndex::reach(std::uint64_t k) {
    if (k > 2 * keysSeen_ + 1024) return false;
    table_.resize(k);
    filed_.resize(k);
    return true;
}

TextRef* NumberedIndex::claimFar(NumberedKey key) {
    auto [it, inserted] = farKeys_.try_emplace(farKey(key));
    return inserted ? &it->second : nullptr;
}

std::optional<TextRef> NumberedIndex::find(NumberedKey key) const {
    if (!farKeys_.empty()) {
        const auto it = farKeys_.find(farKey(key));
        if (it != farKeys_.end()) return it->second;
    }
    const std::uint64_t k = key.number;
    if (k == 0 || k > table_.size() || !(filed_[k - 1] & bit(key.field))) return std::nullopt;
    const PaletteRefs& refs = table_[k - 1];
    return key.field == Field::Name ? refs.name : refs.hexString;
}

void NumberedIndex::expectWholeFile(std::size_t bytesSeen, std::uint64_t fileSize) {
    // A wrong guess costs nothing but the growing it was meant to spare, and a guess that cannot be
    // had is dropped: it must never change what is loaded. A palette takes at least 7 bytes
    // ("Name1=x"), and no vector holds more than max_size().
    if (table_.empty() || bytesSeen == 0) return;
    const std::uint64_t most = std::min<std::uint64_t>(fileSize / 7 + 16, table_.max_size());
    const double wanted =
        static_cast<double>(fileSize) / static_cast<double>(bytesSeen) * static_cast<double>(table_.size()) * 1.02 + 16;
    const auto slots = static_cast<std::size_t>(wanted < static_cast<double>(most) ? static_cast<std::uint64_t>(wanted) : most);
    try {
        filed_.reserve(slots);
        table_.reserve(slots);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

std::vector<PaletteRefs> NumberedIndex::takeList() {
    constexpr std::uint64_t maxCount = std::numeric_limits<std::int32_t>::max();
    std::vector<PaletteRefs> list;
    if (farKeys_.empty()) {
        // Every palette key is in the table: the list is its first slots.
        std::size_t count = 0;
        while (count < table_.size() && count < maxCount &&
               !(table_[count].name.empty() && table_[count].hexString.empty()))
            ++count;
        table_.resize(count);
        list = std::move(table_);
    } else {
        for (std::uint64_t k = 1; k <= maxCount; ++k) {
            const PaletteRefs refs{find({Field::Name, k}).value_or(TextRef{}),
                                   find({Field::HexString, k}).value_or(TextRef{})};
            if (refs.name.empty() && refs.hexString.empty()) break;
            list.push_back(refs);
        }
    }
    clear();
    return list;
}

void NumberedIndex::clear() {
    table_ = {};
    filed_ = {};
    farKeys_ = {};
    keysSeen_ = 0;
}

}  // namespace palette
