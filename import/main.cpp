// SPDX-License-Identifier: MIT
// chromabox-import: palette files of other programs into a Chromabox list.
#include <iostream>
#include <string>
#include <vector>

#include "import/import_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return importing::runImport(args, std::cout, std::cerr, importing::systemListFiles());
}
