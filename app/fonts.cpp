// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fonts.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace App::Fonts {

void InstallSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
}

QFont Sans(double pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont Mono(double pointSize)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(false);
    font.setPointSizeF(pointSize);
    return font;
}

namespace {

// Narrow faces drawn for the same height as the sans-serif faces above.
const char *const NarrowFamilies[] = {"Liberation Sans Narrow", "Arial Narrow",
                                      "DejaVu Sans Condensed"};
// Below this a face is too squeezed to read; the text is then clipped rather than unreadable.
constexpr int NarrowestStretch = 50;

// The widest of texts in font, and its width.
std::pair<QString, double> Widest(const QFont &font, const QStringList &texts)
{
    const QFontMetricsF metrics(font);
    std::pair<QString, double> widest{{}, 0};
    for (const QString &text : texts) {
        const double width = metrics.horizontalAdvance(text);
        if (width > widest.second)
            widest = {text, width};
    }
    return widest;
}

bool Fits(double width, int room)
{
    return std::ceil(width) <= room;
}

} // namespace

QFont Fitting(const QFont &font, const QStringList &texts, int room)
{
    auto [widestText, widest] = Widest(font, texts);
    if (Fits(widest, room))
        return font;
    QFont narrowest = font;
    for (const char *family : NarrowFamilies) {
        QFont narrow = font;
        narrow.setFamily(QLatin1String(family));
        const auto [text, width] = Widest(narrow, texts);
        if (Fits(width, room))
            return narrow;
        if (width < widest) {
            narrowest = narrow;
            widestText = text;
            widest = width;
        }
    }
    // Condensing asks the font system for a narrower face of the family, or draws the face
    // narrower; a face already narrow gets wider above its own width, so the search runs down.
    // The text widest so far goes first: only a face it fits in is worth measuring in full.
    for (int stretch = QFont::Unstretched - 1; stretch >= NarrowestStretch; --stretch) {
        narrowest.setStretch(stretch);
        if (Fits(QFontMetricsF(narrowest).horizontalAdvance(widestText), room) &&
            Fits(Widest(narrowest, texts).second, room))
            return narrowest;
    }
    return narrowest;
}

} // namespace App::Fonts
