// SPDX-License-Identifier: MIT
// ListFiles on POSIX systems.
#include "import/list_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "palette/regular_file.h"

namespace importing {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Makes a change of names in `folder` last across a crash.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

class PosixListFiles final : public ListFiles {
public:
    std::optional<std::filesystem::path> writeBeside(const std::filesystem::path& target, std::string_view bytes,
                                                     std::string& error) override {
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".import-XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error = "no file can be made beside it: " + reason(errno);
            return std::nullopt;
        }
        struct stat old {};
        bool ok = true;
        if (::stat(target.c_str(), &old) == 0) {
            ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        } else {
            // A new list gets what any new file of the user gets.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ok = ::fchmod(fd, 0666 & ~mask) == 0;
        }
        ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
        const int writeError = errno;
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            ::unlink(pattern.c_str());
            error = "writing beside it failed: " + reason(writeError);
            return std::nullopt;
        }
        return std::filesystem::path(pattern);
    }

    bool moveNew(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        // A second name fails when the name is taken, where a rename would replace the file.
        if (::link(from.c_str(), to.c_str()) != 0) {
            error = reason(errno);
            return false;
        }
        ::unlink(from.c_str());
        syncFolder(to.parent_path());
        return true;
    }

    bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            error = reason(errno);
            return false;
        }
        syncFolder(to.parent_path());
        return true;
    }

    bool keepAs(const std::filesystem::path& file, const std::filesystem::path& keep, std::string& error) override {
        if (::link(file.c_str(), keep.c_str()) == 0) {
            syncFolder(keep.parent_path());
            return true;
        }
        if (errno == EEXIST) {
            error = reason(errno);
            return false;
        }
        // A file system without second names: a copy.
        const auto bytes = palette::readWholeFile(file, std::size_t{1} << 30);
        if (!bytes) {
            error = "it cannot be read";
            return false;
        }
        const auto copy = writeBeside(file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
        if (!copy) return false;
        if (!moveNew(*copy, keep, error)) {
            ::unlink(copy->c_str());
            return false;
        }
        return true;
    }

    void remove(const std::filesystem::path& file) override { ::unlink(file.c_str()); }
};

}  // namespace

ListFiles& systemListFiles() {
    static PosixListFiles files;
    return files;
}

}  // namespace importing
