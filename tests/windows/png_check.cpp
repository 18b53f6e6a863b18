// SPDX-License-Identifier: MIT
// Proves the Windows build's libpng and zlib (linked in, no DLL): decodes the PNG file named on the
// command line to RGBA and prints "WIDTH HEIGHT SUM", SUM being the sum of all its bytes.
//   png_check.exe FILE
#include <png.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) return 3;
    std::FILE* file = ::_wfopen(argv[1], L"rb");
    if (file == nullptr) return 2;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        std::fprintf(stderr, "%s\n", image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s\n", image.message);
        return 1;
    }
    std::fclose(file);
    std::uint64_t sum = 0;
    for (const png_byte b : pixels) sum += b;
    std::printf("%u %u %llu\n", image.width, image.height, static_cast<unsigned long long>(sum));
    return 0;
}
