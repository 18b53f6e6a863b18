// SPDX-License-Identifier: MIT
#include "palette/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette/numbered_index.h"

namespace {

using palette::Field;
using palette::NumberedIndex;
using palette::NumberedKey;
using palette::TextArena;
using palette::TextEncoding;
using palette::TextRef;

TEST(TextArena, DecodesStraightIntoItself) {
    struct Case {
        const char* name;
        std::string_view bytes;
        TextEncoding encoding;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"Latin1", "Caf\xE9", TextEncoding::Latin1, u"Caf\u00E9"},
        {"Utf8", "Caf\xC3\xA9", TextEncoding::Utf8, u"Caf\u00E9"},
        {"Utf8BytesReadAsLatin1", "Caf\xC3\xA9", TextEncoding::Latin1, u"Caf\u00C3\u00A9"},
        {"Utf8FourBytesGiveTwoUnits", "\xF0\x9F\x8E\xA8", TextEncoding::Utf8, u"\U0001F3A8"},
        {"Utf8Malformed", "a\xC3", TextEncoding::Utf8, u"a\uFFFD"},
        // All-ASCII values take a shortcut: one byte of another kind anywhere, in a whole word of
        // eight, only in the overlapping last one, or in a value shorter than eight, must leave it.
        {"Utf8AllAsciiWordAndTail", "ABCDEFGHIJK", TextEncoding::Utf8, u"ABCDEFGHIJK"},
        {"Utf8OneLeadByteInFirstWord", "AB\xC3\xA9" "DEFGHIJ", TextEncoding::Utf8, u"AB\u00E9DEFGHIJ"},
        {"Utf8StrayByteOnlyInLastWord", "ABCDEFGH\xFF", TextEncoding::Utf8, u"ABCDEFGH\uFFFD"},
        {"Utf8StrayByteInShortValue", "ABCDEF\xE9", TextEncoding::Utf8, u"ABCDEF\uFFFD"},
        {"Empty", "", TextEncoding::Utf8, u""},
    };
    TextArena arena;
    std::vector<TextRef> refs;
    for (const auto& c : cases) refs.push_back(arena.append(c.bytes, c.encoding));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(arena.view(refs[i]), cases[i].text);
    }
    EXPECT_TRUE(refs.back().empty());
}

TEST(TextArena, PlacesSurviveGrowthAndCopies) {
    TextArena arena;
    std::vector<std::pair<TextRef, std::u16string>> texts;
    for (int i = 0; i < 5000; ++i) {  // grows many times from nothing
        const std::string digits = std::to_string(i * 7919);
        texts.emplace_back(arena.append(digits, TextEncoding::Latin1), std::u16string(digits.begin(), digits.end()));
    }
    const TextArena copy = arena;
    TextArena moved = std::move(arena);
    for (const auto& [ref, text] : texts) {
        ASSERT_EQ(copy.view(ref), text);
        ASSERT_EQ(moved.view(ref), text);
    }
}

TEST(TextArena, AppendingItsOwnTextIsSafe) {
    TextArena arena;
    const TextRef first = arena.append(u"Autumn");
    for (int i = 0; i < 100; ++i) arena.append(arena.view(first));  // ASan sees a read of freed memory
    EXPECT_EQ(arena.view(arena.append(arena.view(first))), u"Autumn");
}

TEST(TextArena, TextsOfTwoPow24UnitsAndLongerKeepTheirLength) {
    // Lengths up to 2^24 - 2 fit into the place itself; from 2^24 - 1 on they are kept in the arena.
    const std::size_t sizes[] = {(std::size_t{1} << 24) - 2, (std::size_t{1} << 24) - 1, (std::size_t{1} << 24) + 3};
    TextArena arena;
    const TextRef before = arena.append(u"before");
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'x');
        bytes.back() = 'y';
        const TextRef ref = arena.append(bytes, TextEncoding::Utf8);
        const TextRef after = arena.append(u"after");
        const std::u16string_view text = arena.view(ref);
        ASSERT_EQ(text.size(), size);
        EXPECT_EQ(text.back(), u'y');
        EXPECT_EQ(text.front(), u'x');
        EXPECT_EQ(arena.view(after), u"after");
    }
    EXPECT_EQ(arena.view(before), u"before");
}

