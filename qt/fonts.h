// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "window/layout.h"

namespace chromabox {

// The font numbered `number` as the layout's font table gives it, made afresh each call. Qt always makes a font, falling back to its
// closest match, so there is no failure to report.
QFont loadFont(FontNumber number);

// The font for a label: face, size in points turned into an em height in pixels at the screen's
// vertical dots per inch (96 when the screen does not say), and style. When the face is not
// installed the first installed substitute is used, else the platform's closest match.
QFont labelFont(const QString& face, int points, bool italic, const QStringList& substitutes = {});

// The font of every control that has none of its own.
QFont defaultControlFont();

}  // namespace chromabox
