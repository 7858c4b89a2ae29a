// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/verdict.h"

#include "telemetry/decoder.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace Telemetry {

namespace {

// The decoder's call sign, looked for as the decoder does.
constexpr const char16_t *CallSign = BeaconCallSign;
constexpr int SignLength = CallSignLength(CallSign);
constexpr char16_t SignEnd = CallSign[SignLength - 1];

// The bounds of a near miss, measured after cleaning and taking out miscopied call signs.
constexpr int ShortestNearMiss = 16;
constexpr int LongestNearMiss = 24;
constexpr int MostNonHexInNearMiss = 4;
// A miscopied call sign is one or two edits off the call sign, so up to two characters shorter
// or longer.
constexpr int MostCallSignEdits = 2;
constexpr int ShortestMiscopiedCallSign = SignLength - MostCallSignEdits;
constexpr int LongestMiscopiedCallSign = SignLength + MostCallSignEdits;
constexpr int MostMiscopiedCallSigns = 2;
constexpr int LongestWithMiscopiedCallSigns =
    LongestNearMiss + MostMiscopiedCallSigns * LongestMiscopiedCallSign;
// A whole frame with other text around it is a near miss up to this length: a time stamp in
// front, a remark behind, two frames whose line break was lost.
constexpr int LongestAroundWholeFrame = 80;
// A call sign removal takes the newest character and SignLength - 1 before it, so a line held that
// many characters longer than the longest near miss is noise for good.
constexpr int LongestHeld = LongestAroundWholeFrame + SignLength - 1;

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Positions of a cleaned field: fields 1-4 follow M3, fields 5-8 follow M5.
constexpr int FieldPosition(int field)
{
    return field <= 4 ? 2 * field : 2 * field + 2;
}

// The line cleaned as the decoder cleans it, with where each cleaned character was written.
// It gives up (Complete() false) once the line is too long to be a near miss.
class TracedLine
{
public:
    explicit TracedLine(QStringView line)
    {
        const qsizetype size = line.size();
        for (qsizetype i = 0; i < size && length_ <= LongestHeld;) {
            const char16_t c = line[i].unicode();
            if (c == u' ' || c == 0x00A0) { // a no-break space reads as a blank
                ++i;
                continue;
            }
            if (c < 0x80) {
                Append(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c, i, i + 1);
                ++i;
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < size && line[i + 1].isLowSurrogate()) {
                AppendUpper(QChar::surrogateToUcs4(c, line[i + 1].unicode()), i, i + 2);
                i += 2;
                continue;
            }
            // A lone surrogate stays as it is, as in the decoder: its upper case is itself.
            AppendUpper(c, i, i + 1);
            ++i;
        }
    }

    bool Complete() const { return length_ <= LongestHeld; }
    QStringView Text() const { return QStringView(text_.data(), length_); }
    qsizetype WrittenStart(int at) const { return start_[static_cast<std::size_t>(at)]; }
    qsizetype WrittenEnd(int at) const { return end_[static_cast<std::size_t>(at)]; }

private:
    void AppendUpper(char32_t c, qsizetype start, qsizetype end)
    {
        const char32_t upper = QChar::toUpper(c);
        if (QChar::requiresSurrogates(upper)) {
            Append(QChar::highSurrogate(upper), start, end);
            Append(QChar::lowSurrogate(upper), start, end);
        } else {
            Append(static_cast<char16_t>(upper), start, end);
        }
    }

    void Append(char16_t c, qsizetype start, qsizetype end)
    {
        if (length_ > LongestHeld)
            return;
        const auto at = static_cast<std::size_t>(length_++);
        text_[at] = c;
        start_[at] = start;
        end_[at] = end;
        // The call sign goes in one left-to-right pass, as in the decoder: what closes up
        // behind a removed call sign stays.
        if (c == SignEnd && length_ - SignLength >= matchFloor_ &&
            std::equal(CallSign, CallSign + SignLength, text_.begin() + (length_ - SignLength))) {
            length_ -= SignLength;
            matchFloor_ = length_;
        }
    }

