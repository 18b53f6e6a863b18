// SPDX-License-Identifier: MIT
// The line cutter and the parser alone. The first two bytes choose how the rest is read in pieces
// (the step of each read and the size of a piece); the key lines handed on must be the same as
// when the bytes are fed whole, and each must be what a plain reading of the line rules gives.
// Any difference aborts, and libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "palette/byte_source.h"
#include "palette/list_parser.h"
#include "fuzz/list_rules_model.h"

namespace {

using list_rules_model::KeyLine;

struct Sink {
    std::vector<KeyLine> lines;
    void keyLine(std::string_view key, std::string_view value, palette::TextEncoding encoding) {
        lines.push_back({std::string(key), std::string(value), encoding});
    }
};

struct Source {
    std::string_view bytes;
    std::size_t step;
    std::size_t at = 0;
    std::optional<std::size_t> read(std::span<char> into) {
        const std::size_t n = std::min({step, into.size(), bytes.size() - at});
        for (std::size_t i = 0; i < n; ++i) into[i] = bytes[at + i];
        at += n;
        return n;
    }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "list_parser_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::size_t pieceSize = 2 + data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    Sink whole;
    palette::ListParser wholeParser(whole);
    if (wholeParser.feed(bytes, /*atEnd=*/true) != bytes.size() || !wholeParser.done()) fail("fed whole, not all used");
    if (whole.lines != list_rules_model::keyLines(bytes)) fail("the key lines differ from the model");

    Sink pieces;
    palette::ListParser piecesParser(pieces);
    Source source{bytes, step};
    const bool read = palette::readInPieces(
        source,
        [&](std::string_view piece, bool atEnd) {
            const std::size_t used = piecesParser.feed(piece, atEnd);
            if (used > piece.size()) fail("used more bytes than it was given");
            return palette::Consumed{used, !piecesParser.done()};
        },
        pieceSize);
    if (!read) fail("reading in pieces failed");
    if (pieces.lines != whole.lines) fail("read in pieces, the key lines differ");
    return 0;
}
