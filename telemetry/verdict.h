// SPDX-License-Identifier: GPL-3.0-or-later
// What one CW line is to the decoder, and, for a line that was meant as a frame, why it is not one.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace Telemetry {

// A field of an accepted frame that is not two hex digits: the frame carries a wrong value.
struct FieldWarning
{
    int Field = 0; // 1 to 8, in the order of the frame
    // Where the field's two characters stand in the line as written, blanks between them included.
    qsizetype Start = 0;
    qsizetype End = 0; // one past the last
    QString Reason;    // "field 3 is 5O: O is not a hex digit (read as 5)"
};

enum class LineKind {
    Frame,    // accepted by the decoder
    NearMiss, // a frame that copying errors spoilt: the verdict's reason says what is wrong first
    Noise,    // no frame attempt; no reason
};

struct Verdict
{
    LineKind Kind = LineKind::Noise;
    QString Reason;               // a near miss only
    QList<FieldWarning> Warnings; // a frame only
};

// Judges one CW line with the decoder's own cleaning, so that a line is a frame here exactly
// when the decoder accepts it. The line ends at its first line end (CR, LF, U+2028, U+2029), as
// the decoder would cut it there. Which frame it is, and whether it is beyond the store's
// 100 slots, depends on the lines before it: the caller counts.
//
// A line that is not a frame is a near miss when, after cleaning, either
// - with up to two miscopied call signs taken out (one or two characters off QK2TPW), it
//   contains M3 or M5, is 16 to 24 characters long, and has at most 4 characters besides its
//   first M3 and M5 that are not hex digits; or
// - it holds a whole frame (M3, 8 hex digits, M5, 8 hex digits) among other text, up to 80
//   characters in all.
// Anything else is noise.
Verdict JudgeLine(QStringView line);

// Calls onLine(start, line) for each CW line of text, cut where the decoder cuts: at CR LF, CR,
// LF, U+2028 and U+2029. The empty text has no line; a text that ends with a line end has an
// empty last line.
template <typename OnLine> void ForEachLine(QStringView text, OnLine &&onLine)
{
    if (text.isEmpty())
        return;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && (c | 1) != 0x2029)
            continue;
        onLine(start, text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    onLine(start, text.sliced(start));
}

} // namespace Telemetry
