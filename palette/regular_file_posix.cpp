// SPDX-License-Identifier: MIT
// The one place that speaks POSIX file calls.
#include "palette/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace palette {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& fileName) {
    // O_NONBLOCK keeps a FIFO from blocking the open; anything but a regular file is refused
    // before a byte is read.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, static_cast<std::uint64_t>(status.st_size));
}

void RegularFile::closeHandle() noexcept {
    if (handle_ != noHandle) ::close(handle_);
    handle_ = noHandle;
}

std::optional<std::size_t> RegularFile::read(std::span<char> into) {
    for (;;) {
        const ssize_t n = ::read(handle_, into.data(), into.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        // A regular file opened without blocking can still be interrupted.
        if (errno != EINTR && errno != EAGAIN) return std::nullopt;
    }
}

}  // namespace palette