TEST(NumberedIndex, ClassifiesOnlyPaletteKeys) {
    struct Case {
        const char* name;
        std::string_view key;
        std::optional<Field> field;
        std::uint64_t number;
    };
    const Case cases[] = {
        {"Name", "Name1", Field::Name, 1},
        {"AnyCase", "nAME12", Field::Name, 12},
        {"HexString", "HEXstring3000", Field::HexString, 3000},
        {"EighteenDigits", "Name999999999999999999", Field::Name, 999999999999999999u},
        {"NineteenDigits", "Name1000000000000000000", std::nullopt, 0},
        {"LeadingZero", "Name01", std::nullopt, 0},
        {"Zero", "Name0", std::nullopt, 0},
        {"NoNumber", "Name", std::nullopt, 0},
        {"Sign", "Name+1", std::nullopt, 0},
        {"BlankBeforeNumber", "Name 1", std::nullopt, 0},
        {"LetterAfterNumber", "Name1a", std::nullopt, 0},
        {"OtherWord", "Hex1", std::nullopt, 0},
        // Bit 5 folds a letter to its small form; only the letter and its capital may match.
        {"ControlByteForA", "N\x01me1", std::nullopt, 0},
        {"CapitalGLast", "hexstrinG7", Field::HexString, 7},
        {"AlmostHexString", "hexstrinh1", std::nullopt, 0},
        {"GraveAccentIsNotAt", "N`me1", std::nullopt, 0},
        {"AtSignIsNotGraveAccent", "N@me1", std::nullopt, 0},
        {"NonAsciiLetter", "N\xC1ME1", std::nullopt, 0},
        // Numbers of up to eight digits are read a word at a time; every byte of them is checked.
        {"EightDigits", "Name98765432", Field::Name, 98765432},
        {"KeyOfEightBytes", "Name1234", Field::Name, 1234},
        {"KeyOfSevenBytes", "Name123", Field::Name, 123},
        {"ColonInAKeyOfEightBytes", "nAME12:4", std::nullopt, 0},
        {"NineDigits", "HexString987654321", Field::HexString, 987654321},
        {"ColonJustAboveNine", "Name1234567:", std::nullopt, 0},
        {"SlashJustBelowZero", "Name1/", std::nullopt, 0},
        {"HighByteAmongDigits", "Name12\xFF" "4", std::nullopt, 0},
        {"DigitWithHighBitSet", "Name1\xB2", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = palette::classifyKey(c.key);
        const std::u16string wide(c.key.begin(), c.key.end());
        const auto units = palette::classifyKey(std::u16string_view(wide));
        ASSERT_EQ(bytes.has_value(), c.field.has_value());
        ASSERT_EQ(units.has_value(), c.field.has_value());
        if (!c.field) continue;
        EXPECT_EQ(bytes->field, *c.field);
        EXPECT_EQ(bytes->number, c.number);
        EXPECT_EQ(units->field, *c.field);
        EXPECT_EQ(units->number, c.number);
    }
}

TEST(NumberedIndex, KeepsTheFirstValueAndListsUpToTheFirstGap) {
    TextArena arena;
    NumberedIndex index;
    int decoded = 0;
    const auto file = [&](Field field, std::uint64_t k, std::u16string_view text) {
        index.file({field, k}, [&] {
            ++decoded;
            return arena.append(text);
        });
    };
    file(Field::Name, 2, u"B");
    file(Field::Name, 1, u"");  // present and empty: stays empty
    file(Field::Name, 1, u"later");
    file(Field::HexString, 1, u"FFAA33");
    file(Field::HexString, 4000000000, u"far");  // waits beside the table, which stays small
    file(Field::HexString, 4000000000, u"farther");
    file(Field::Name, 4, u"D");
    EXPECT_EQ(decoded, 5);  // repeated keys are never decoded

    EXPECT_EQ(index.find({Field::Name, 1}), std::optional(TextRef{}));
    EXPECT_EQ(index.find({Field::Name, 3}), std::nullopt);
    EXPECT_EQ(arena.view(*index.find({Field::HexString, 4000000000})), u"far");

    const auto list = index.takeList();
    ASSERT_EQ(list.size(), 2u);  // palette 3 has neither key
    EXPECT_EQ(arena.view(list[0].name), u"");
    EXPECT_EQ(arena.view(list[0].hexString), u"FFAA33");
    EXPECT_EQ(arena.view(list[1].name), u"B");
    EXPECT_EQ(index.find({Field::Name, 2}), std::nullopt);  // taken
}

TEST(NumberedIndex, KeyFiledBesideTheTableStillWinsOnceTheTableReachesIt) {
    TextArena arena;
    NumberedIndex index;
    const auto file = [&](Field field, std::uint64_t k, std::u16string_view text) {
        index.file({field, k}, [&] { return arena.append(text); });
    };
    file(Field::Name, 5000, u"first");
    for (std::uint64_t k = 1; k <= 5001; ++k) file(Field::Name, k, u"n");
    const auto list = index.takeList();
    ASSERT_EQ(list.size(), 5001u);
    EXPECT_EQ(arena.view(list[4999].name), u"first");
}

}  // namespace
