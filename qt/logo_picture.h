// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#include "window/png_rgba.h"
#include "window/program.h"  // LogoFileName

namespace chromabox {

// maxLogoBytes, the limit on a decoded logo, is the shared decoder's (window/png_rgba.h).

// Recognises a picture by its content, not its name: icon files, BMP and PNG pictures, tried in
// this order. nullopt when no decoder accepts the bytes or the one that does cannot decode them.
std::optional<QImage> decodeLogoPicture(std::span<const unsigned char> bytes);

// Reads a PNG picture with the shared libpng decoder (window/png_rgba.h); nullopt for anything that
// is not a whole, decodable PNG.
std::optional<QImage> decodePng(std::span<const unsigned char> bytes);

// Reads the whole file and decodes it. nullopt when it does not open, is not a regular file, is
// cut short or does not decode. Never reports anything.
std::optional<QImage> loadLogoPicture(const std::filesystem::path& fileName = LogoFileName);

}  // namespace chromabox
