// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

// The program's effects on the world outside its window, one function each.
namespace chromabox::win32 {

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT, owned by no window. When another
// program holds the clipboard open it tries again for up to half a second, then gives up
// silently; the clipboard keeps what it held.
void copyToClipboard(std::u16string_view text);

// Starts "Pigmora.exe" by its bare name through the platform's own search order; when that fails,
// hands the name to the shell's opener with its error messages suppressed. Never waits, keeps no
// handle, reports nothing.
void launchCompanion();

// The modal "Couldn't read list" message over `owner`: OK only, no icon.
void showListFailure(HWND owner);

}  // namespace chromabox::win32
