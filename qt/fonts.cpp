// SPDX-License-Identifier: MIT
#include "qt/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "qt/convert.h"

namespace chromabox {

namespace {

// The screen's vertical dots per inch, read once; 96 when there is no screen to ask.
qreal screenDotsPerInch() {
    static const qreal dpi = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal value = screen ? screen->logicalDotsPerInchY() : 0.0;
        return value > 0.0 ? value : 96.0;
    }();
    return dpi;
}

// `points` as whole pixels at the screen's vertical dots per inch.
int pixelsForPoints(qreal points) { return emPixels(points, screenDotsPerInch()); }

// Gives `font` the first installed of `face` and its substitutes, asked of the font database
// directly. Handed the whole list, Qt first searches fallbacks for a missing face and ignores a
// foundry named after any family but the first; and even when the first is installed, it sorts
// every installed font once more to find fallbacks behind the rest of the list, half a millisecond
// of start-up for glyphs the face has. The names are looked up in the list of installed families,
// which "Family [Foundry]" names are part of: QFontDatabase::hasFamily would first run each name
// through fontconfig's substitution rules, a millisecond for names that are never aliases. With
// no substitutes the face is taken as it is, installed or not.
void setFirstInstalledFamily(QFont& font, const QString& face, const QStringList& substitutes) {
    font.setFamily(face);
    if (substitutes.isEmpty()) return;
    const QStringList families = QFontDatabase::families();
    const auto installed = [&](const QString& name) { return families.contains(name, Qt::CaseInsensitive); };
    if (installed(face)) return;
    const auto first = std::find_if(substitutes.begin(), substitutes.end(), installed);
    if (first != substitutes.end()) {
        font.setFamily(*first);
    } else {
        font.setFamilies(QStringList{face} + substitutes);
    }
}

// Faces that stand in for a label font's own when it is not installed.
QStringList substitutesFor(FontNumber number) {
    switch (number) {
        case FontNumber::TitleFont:
        case FontNumber::NameFont:
            return {};
        case FontNumber::TaglineFont:
            // A calligraphic face stands in for the tagline's when it is not installed: a plain sans
            // face of that size would not fit "for form designs" on the label's one line. Debian
            // installs that face twice; its OpenType file (filed by fontconfig under the foundry
            // "UKWN") opens in half the time of the Type 1 one that a bare "Z003" picks, which
            // start-up notices.
            return {QStringLiteral("Z003 [UKWN]"), QStringLiteral("Z003"), QStringLiteral("URW Chancery L"),
                    QStringLiteral("TeX Gyre Chorus")};
    }
    return {};
}

}  // namespace

QFont loadFont(FontNumber number) {
    const FontSpec& wanted = fontSpec(number);
    return labelFont(toQString(wanted.face), wanted.points, wanted.italic, substitutesFor(number));
}

QFont labelFont(const QString& face, int points, bool italic, const QStringList& substitutes) {
    QFont font;
    setFirstInstalledFamily(font, face, substitutes);
    font.setPixelSize(pixelsForPoints(points));
    font.setItalic(italic);
    font.setWeight(QFont::Normal);
    return font;
}

QFont defaultControlFont() {
    // A sans face of 7.5 points (10 pixels at 96 dots per inch): the widest captions and codes fit
    // the fixed sizes of their controls, "Display HTML Hex" beside its circle included.
    QFont font;
    setFirstInstalledFamily(font, QStringLiteral("Liberation Sans"),
                            {QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                             QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsForPoints(7.5));
    return font;
}

}  // namespace chromabox
