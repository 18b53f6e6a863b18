// SPDX-License-Identifier: MIT
// What only POSIX systems have: FIFOs, devices under /dev and permission bits.
#include "palette/regular_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using palette::readWholeFile;
using palette::RegularFile;

TEST(RegularFilePosix, RefusesFifosAndDevices) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
        std::size_t maxBytes;
    };
    const Case cases[] = {
        {"FifoDoesNotBlock", [&] { ::mkfifo((dir.path() / "fifo").c_str(), 0600); return dir.path() / "fifo"; }, 100},
        {"Device", [] { return std::filesystem::path("/dev/zero"); }, 100},
        {"DeviceEvenUnderAHugeCap", [] { return std::filesystem::path("/dev/null"); }, ~std::size_t{0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWholeFile(c.make(), c.maxBytes), std::nullopt);
    }
}

TEST(RegularFilePosix, UnreadableFileDoesNotOpen) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    TempDir dir;
    const auto file = dir.write("locked", "x");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_FALSE(RegularFile::open(file).has_value());
}

}  // namespace
