// SPDX-License-Identifier: MIT
#include "palette/palette_list.h"

#include <algorithm>
#include <limits>
#include <new>

#include "palette/byte_source.h"
#include "palette/list_parser.h"
#include "palette/regular_file.h"

namespace palette {
namespace {

std::u16string foldedKey(std::u16string key) {
    for (auto& c : key) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return key;
}

}  // namespace

PaletteList::PaletteList(std::initializer_list<PaletteEntry> entries) {
    palettes_.reserve(entries.size());
    for (const PaletteEntry& entry : entries) push_back(entry);
}

void PaletteList::push_back(const PaletteEntry& entry) {
    // An entry of this very list would lose its second text when the first one's append grew the arena.
    if (texts_.holds(entry.name) || texts_.holds(entry.hexString)) {
        const std::u16string name(entry.name), hexString(entry.hexString);
        return push_back({name, hexString});
    }
    // Room first, so that a failure leaves nothing half done; doubling keeps appending linear.
    if (palettes_.size() == palettes_.capacity()) palettes_.reserve(std::max<std::size_t>(8, palettes_.size() * 2));
    const TextRef name = texts_.append(entry.name);
    palettes_.push_back({name, texts_.append(entry.hexString)});
}

bool PaletteList::operator==(const PaletteList& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void ListFileReader::fileOtherKey(std::string_view key, std::string_view value, TextEncoding encoding) {
    auto [it, inserted] =
        others_.try_emplace(foldedKey(encoding == TextEncoding::Utf8 ? decodeUtf8(key) : decodeLatin1(key)));
    if (inserted) it->second = texts_.append(value, encoding);
}

bool ListFileReader::open(const std::filesystem::path& fileName) {
    close();
    auto file = RegularFile::open(fileName);
    if (!file) return false;
    try {
        // Neither encoding gives more units than bytes, so an arena of the file's size never grows
        // while it is read, and the pages that no text reaches are never touched. When even that
        // much cannot be had, the arena grows as it goes, and so does the table of palettes: a
        // file that large may well end its list long before its end.
        bool roomForWholeFile = file->size() <= std::numeric_limits<std::size_t>::max() / 4;
        try {
            texts_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), std::numeric_limits<std::size_t>::max() / 4)));
        } catch (const std::bad_alloc&) {
            roomForWholeFile = false;
        }
        ListParser parser(*this);
        std::uint64_t used = 0;
        bool sized = false;
        const bool whole = readInPieces(*file, [&](std::string_view bytes, bool atEnd) {
            const std::size_t usedNow = parser.feed(bytes, atEnd);
            used += usedNow;
            // Once the parser is done (a group line), nothing more is filed: no room is wanted.
            if (!sized && roomForWholeFile && !parser.done()) {
                numbered_.expectWholeFile(static_cast<std::size_t>(used), file->size());
            }
            sized = true;
            return Consumed{usedNow, !parser.done()};
        });
        if (!whole) close();  // contents that cannot be read count as an empty file
    } catch (const std::bad_alloc&) {
        close();  // too large to hold: an empty file
    }
    return true;
}

void ListFileReader::openBytes(std::span<const char> bytes) {
    close();
    texts_.reserve(bytes.size());
    ListParser parser(*this);
    parser.feed(std::string_view(bytes.data(), bytes.size()), /*atEnd=*/true);
}

std::u16string ListFileReader::readString(std::u16string_view key, std::u16string_view defaultText) const {
    if (const auto numbered = classifyKey(key)) {
        const auto ref = numbered_.find(*numbered);
        return std::u16string(ref ? texts_.view(*ref) : defaultText);
    }
    const auto it = others_.find(foldedKey(std::u16string(key)));
    return std::u16string(it != others_.end() ? texts_.view(it->second) : defaultText);
}

void ListFileReader::close() {
    texts_ = {};
    numbered_.clear();
    others_ = {};
}

PaletteList ListFileReader::takePalettes() {
    std::vector<PaletteRefs> palettes = numbered_.takeList();
    PaletteList list(std::move(texts_), std::move(palettes));
    close();
    return list;
}

std::optional<PaletteList> loadPaletteList(const std::filesystem::path& file) {
    ListFileReader reader;
    if (!reader.open(file)) return std::nullopt;
    return reader.takePalettes();
}

std::int32_t paletteCount(const PaletteList& list) {
    return static_cast<std::int32_t>(std::min<std::size_t>(list.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace palette
