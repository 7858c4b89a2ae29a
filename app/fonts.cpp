// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fonts.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace Fonts {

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

double Widest(const QFont &font, const QStringList &texts)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

bool Fits(const QFont &font, const QStringList &texts, int room)
{
    return std::ceil(Widest(font, texts)) <= room;
}

} // namespace

QFont Fitting(const QFont &font, const QStringList &texts, int room)
{
    if (Fits(font, texts, room))
        return font;
    QFont narrowest = font;
    double narrowestWidth = Widest(font, texts);
    for (const char *family : NarrowFamilies) {
        QFont narrow = font;
        narrow.setFamily(QLatin1String(family));
        const double width = Widest(narrow, texts);
        if (std::ceil(width) <= room)
            return narrow;
        if (width < narrowestWidth) {
            narrowest = narrow;
            narrowestWidth = width;
        }
    }
    // Condensing asks the font system for a narrower face of the family, or draws the face
    // narrower; a face already narrow gets wider above its own width, so the search runs down.
    for (int stretch = QFont::Unstretched - 1; stretch >= NarrowestStretch; --stretch) {
        narrowest.setStretch(stretch);
        if (Fits(narrowest, texts, room))
            return narrowest;
    }
    return narrowest;
}

} // namespace Fonts
