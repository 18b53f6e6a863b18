// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "import/list_files.h"

namespace importing {

// Exit codes of chromabox-import.
enum ExitCode : int { ExitDone = 0, ExitFailed = 1, ExitUsage = 2 };

// The whole of chromabox-import: `args` without the program's name. Writes the list or the dry
// run to `out`, messages to `err`, and changes files only through `files`. Nothing is written
// unless every input file was read.
int runImport(std::span<const std::string> args, std::ostream& out, std::ostream& err, ListFiles& files);

}  // namespace importing
