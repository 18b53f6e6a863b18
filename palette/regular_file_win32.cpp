// SPDX-License-Identifier: MIT
// The one place that speaks Windows file calls.
#include "palette/regular_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace palette {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& fileName) {
    // Other programs keep the file as usable as before: they may go on reading it, writing it
    // (an editor that holds it open), renaming or deleting it. A program that holds it without
    // sharing reads makes this open fail (ERROR_SHARING_VIOLATION), as a missing file does.
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
    HANDLE file = ::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    // Devices (NUL, CON, COM1) and pipes open like files; only a file on a disk is read, and
    // nothing waits on the others.
    FILE_STANDARD_INFO info{};
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) || info.Directory ||
        info.EndOfFile.QuadPart < 0) {
        ::CloseHandle(file);
        return std::nullopt;
    }
    return RegularFile(file, static_cast<std::uint64_t>(info.EndOfFile.QuadPart));
}

void RegularFile::closeHandle() noexcept {
    if (handle_ != noHandle) ::CloseHandle(handle_);
    handle_ = noHandle;
}

std::optional<std::size_t> RegularFile::read(std::span<char> into) {
    // ReadFile counts in 32 bits; a larger buffer is filled by the caller's next read.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), std::size_t{1} << 30));
    DWORD got = 0;
    if (!::ReadFile(handle_, into.data(), wanted, &got, nullptr)) {
        return ::GetLastError() == ERROR_HANDLE_EOF ? std::optional<std::size_t>(0) : std::nullopt;
    }
    return got;
}

}  // namespace palette
