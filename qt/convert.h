// SPDX-License-Identifier: MIT
#pragma once

// The window description's plain types in Qt's terms, and back. Texts are UTF-16 on both sides, so
// each conversion copies the 16-bit units unchanged.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "window/layout.h"

namespace chromabox {

inline QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::u16string toU16String(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
constexpr QColor toQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }
inline std::optional<QColor> toQColor(std::optional<Rgb> c) {
    return c ? std::optional<QColor>(toQColor(*c)) : std::nullopt;
}
constexpr QRect toQRect(const Box& b) { return QRect(b.x, b.y, b.width, b.height); }
constexpr QSize toQSize(Size s) { return QSize(s.width, s.height); }

}  // namespace chromabox
