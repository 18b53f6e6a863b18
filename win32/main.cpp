// SPDX-License-Identifier: MIT
#include <windows.h>

#include "win32/app.h"

// The command line is not read.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return chromabox::win32::runChromabox(instance); }
