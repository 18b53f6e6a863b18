// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <span>

#include "win32/handles.h"
#include "window/program.h"

namespace chromabox::win32 {

// A decoded logo: a top-down 32-bit DIB section with premultiplied alpha, ready for AlphaBlend.
struct LogoPicture {
    int width = 0;
    int height = 0;
    BitmapOwner bitmap;
};

// Recognises the picture by its content, not its name: icon files, BMP and PNG pictures, tried in
// this order. PNG goes through the shared libpng decoder; icons through CreateIconFromResourceEx;
// BMP through LoadImageW from `fileName`, which holds these same bytes. nullopt when none accepts
// them or the one that does cannot decode them.
std::optional<LogoPicture> decodeLogoPicture(std::span<const unsigned char> bytes, const std::filesystem::path& fileName);

// Reads the whole file, sharing it with other readers and writers, and decodes it. nullopt when it
// does not open, is not a regular file, is cut short or does not decode. Never reports anything.
std::optional<LogoPicture> loadLogoPicture(const std::filesystem::path& fileName = chromabox::LogoFileName);

}  // namespace chromabox::win32
