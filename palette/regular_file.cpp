// SPDX-License-Identifier: MIT
// What every system shares; the system calls themselves are in regular_file_posix.cpp and
// regular_file_win32.cpp, one of which is built.
#include "palette/regular_file.h"

namespace palette {

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        closeHandle();
        handle_ = other.handle_;
        size_ = other.size_;
        other.handle_ = noHandle;
    }
    return *this;
}

RegularFile::~RegularFile() { closeHandle(); }

std::optional<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& fileName, std::size_t maxBytes) {
    auto file = RegularFile::open(fileName);
    if (!file || file->size() > maxBytes) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(file->size()));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const auto n = file->read({reinterpret_cast<char*>(bytes.data()) + got, bytes.size() - got});
        if (!n || *n == 0) return std::nullopt;  // cut short while it was read
        got += *n;
    }
    return bytes;
}

}  // namespace palette