    // Read only up to length_: left uninitialised, as every line of a paste builds one.
    static constexpr std::size_t Room = LongestHeld + 2;
    std::array<char16_t, Room> text_;
    std::array<qsizetype, Room> start_;
    std::array<qsizetype, Room> end_;
    int length_ = 0;
    int matchFloor_ = 0;
};

// Edit distance between text and the call sign (insertions, deletions, substitutions).
int CallSignEdits(QStringView text)
{
    std::array<int, SignLength + 1> row{};
    for (int j = 0; j <= SignLength; ++j)
        row[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= SignLength; ++j) {
            const int above = row[j];
            const int substitution = diagonal + (text[i - 1] != QChar(CallSign[j - 1]) ? 1 : 0);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[SignLength];
}

struct Span
{
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// The closest run of text that is one or two edits off the call sign; the longest of equally
// close runs, so that a trailing wrong letter goes with it. Length 0 when there is none.
Span FindMiscopiedCallSign(QStringView text)
{
    // Such a run keeps at least 4 characters of the call sign, 3 of them its letters, which
    // frames and most noise lack.
    const auto letters = std::count_if(text.begin(), text.end(), [](QChar c) {
        return c == u'Q' || c == u'K' || c == u'T' || c == u'P' || c == u'W';
    });
    if (letters < 3)
        return {};
    Span best;
    int bestEdits = MostCallSignEdits + 1;
    for (qsizetype start = 0; start < text.size(); ++start) {
        for (qsizetype length = LongestMiscopiedCallSign; length >= ShortestMiscopiedCallSign;
             --length) {
            if (start + length > text.size())
                continue;
            const int edits = CallSignEdits(text.sliced(start, length));
            if (edits == 0 || edits > MostCallSignEdits)
                continue; // the call sign itself only stays where two closed up: not miscopied
            if (edits < bestEdits || (edits == bestEdits && length > best.Length)) {
                best = {start, length};
                bestEdits = edits;
            }
        }
    }
    return best;
}

int CountNonHexBesidesMarks(QStringView text)
{
    const qsizetype m3 = text.indexOf(u"M3");
    const qsizetype m5 = text.indexOf(u"M5");
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool inMark =
            (m3 >= 0 && (i == m3 || i == m3 + 1)) || (m5 >= 0 && (i == m5 || i == m5 + 1));
        if (!inMark && !IsHexDigit(text[i].unicode()))
            ++count;
    }
    return count;
}

// Characters as an operator can read them in a message: control characters as their pictures,
// a broken surrogate pair as the replacement character.
QString Readable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (c < 0x20) {
            out += QChar(0x2400 + c);
        } else if (c == 0x7F) {
            out += QChar(0x2421);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString LengthReason(QStringView cleaned)
{
    const auto length = static_cast<int>(cleaned.size());
    const int off = length - FrameLength;
    QString reason =
        QStringLiteral("%1 characters after removing blanks and the call sign: ").arg(length);
    reason +=
        off < 0 ? QStringLiteral("%1 missing").arg(-off) : QStringLiteral("%1 too many").arg(off);
    // White space other than the blank is kept, and nothing on the screen shows it counting.
    for (const QChar c : cleaned) {
        if (c.isSpace()) {
            const QString code = QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
            reason += c == u'\t'
                          ? QStringLiteral("; a tab counts as a character")
                          : QStringLiteral("; the space U+%1 counts as a character").arg(code);
            break;
        }
    }
    return reason;
}

// The first rule of a frame that the cleaned line breaks, in the order the decoder tests them.
QString FirstBrokenRule(QStringView cleaned)
{
    if (cleaned.size() != FrameLength)
        return LengthReason(cleaned);
    if (!cleaned.startsWith(u"M3"))
        return QStringLiteral("starts with %1 instead of M3").arg(Readable(cleaned.first(2)));
    const qsizetype markAt = FieldPosition(5) - 2;
    if (cleaned.sliced(markAt, 2) == u"M5")
        return QString();
    // The M5 nearest to where it belongs.
    qsizetype found = -1;
    for (qsizetype at = cleaned.indexOf(u"M5"); at >= 0; at = cleaned.indexOf(u"M5", at + 1)) {
        if (found < 0 || std::abs(at - markAt) < std::abs(found - markAt))
            found = at;
    }
    if (found >= 0) {
        return QStringLiteral("M5 expected at characters %1–%2, found at %3–%4")
            .arg(markAt + 1)
            .arg(markAt + 2)
            .arg(found + 1)
            .arg(found + 2);
    }
    return QStringLiteral("M5 expected at characters %1–%2, which are %3")
        .arg(markAt + 1)
        .arg(markAt + 2)
        .arg(Readable(cleaned.sliced(markAt, 2)));
}

// A frame's shape with its fields hex digits: where the first one starts in text, or -1.
qsizetype FindWholeFrame(QStringView text)
{
    const auto fieldsAreHex = [text](qsizetype from) {
        return std::all_of(text.begin() + from, text.begin() + from + 8,
                           [](QChar c) { return IsHexDigit(c.unicode()); });
    };
    for (qsizetype at = text.indexOf(u"M3"); at >= 0 && at + FrameLength <= text.size();
         at = text.indexOf(u"M3", at + 1)) {
        if (text.sliced(at + 10, 2) == u"M5" && fieldsAreHex(at + 2) && fieldsAreHex(at + 12))
            return at;
    }
    return -1;
}

// Says what surrounds the whole frame at cleaned characters at to at + 19, as it was written.
QString AroundWholeFrame(const TracedLine &traced, int at, QStringView line)
{
    const QString before = line.first(traced.WrittenStart(at)).trimmed().toString();
    const QString after = line.sliced(traced.WrittenEnd(at + FrameLength - 1)).trimmed().toString();
    if (before.isEmpty() && after.isEmpty())
        return QString(); // only white space around it, which the length reason names
    if (after.isEmpty())
        return QStringLiteral("; %1 stands before the frame").arg(Readable(before));
    if (before.isEmpty())
        return QStringLiteral("; %1 stands after the frame").arg(Readable(after));
    return QStringLiteral("; %1 stands before and %2 after the frame")
        .arg(Readable(before), Readable(after));
}

// A frame attempt that copying spoilt: with miscopied call signs taken out, it holds a mark, has
// about the length of a frame and consists of hex digits but for a few characters.
bool LooksLikeSpoiltFrame(QStringView trimmed)
{
    return (trimmed.contains(u"M3") || trimmed.contains(u"M5")) &&
           trimmed.size() >= ShortestNearMiss && trimmed.size() <= LongestNearMiss &&
           CountNonHexBesidesMarks(trimmed) <= MostNonHexInNearMiss;
}

Verdict JudgeNonFrame(QStringView line)
{
    const TracedLine traced(line);
    if (!traced.Complete())
        return {};
    const QStringView cleaned = traced.Text();
    // Both kinds of near miss hold a mark; most noise is told apart here.
    if (cleaned.size() < ShortestNearMiss || (!cleaned.contains(u"M3") && !cleaned.contains(u"M5")))
        return {};

    QString hint;
    bool nearMiss = false;
    if (cleaned.size() <= LongestWithMiscopiedCallSigns) {
        QString trimmed = cleaned.toString();
        QStringList miscopied;
        // Where the call sign closed up around a removed one, it stands there itself: a
        // miscopied one next to it would be a guess.
        const int most = trimmed.contains(QStringView(CallSign)) ? 0 : MostMiscopiedCallSigns;
        for (int n = 0; n < most; ++n) {
            const Span run = FindMiscopiedCallSign(trimmed);
            if (run.Length == 0)
                break;
            miscopied << Readable(QStringView(trimmed).sliced(run.Start, run.Length));
            trimmed.remove(run.Start, run.Length);
        }
        nearMiss = LooksLikeSpoiltFrame(trimmed);
        if (nearMiss && !miscopied.isEmpty()) {
            hint = QStringLiteral("; %1 %2 not the call sign %3")
                       .arg(miscopied.join(QStringLiteral(" and ")),
                            miscopied.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                            QString::fromUtf16(CallSign));
        }
    }
    if (!nearMiss) {
        const qsizetype at = FindWholeFrame(cleaned);
        if (at < 0)
            return {};
        nearMiss = true;
        hint = AroundWholeFrame(traced, static_cast<int>(at), line);
    }

    Verdict verdict;
    verdict.Reason = FirstBrokenRule(cleaned);
    if (verdict.Reason.isEmpty())
        return {}; // cannot be: the decoder accepts such a line
    verdict.Kind = LineKind::NearMiss;
    verdict.Reason += hint;
    return verdict;
}

// Fields of an accepted frame that HexToLong reads only in part, or not at all.
QList<FieldWarning> CheckFields(QStringView frame, QStringView line)
{
    QList<FieldWarning> warnings;
    for (int field = 1; field <= 8; ++field) {
        const QStringView text = frame.sliced(FieldPosition(field), 2);
        const auto bad = std::find_if(text.begin(), text.end(),
                                      [](QChar c) { return !IsHexDigit(c.unicode()); });
        if (bad == text.end())
            continue;
        FieldWarning warning;
        warning.Field = field;
        // One pass over all four: a field may hold a % sign.
        warning.Reason = QStringLiteral("field %1 is %2: %3 is not a hex digit (read as %4)")
                             .arg(QString::number(field), Readable(text),
                                  Readable(QStringView(bad, 1)), QString::number(HexToLong(text)));
        warnings << warning;
    }
    if (warnings.isEmpty())
        return warnings;
    // Only now is it worth knowing where the fields were written. Both cleanings are the same;
    // were they ever not, no underline is better than one in the wrong place.
    const TracedLine traced(line);
    if (traced.Text() != frame)
        return warnings;
    for (FieldWarning &warning : warnings) {
        const int at = FieldPosition(warning.Field);
        warning.Start = traced.WrittenStart(at);
        warning.End = traced.WrittenEnd(at + 1);
    }
    return warnings;
}

} // namespace

Verdict JudgeLine(QStringView line)
{
    // The decoder's own cleaner says whether it is a frame.
    LineCleaner cleaner;
    const char16_t *begin = line.utf16();
    const char16_t *end = begin + line.size();
    const char16_t *stop = cleaner.FeedToLineEnd(begin, end);
    line = line.first(stop - begin);
    if (cleaner.Finish()) {
        Verdict verdict;
        verdict.Kind = LineKind::Frame;
        verdict.Warnings = CheckFields(cleaner.Cleaned(), line);
        return verdict;
    }
    return JudgeNonFrame(line);
}

} // namespace Telemetry
