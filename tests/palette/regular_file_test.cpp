// SPDX-License-Identifier: MIT
#include "palette/regular_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using palette::readWholeFile;
using palette::RegularFile;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(RegularFile, ReadsWholeRegularFilesAndRefusesEverythingElse) {
    TempDir dir;
    const std::string sixteen = "0123456789abcdef";
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
        std::size_t maxBytes;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"SmallFile", [&] { return dir.write("small", sixteen); }, 100, bytesOf(sixteen)},
        {"EmptyFile", [&] { return dir.write("empty", ""); }, 100, Bytes{}},
        {"ExactlyAtTheCap", [&] { return dir.write("at", sixteen); }, 16, bytesOf(sixteen)},
        {"OneByteOverTheCap", [&] { return dir.write("over", sixteen); }, 15, std::nullopt},
        {"Missing", [&] { return dir.path() / "missing"; }, 100, std::nullopt},
        {"Folder", [&] { std::filesystem::create_directory(dir.path() / "folder"); return dir.path() / "folder"; },
         100, std::nullopt},
    };
    // Pipes, devices and what else each system has are refused by regular_file_posix_test.cpp and
    // regular_file_win32_test.cpp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWholeFile(c.make(), c.maxBytes), c.expected);
    }
}

TEST(RegularFile, ReadsInPiecesToTheEndThenSaysZero) {
    TempDir dir;
    auto file = RegularFile::open(dir.write("list", "abcdefg"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), 7u);
    char piece[3];
    std::string got;
    for (int reads = 0; reads < 10; ++reads) {
        const auto n = file->read(piece);
        ASSERT_TRUE(n.has_value());
        if (*n == 0) break;
        got.append(piece, *n);
    }
    EXPECT_EQ(got, "abcdefg");
    EXPECT_EQ(file->read(piece), std::optional<std::size_t>(0));
}

TEST(RegularFile, MoveAssignmentTakesTheOtherFile) {
    TempDir dir;
    auto first = RegularFile::open(dir.write("a", "A"));
    auto second = RegularFile::open(dir.write("b", "BB"));
    ASSERT_TRUE(first && second);
    *first = std::move(*second);  // closes "a", takes "b"
    EXPECT_EQ(first->size(), 2u);
    char byte[4];
    EXPECT_EQ(first->read(byte), std::optional<std::size_t>(2));
}

}  // namespace
