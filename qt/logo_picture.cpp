// SPDX-License-Identifier: MIT
#include "qt/logo_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "palette/regular_file.h"

namespace chromabox {
namespace {

// Qt's readers complain on the terminal about broken files; a logo that does not decode is no
// news to anyone, so their messages are dropped while one is read.
class QuietQtMessages {
public:
    QuietQtMessages() : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietQtMessages() { qInstallMessageHandler(previous_); }
    QuietQtMessages(const QuietQtMessages&) = delete;
    QuietQtMessages& operator=(const QuietQtMessages&) = delete;

private:
    QtMessageHandler previous_;
};

// Icon and BMP pictures go through Qt's own readers, held to the same limit as PNG.
std::optional<QImage> decodeWithQt(std::span<const unsigned char> bytes, const char* format) {
    const QuietQtMessages quiet;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(maxLogoBytes >> 20));
    const QSize declared = reader.size();
    if (declared.isValid() && !fitsLogoLimit(declared.width(), declared.height())) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull() || !fitsLogoLimit(image.width(), image.height())) return std::nullopt;
    return image;
}

}  // namespace

std::optional<QImage> decodePng(std::span<const unsigned char> bytes) {
    const auto rgba = decodePngRgba(bytes);
    if (!rgba) return std::nullopt;
    QImage image(rgba->width, rgba->height, QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;
    const auto rowBytes = static_cast<std::size_t>(rgba->width) * 4;
    for (int y = 0; y < rgba->height; ++y) {
        std::memcpy(image.scanLine(y), rgba->pixels.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return image;
}

std::optional<QImage> decodeLogoPicture(std::span<const unsigned char> bytes) {
    if (looksLikeIcon(bytes)) return decodeWithQt(bytes, "ico");
    if (looksLikeBmp(bytes)) return decodeWithQt(bytes, "bmp");
    if (looksLikePng(bytes)) return decodePng(bytes);
    return std::nullopt;
}

std::optional<QImage> loadLogoPicture(const std::filesystem::path& fileName) {
    const auto bytes = palette::readWholeFile(fileName, maxLogoBytes);
    if (!bytes) return std::nullopt;
    return decodeLogoPicture(*bytes);
}

}  // namespace chromabox
