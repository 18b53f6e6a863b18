// SPDX-License-Identifier: MIT
// The arena and the numbered index alone, driven by a little program in the input: each step
// either appends a text (Latin-1, UTF-8 or UTF-16) or files one palette key with it. Every text
// must read back as the plain decoders give it, through growth and a copy of the arena, and the
// index must keep the first value of each key and list exactly what a std::map model lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "palette/numbered_index.h"
#include "palette/text_arena.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "text_arena_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    palette::TextArena arena;
    palette::NumberedIndex index;
    std::vector<std::pair<palette::TextRef, std::u16string>> texts;
    std::map<std::pair<std::uint64_t, int>, std::u16string> firstValues;  // (k, field) -> value
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t op = data[at], length = data[at + 1] % 32, number = data[at + 2];
        at += 3;
        const std::string_view bytes(reinterpret_cast<const char*>(data) + at, std::min<std::size_t>(length, size - at));
        at += bytes.size();
        std::u16string expected;
        palette::TextRef ref;
        const auto append = [&] {
            switch (op % 3) {
                case 0: expected = palette::decodeLatin1(bytes); return arena.append(bytes, palette::TextEncoding::Latin1);
                case 1: expected = palette::decodeUtf8(bytes); return arena.append(bytes, palette::TextEncoding::Utf8);
                default: expected = palette::decodeLatin1(bytes); return arena.append(expected);
            }
        };
        if (op & 0x80) {
            // Small numbers fill the table; a high bit makes one far beyond it.
            const std::uint64_t k = (op & 0x40) ? std::uint64_t{number} << 32 | 1 : 1 + number % 16;
            const auto field = (op & 0x20) ? palette::Field::HexString : palette::Field::Name;
            bool called = false;
            index.file({field, k}, [&] {
                called = true;
                return ref = append();
            });
            const bool first = firstValues.try_emplace({k, static_cast<int>(field)}, expected).second;
            if (called != first) fail("the index decoded a value it did not keep, or kept one without decoding");
            if (!called) continue;
        } else {
            ref = append();
        }
        if (arena.view(ref) != expected) fail("a text reads back differently");
        texts.emplace_back(ref, std::move(expected));
    }
    const palette::TextArena copy = arena;
    for (const auto& [ref, text] : texts) {
        if (arena.view(ref) != text || copy.view(ref) != text) fail("a text changed after growing or copying");
    }
    for (const auto& [key, value] : firstValues) {
        const auto found = index.find({static_cast<palette::Field>(key.second), key.first});
        if (!found || arena.view(*found) != value) fail("find differs from the first value filed");
    }
    const auto list = index.takeList();
    std::size_t k = 1;
    for (;; ++k) {
        const auto name = firstValues.find({k, static_cast<int>(palette::Field::Name)});
        const auto hex = firstValues.find({k, static_cast<int>(palette::Field::HexString)});
        const std::u16string nameText = name != firstValues.end() ? name->second : u"";
        const std::u16string hexText = hex != firstValues.end() ? hex->second : u"";
        if (nameText.empty() && hexText.empty()) break;
        if (k > list.size() || arena.view(list[k - 1].name) != nameText || arena.view(list[k - 1].hexString) != hexText)
            fail("the list differs from the model");
    }
    if (list.size() != k - 1) fail("the list is longer than the model's");
    return 0;
}
