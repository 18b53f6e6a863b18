// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace palette {

// How the bytes of a list file spell their characters.
enum class TextEncoding : unsigned char {
    Latin1,  // every byte is the ISO 8859-1 character of the same code
    Utf8,    // after a byte-order mark
};

// Decodes UTF-8, replacing each maximal ill-formed subsequence by one U+FFFD.
std::u16string decodeUtf8(std::string_view bytes);

// Decodes ISO 8859-1: every byte is the character of the same code.
std::u16string decodeLatin1(std::string_view bytes);

// Where one text lies in a TextArena, in eight bytes: a million palettes hold two million of
// these, so they are packed (offset in the low 40 bits, length in the high 24). A text of 2^24 - 1
// units or more keeps its length in the arena, in four units just before it. The empty text is
// zero and takes no room in the arena.
class TextRef {
public:
    constexpr TextRef() = default;
    constexpr bool empty() const { return bits_ == 0; }
    bool operator==(const TextRef&) const = default;

private:
    friend class TextArena;
    static constexpr unsigned offsetBits = 40;
    static constexpr std::uint64_t longLength = (std::uint64_t{1} << (64 - offsetBits)) - 1;
    constexpr TextRef(std::uint64_t offset, std::uint64_t length) : bits_(offset | length << offsetBits) {}
    constexpr std::uint64_t offset() const { return bits_ & ((std::uint64_t{1} << offsetBits) - 1); }
    constexpr std::uint64_t length() const { return bits_ >> offsetBits; }
    std::uint64_t bits_ = 0;
};

// One contiguous store of UTF-16 texts that list-file bytes decode straight into: no allocation per
// text, and releasing it is one release. Texts are only ever appended; a TextRef stays valid for as
// long as the arena, across growth and copies, while a view it gives lasts until the next append.
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena& other);
    TextArena& operator=(const TextArena& other);
    TextArena(TextArena&& other) noexcept = default;
    TextArena& operator=(TextArena&& other) noexcept = default;

    // Room for `units` more units, allocated but not yet touched, so that memory the texts never
    // reach costs nothing. Throws std::bad_alloc like any allocation.
    void reserve(std::size_t units);

    TextRef append(std::string_view bytes, TextEncoding encoding);
    TextRef append(std::u16string_view text);

    std::u16string_view view(TextRef ref) const;

    std::size_t size() const { return size_; }

private:
    char16_t* room(std::size_t units);
    TextRef commit(char16_t* text, std::size_t length);

    std::unique_ptr<char16_t[]> units_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace palette
