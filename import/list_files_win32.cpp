// SPDX-License-Identifier: MIT
// ListFiles on Windows: the one place of chromabox-import that speaks Windows file calls. Paths
// reach the W calls as UTF-16 (path::c_str() is wchar_t there).
#include "import/list_files.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace importing {
namespace {

// What Windows says about an error, as UTF-8 without its closing full stop and line end.
std::string reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    if (text != nullptr) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.' ||
                                message.back() == L' '))
        message.pop_back();
    if (message.empty()) return "Windows error " + std::to_string(error);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), out.data(), size, nullptr,
                          nullptr);
    return out;
}

// The attributes a list's new version takes over from the old one, as the POSIX version keeps its
// permissions. Not read-only: a read-only list is not replaced at all.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

class Win32ListFiles final : public ListFiles {
public:
    std::optional<std::filesystem::path> writeBeside(const std::filesystem::path& target, std::string_view bytes,
                                                     std::string& error) override {
        const DWORD old = ::GetFileAttributesW(target.c_str());
        const DWORD attributes =
            old == INVALID_FILE_ATTRIBUTES || (old & keptAttributes) == 0 ? FILE_ATTRIBUTE_NORMAL : old & keptAttributes;
        // A name of its own: CREATE_NEW fails on a name that is taken, and the next one is tried.
        const std::wstring stem = L"." + target.filename().wstring() + L".import-";
        std::uint64_t seed = ::GetTickCount64() * 2654435761u ^ ::GetCurrentProcessId();
        for (int attempt = 0; attempt < 100; ++attempt) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            wchar_t tag[7];
            for (int i = 0; i < 6; ++i) tag[i] = L"0123456789abcdefghijklmnopqrstuvwxyz"[(seed >> (10 + 5 * i)) % 36];
            tag[6] = L'\0';
            const std::filesystem::path name = target.parent_path() / (stem + tag);
            const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                const DWORD why = ::GetLastError();
                if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
                error = "no file can be made beside it: " + reason(why);
                return std::nullopt;
            }
            bool ok = writeAll(file, bytes) && ::FlushFileBuffers(file);
            const DWORD writeError = ::GetLastError();
            ok = ::CloseHandle(file) && ok;
            if (!ok) {
                ::DeleteFileW(name.c_str());
                error = "writing beside it failed: " + reason(writeError);
                return std::nullopt;
            }
            return name;
        }
        error = "no file can be made beside it: every name tried is taken";
        return std::nullopt;
    }

    bool moveNew(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
        if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            error = reason(::GetLastError());
            return false;
        }
        return true;
    }

    bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        // One step, unlike ReplaceFileW, which goes through several names and can stop between them;
        // the attributes were taken over when `from` was written.
        if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = reason(::GetLastError());
            return false;
        }
        return true;
    }

    bool keepAs(const std::filesystem::path& file, const std::filesystem::path& keep, std::string& error) override {
        // A copy, with the list's attributes and times, where POSIX makes a second name: a second
        // name is the same file, which a program that holds the list open without sharing deletes
        // holds too, so that it could not be removed again when the list cannot be replaced.
        // Fails when `keep` exists; a copy it cannot finish, CopyFileW removes.
        if (!::CopyFileW(file.c_str(), keep.c_str(), TRUE)) {
            error = reason(::GetLastError());
            return false;
        }
        return true;
    }

    void remove(const std::filesystem::path& file) override { ::DeleteFileW(file.c_str()); }
};

}  // namespace

ListFiles& systemListFiles() {
    static Win32ListFiles files;
    return files;
}

}  // namespace importing
