// SPDX-License-Identifier: GPL-3.0-or-later
// Which lines of a text are frames, by the rule as plainly as it can be said: the reference the
// decoder is checked against, written for clarity and nothing else.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <utility>

namespace TestSupport {

// Every line of text, cut at CR LF, CR, LF and the line and paragraph separators; a text that
// ends with a line end has an empty last line.
inline QStringList PlainLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            lines << line;
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    lines << line;
    return lines;
}

// Cut at the line ends (CR LF, CR, LF, line and paragraph separator), upper-case each character,
// take out blanks (a no-break space is one) and then each call sign in one pass from left to
// right, and keep the 20-character lines with M3 and M5 in place.
inline QStringList FramesByTheRule(const QString &text, QStringView callSign)
{
    const QStringList lines = PlainLines(text);

    QStringList frames;
    for (const QString &raw : std::as_const(lines)) {
        QString upper;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            char32_t c = raw[i].unicode();
            if (raw[i].isHighSurrogate() && i + 1 < raw.size() && raw[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(raw[i], raw[i + 1]), ++i;
            if (c == u' ' || c == 0x00A0)
                continue;
            upper += QString::fromUcs4(std::array<char32_t, 1>{QChar::toUpper(c)}.data(), 1);
        }
        QString cleaned;
        for (qsizetype i = 0; i < upper.size();) {
            if (QStringView(upper).mid(i, callSign.size()) == callSign) {
                i += callSign.size();
            } else {
                cleaned += upper[i];
                ++i;
            }
        }
        if (cleaned.size() == 20 && cleaned.mid(0, 2) == QLatin1String("M3") &&
            cleaned.mid(10, 2) == QLatin1String("M5"))
            frames << cleaned;
    }
    return frames;
}

} // namespace TestSupport
