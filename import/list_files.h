// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace importing {

// The only way this program changes files: writing a new file beside a list, and giving files
// their names. Reading goes through the palette library. Tests put their own in to watch a step
// or to break one; the program uses systemListFiles(), which has one implementation per platform.
class ListFiles {
public:
    virtual ~ListFiles() = default;

    // Writes `bytes` to a new file of a name of its own in the folder of `target`, flushed to the
    // disk and, when `target` exists, with its permissions (its attributes on Windows). The new file's path, or nullopt with
    // `error` saying why (nothing is left behind then).
    virtual std::optional<std::filesystem::path> writeBeside(const std::filesystem::path& target, std::string_view bytes,
                                                             std::string& error) = 0;

    // Gives the file `from` the name `to`, only if nothing is called `to` yet; afterwards `from`
    // is gone. False with `error` when `to` exists or the name cannot be given.
    virtual bool moveNew(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;

    // Gives the file `from` the name `to` in one step, replacing the file called `to`.
    virtual bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;

    // Keeps `file` under the further name `keep` (a second name or a copy); `keep` must not exist.
    virtual bool keepAs(const std::filesystem::path& file, const std::filesystem::path& keep, std::string& error) = 0;

    // Removes a file this program wrote; failing to is not reported.
    virtual void remove(const std::filesystem::path& file) = 0;
};

ListFiles& systemListFiles();

}  // namespace importing
