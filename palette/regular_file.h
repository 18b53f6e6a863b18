// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace palette {

// One regular file opened read-only, read front to back, closed when it goes. It is the program's
// only way to a file's bytes: it never writes, never creates, and refuses folders, FIFOs and
// devices without blocking on them.
class RegularFile {
public:
    // nullopt when the file is missing, unreadable or not a regular file. Other programs may go on
    // reading and writing it; on Windows one that holds it without sharing reads keeps it unreadable.
    static std::optional<RegularFile> open(const std::filesystem::path& fileName);

    RegularFile(RegularFile&& other) noexcept : handle_(other.handle_), size_(other.size_) { other.handle_ = noHandle; }
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The file's size when it was opened; it may still change while it is read.
    std::uint64_t size() const { return size_; }

    // Fills the front of `into` with the next bytes and says how many: 0 only at the end of the
    // file. nullopt when reading fails.
    std::optional<std::size_t> read(std::span<char> into);

private:
    // What the system calls an open file; the one implementation file of each system (POSIX or
    // Windows) is the only one that knows more.
#ifdef _WIN32
    using Handle = void*;  // a HANDLE
    static constexpr Handle noHandle = nullptr;
#else
    using Handle = int;  // a file descriptor
    static constexpr Handle noHandle = -1;
#endif
    RegularFile(Handle handle, std::uint64_t size) : handle_(handle), size_(size) {}
    void closeHandle() noexcept;

    Handle handle_;
    std::uint64_t size_;
};

// The whole of a regular file of at most maxBytes. nullopt when it does not open, is not a regular
// file, is larger than maxBytes, or gives fewer bytes than its size.
std::optional<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& fileName, std::size_t maxBytes);

}  // namespace palette
