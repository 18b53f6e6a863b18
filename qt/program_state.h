// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <optional>

#include "qt/main_window.h"
#include "window/program.h"

namespace chromabox {

// Everything the program keeps for the whole run, in one place, handed explicitly to whatever
// needs it: the program-wide values of the window description, and what Qt makes of the window.
struct ProgramState : ProgramValues {
    std::optional<QImage> logoPicture;  // absent when the logo could not be loaded
    MainWindow mainWindow;
};

}  // namespace chromabox
