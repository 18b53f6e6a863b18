// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace palette {

// Anything read front to back in pieces, such as a RegularFile: read fills the front of `into` and
// says how many bytes it wrote, 0 only at the end, nullopt when reading fails.
template <typename Source>
concept ByteSource = requires(Source& source, std::span<char> into) {
    { source.read(into) } -> std::same_as<std::optional<std::size_t>>;
};

// What the bytes read so far are handed to: consume(bytes, atEnd) returns how many of them it used
// (the rest, an unfinished line, comes again with what follows) and whether it wants more.
struct Consumed {
    std::size_t used;
    bool wantsMore;
};

// Reads `source` in pieces of about pieceSize bytes and hands them to consume, so that a file is
// never held whole; a piece grows only for a line longer than itself. False when reading failed
// part-way; std::bad_alloc passes through.
template <ByteSource Source, typename Consume>
bool readInPieces(Source& source, Consume&& consume, std::size_t pieceSize = std::size_t{1} << 20) {
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0, filled = 0;
    for (;;) {
        if (capacity - filled < pieceSize / 2) {
            const std::size_t grown = std::max(capacity * 2, filled + pieceSize);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            if (filled > 0) std::memcpy(bigger.get(), buffer.get(), filled);
            buffer = std::move(bigger);
            capacity = grown;
        }
        const auto n = source.read({buffer.get() + filled, capacity - filled});
        if (!n) return false;
        filled += *n;
        const bool atEnd = *n == 0;
        const Consumed consumed = consume(std::string_view(buffer.get(), filled), atEnd);
        if (atEnd || !consumed.wantsMore) return true;
        // Keep the unfinished line at the front for the next piece.
        filled -= consumed.used;
        if (filled > 0 && consumed.used > 0) std::memmove(buffer.get(), buffer.get() + consumed.used, filled);
    }
}

}  // namespace palette
