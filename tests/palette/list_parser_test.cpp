// SPDX-License-Identifier: MIT
// The reader's layers alone: cutting lines, parsing them into key lines, and reading in pieces.
#include "palette/list_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette/byte_source.h"
#include "palette/list_lines.h"

namespace {

using namespace std::string_view_literals;
using palette::LineKind;
using palette::TextEncoding;

TEST(ListLines, CutsEachKindOfLine) {
    struct Case {
        const char* name;
        std::string_view line;
        LineKind kind;
        std::string_view key;
        std::string_view value;
    };
    const Case cases[] = {
        {"Empty", "", LineKind::Empty, "", ""},
        {"BlanksOnly", " \t ", LineKind::Empty, "", ""},
        {"Comment", " \t; Name1 = x", LineKind::Comment, "", ""},
        {"Group", "[Archive] rest", LineKind::Group, "Archive", ""},
        {"GroupWithoutClosingBracket", "  [Open", LineKind::Group, "Open", ""},
        {"KeyAndValue", "Name1=Autumn", LineKind::Key, "Name1", "Autumn"},
        {"BlanksAroundBoth", " \t Name1 \t= \t Autumn leaves \t", LineKind::Key, "Name1", "Autumn leaves"},
        {"FirstEqualsCuts", "a = b = c", LineKind::Key, "a", "b = c"},
        {"EqualsFarIntoALongKey", "abcdefghijklmnopqrstuvwxyz0123456789=v", LineKind::Key,
         "abcdefghijklmnopqrstuvwxyz0123456789", "v"},
        {"EqualsAtEachOfEightBytes", "1234567=v", LineKind::Key, "1234567", "v"},
        {"EqualsJustAfterEightBytes", "12345678=v", LineKind::Key, "12345678", "v"},
        {"NoEquals", "stray word \t", LineKind::Key, "stray word", ""},
        {"EmptyKey", "= value", LineKind::Key, "", "value"},
        {"EmptyValue", "Name1 =  ", LineKind::Key, "Name1", ""},
        {"SemicolonInsideKeyLine", "Name1 ;=x", LineKind::Key, "Name1 ;", "x"},
        {"ByteWithHighBitIsNotEquals", "a\xBD\xBD=b", LineKind::Key, "a\xBD\xBD", "b"},
        {"NulInsideValue", "k=a\0b"sv, LineKind::Key, "k", "a\0b"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const palette::ListLine line = palette::cutLine(c.line);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.key, c.key);
        EXPECT_EQ(line.value, c.value);
    }
}

std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    palette::forEachLine(bytes, /*atEnd=*/true, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

TEST(ListLines, AnyRunOfCrAndLfEndsOneLine) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Lf", "a\nb\n", {"a", "b"}},
        {"CrLf", "a\r\nb\r\n", {"a", "b"}},
        {"Cr", "a\rb", {"a", "b"}},
        {"RunsAndLeadingEnds", "\r\n\n\ra\n\r\r\nb", {"a", "b"}},
        {"BlankLineIsALine", "a\n \nb", {"a", " ", "b"}},
        {"NothingButEnds", "\n\r\n", {}},
        {"Empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.bytes), c.lines);
    }
}

TEST(ListLines, UnfinishedLineIsLeftForTheNextBytes) {
    std::vector<std::string> lines;
    const auto collect = [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    EXPECT_EQ(palette::forEachLine("a\r\nbc", /*atEnd=*/false, collect), 3u);  // "bc" may go on
    EXPECT_EQ(lines, (std::vector<std::string>{"a"}));
    EXPECT_EQ(palette::forEachLine("bc", /*atEnd=*/true, collect), 2u);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc"}));
}

// Records what the parser hands on.
struct KeyLine {
    std::string key;
    std::string value;
    TextEncoding encoding;
    bool operator==(const KeyLine&) const = default;
};

struct RecordingSink {
    std::vector<KeyLine> lines;
    void keyLine(std::string_view key, std::string_view value, TextEncoding encoding) {
        lines.push_back({std::string(key), std::string(value), encoding});
    }
};

std::vector<KeyLine> parseWhole(std::string_view bytes) {
    RecordingSink sink;
    palette::ListParser parser(sink);
    EXPECT_EQ(parser.feed(bytes, /*atEnd=*/true), bytes.size());
    EXPECT_TRUE(parser.done());
    return sink.lines;
}

// Hands out its bytes `step` at a time, or fails after `failAfter` bytes.
struct PiecewiseSource {
    std::string_view bytes;
    std::size_t step;
    std::size_t failAfter = std::string_view::npos;
    std::size_t at = 0;
    std::optional<std::size_t> read(std::span<char> into) {
        if (at >= failAfter) return std::nullopt;
        const std::size_t n = std::min({step, into.size(), bytes.size() - at});
        std::copy_n(bytes.data() + at, n, into.data());
        at += n;
        return n;
    }
};
static_assert(palette::ByteSource<PiecewiseSource>);

std::vector<KeyLine> parseInPieces(std::string_view bytes, std::size_t step, std::size_t pieceSize, bool* whole = nullptr,
                                   std::size_t failAfter = std::string_view::npos) {
    RecordingSink sink;
    palette::ListParser parser(sink);
    PiecewiseSource source{bytes, step, failAfter};
    const bool read = palette::readInPieces(
        source,
        [&](std::string_view piece, bool atEnd) {
            return palette::Consumed{parser.feed(piece, atEnd), !parser.done()};
        },
        pieceSize);
    if (whole) *whole = read;
    return sink.lines;
}

constexpr auto L = TextEncoding::Latin1;
constexpr auto U = TextEncoding::Utf8;

TEST(ListParser, HandsOnKeyLinesBeforeTheFirstGroup) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<KeyLine> lines;
    };
    const Case cases[] = {
        {"KeysCommentsAndAGroup", "; c\nName1 = A\n\nstray\n[G]\nName2=B\n", {{"Name1", "A", L}, {"stray", "", L}}},
        {"ByteOrderMarkMakesUtf8", "\xEF\xBB\xBFk=v\n", {{"k", "v", U}}},
        {"MarkAloneIsNoLine", "\xEF\xBB\xBF", {}},
        {"ShortFileWithoutMark", "k", {{"k", "", L}}},
        {"MarkCutShort", "\xEF\xBB", {{"\xEF\xBB", "", L}}},
        {"MarkLaterIsPartOfTheKey", "\n\xEF\xBB\xBFk=v", {{"\xEF\xBB\xBFk", "v", L}}},
        {"GroupFirst", "[G]\nk=v\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseWhole(c.bytes), c.lines);
    }
}

TEST(ListParser, PiecesOfAnySizeGiveWhatTheWholeGives) {
    const std::string_view file = "\xEF\xBB\xBF; comment\r\nName1 = Caf\xC3\xA9\r\n\r\nHexString1=FFAA33,\r112233\n"
                                  "a long key with = a long value\n[Group]\nafter=never\n";
    const auto whole = parseWhole(file);
    ASSERT_EQ(whole.size(), 4u);
    for (std::size_t step = 1; step <= file.size(); ++step) {
        for (std::size_t pieceSize : {std::size_t{2}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE("step " + std::to_string(step) + ", piece " + std::to_string(pieceSize));
            bool read = false;
            EXPECT_EQ(parseInPieces(file, step, pieceSize, &read), whole);
            EXPECT_TRUE(read);
        }
    }
}

TEST(ListParser, ReadingThatFailsPartWaySaysSo) {
    bool read = true;
    parseInPieces("k=v\nmore=lines\n", 4, 64, &read, /*failAfter=*/8);
    EXPECT_FALSE(read);
}

TEST(ListParser, StopsReadingAtTheFirstGroup) {
    std::string file = "k=v\n[G]\n";
    file.append(1000, 'x');
    RecordingSink sink;
    palette::ListParser parser(sink);
    PiecewiseSource source{file, 8};
    palette::readInPieces(
        source, [&](std::string_view piece, bool atEnd) { return palette::Consumed{parser.feed(piece, atEnd), !parser.done()}; },
        16);
    EXPECT_LT(source.at, 100u);  // the bytes after the group line are never read
    EXPECT_EQ(sink.lines, (std::vector<KeyLine>{{"k", "v", L}}));
}

}  // namespace
