// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"

#include <QChar>
#include <QtCore/qalgorithms.h>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Telemetry {

namespace {

constexpr char16_t CallSign[] = u"QK2TPW";
constexpr int CallSignLength = 6;

// Digit values of ASCII, -1 for what is no hex digit: a lookup, as the digits of a field are
// letters and numbers at random.
constexpr std::array<std::int8_t, 128> HexDigits = [] {
    std::array<std::int8_t, 128> digits{};
    for (int c = 0; c < 128; ++c) {
        digits[c] = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
    }
    return digits;
}();

int HexDigit(char16_t u)
{
    return u < HexDigits.size() ? HexDigits[u] : -1;
}

bool IsAsciiLetter(char16_t c, char16_t upper)
{
    return c == upper || c == upper + (u'a' - u'A');
}

// HexToLong of a two-character field, without the prefix test: "0X" and "&H" give 0 either way.
int FieldValue(char16_t first, char16_t second)
{
    const int high = HexDigit(first);
    if (high < 0)
        return 0;
    const int low = HexDigit(second);
    return low < 0 ? high : high * 16 + low;
}

// A frame's marks by position: M3 at its start, M5 in its middle; 0 where anything may stand.
constexpr std::array<char16_t, FrameLength> FrameMarks = {u'M', u'3', 0, 0, 0, 0, 0, 0, 0, 0,
                                                          u'M', u'5', 0, 0, 0, 0, 0, 0, 0, 0};

// What the cleaner makes of each ASCII character: its upper case, or one of two marks.
constexpr char16_t AsciiBlank = 0xFFFE;
constexpr char16_t AsciiLineEnd = 0xFFFF;
constexpr std::array<char16_t, 128> AsciiCleaned = [] {
    std::array<char16_t, 128> cleaned{};
    for (char16_t c = 0; c < 128; ++c)
        cleaned[c] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    cleaned[u' '] = AsciiBlank;
    cleaned[u'\n'] = AsciiLineEnd;
    cleaned[u'\r'] = AsciiLineEnd;
    return cleaned;
}();

bool IsLineEnd(char16_t c)
{
    // Two tests for most characters: U+2028 and U+2029 differ only in their lowest bit.
    return c <= u'\r' ? c == u'\n' || c == u'\r' : (c | 1) == 0x2029;
}

const char16_t *SkipToLineEndPlain(const char16_t *p, const char16_t *end)
{
    while (p != end && !IsLineEnd(*p))
        ++p;
    return p;
}

#if defined(__SSE2__)
// SSE2 is part of every x86-64 processor: eight characters to a register, two registers at a time.
// The tail, shorter than that, goes one character at a time.
inline __m128i LineEndLanes(__m128i c)
{
    const __m128i lf = _mm_cmpeq_epi16(c, _mm_set1_epi16(0x0A));
    const __m128i cr = _mm_cmpeq_epi16(c, _mm_set1_epi16(0x0D));
    // U+2028 and U+2029 differ only in their lowest bit.
    const __m128i separator =
        _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(1)), _mm_set1_epi16(0x2029));
    return _mm_or_si128(_mm_or_si128(lf, cr), separator);
}

const char16_t *SkipToLineEnd(const char16_t *p, const char16_t *end)
{
    constexpr int Block = 16;
    for (; end - p >= Block; p += Block) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
        // One bit per character: the lanes' all-ones or zero words packed to bytes.
        const int hits =
            _mm_movemask_epi8(_mm_packs_epi16(LineEndLanes(first), LineEndLanes(second)));
        if (hits)
            return p + qCountTrailingZeroBits(static_cast<quint32>(hits));
    }
    return SkipToLineEndPlain(p, end);
}

// One bit per character of a register of eight: the lanes' all-ones or zero words as bits.
inline std::uint64_t LaneBits(__m128i lanes)
{
    return static_cast<std::uint64_t>(
        _mm_movemask_epi8(_mm_packs_epi16(lanes, _mm_setzero_si128())));
}

#else
const char16_t *SkipToLineEnd(const char16_t *p, const char16_t *end)
{
    return SkipToLineEndPlain(p, end);
}
#endif

} // namespace

std::int32_t HexToLong(QStringView text)
{
    QStringView digits = text;
    if (text.size() >= 2) {
        const char16_t first = text[0].unicode();
        const char16_t second = text[1].unicode();
        if ((first == u'0' && IsAsciiLetter(second, u'X')) ||
            (first == u'&' && IsAsciiLetter(second, u'H')))
            digits = text.mid(2);
    }
    std::int64_t value = 0;
    for (const QChar c : digits) {
        const int digit = HexDigit(c.unicode());
        if (digit < 0)
            break;
        value = value * 16 + digit;
        if (value > std::numeric_limits<std::int32_t>::max())
            return 0; // does not fit: a conversion error
    }
    return static_cast<std::int32_t>(value);
}

void DecodeValues(QStringView cleaned, std::array<double, ChannelCount> &values)
{
    // A position past the text reads as a character that is no digit, as a shorter field would.
    const auto at = [cleaned](int position) {
        return position < cleaned.size() ? cleaned[position].unicode() : char16_t(0);
    };
    for (std::size_t n = 0; n < Channels.size(); ++n) {
        const ChannelInfo &channel = Channels[n];
        if (channel.source == 0) {
            values[n] = 0.0;
            continue;
        }
        const double field = FieldValue(at(channel.source - 1), at(channel.source));
        values[n] = (field * channel.factor) * channel.postFactor;
    }
}

inline int LineCleaner::RemoveCallSign(int length)
{
    if (length - CallSignLength >= matchFloor_) {
        const char16_t *start = buffer_ + length - CallSignLength;
        if (std::equal(start, start + CallSignLength, CallSign)) {
            length -= CallSignLength;
            matchFloor_ = length;
        }
    }
    return length;
}

inline bool LineCleaner::CanBecomeFrame(int length) const
{
    return length <= HoldLimit &&
           (length != 1 || buffer_[0] == FrameMarks[0] || buffer_[0] == CallSign[0]) &&
           (length != MarkFixedLength || (buffer_[0] == u'M' && buffer_[1] == u'3'));
}

inline void LineCleaner::Append(char16_t c)
{
    buffer_[length_++] = c;
    if (c == u'W')
        length_ = RemoveCallSign(length_);
    if (!CanBecomeFrame(length_))
        hopeless_ = true;
}

void LineCleaner::AppendUpper(char32_t c)
{
    const char32_t upper = QChar::toUpper(c);
    if (QChar::requiresSurrogates(upper)) {
        Append(QChar::highSurrogate(upper));
        if (!hopeless_)
            Append(QChar::lowSurrogate(upper));
    } else {
        Append(static_cast<char16_t>(upper));
    }
}

const char16_t *LineCleaner::FeedToLineEnd(const char16_t *p, const char16_t *end)
{
    if (pendingHigh_ && p != end) {
        const char16_t high = std::exchange(pendingHigh_, char16_t(0));
        if (QChar::isLowSurrogate(*p))
            AppendUpper(QChar::surrogateToUcs4(high, *p++));
        else
            Append(high);
    }
    // Lines that begin like a frame: most of them are noise that only shows it late, and most
    // frames are mostly blanks and characters that stay.
    if (length_ == 0 && !hopeless_ && p != end && (*p | 0x20) == u'm')
        p = FeedPrefix(p, end);
    while (p != end && !hopeless_) {
        p = FeedAscii(p, end);
        if (p == end || hopeless_ || IsLineEnd(*p))
            break;
        p = FeedOther(p, end);
    }
    return SkipToLineEnd(p, end);
}

inline const char16_t *LineCleaner::FeedAscii(const char16_t *p, const char16_t *end)
{
    // The length lives in a register here: this loop runs for almost every character.
    int length = length_;
    for (; p != end; ++p) {
        if (*p >= AsciiCleaned.size())
            break;
        const char16_t c = AsciiCleaned[*p];
        if (c == AsciiLineEnd)
            break;
        // Blanks are frequent and come at random: written, but not counted, they are overwritten
        // by the next character without a branch.
        buffer_[length] = c;
        length += c != AsciiBlank;
        if (c == u'W')
            length = RemoveCallSign(length);
        if (!CanBecomeFrame(length)) {
            hopeless_ = true;
            ++p;
            break;
        }
    }
    length_ = length;
    return p;
}

const char16_t *LineCleaner::FeedOther(const char16_t *p, const char16_t *end)
{
    const char16_t c = *p++;
    if (QChar::isHighSurrogate(c)) {
        if (p == end)
            pendingHigh_ = c; // its partner may open the next piece
        else if (QChar::isLowSurrogate(*p))
            AppendUpper(QChar::surrogateToUcs4(c, *p++));
        else
            Append(c);
        return p;
    }
    // A no-break space reads as a blank in the input box's text, so it is one here too.
    if (c != 0x00A0)
        AppendUpper(c);
    return p;
}

#if defined(__SSE2__)
const char16_t *LineCleaner::FeedPrefix(const char16_t *p, const char16_t *end)
{
    // Up to the first Q, where a call sign could begin, and the first character beyond ASCII,
    // nothing goes from a line but blanks: every other character is held and stays. So the
    // characters held there can be counted and checked against a frame's marks in bit masks of
    // the blanks, of those stops and of the line end, one register of characters at a time, and
    // the line is given up without being read further when they show it cannot become a frame.
    // At most a frame and a few words are looked at.
    constexpr int Span = 64;
    std::uint64_t blanks = 0;
    std::uint64_t stops = 0;
    std::uint64_t ends = 0;
    int at = 0;
    // Reads up to the line end or the first stop, whichever comes first, and may read past it.
    for (; at < Span && end - (p + at) >= 8 && !(ends | stops); at += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        const __m128i q =
            _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)), _mm_set1_epi16(u'q'));
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(c, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
        ends |= LaneBits(LineEndLanes(c)) << at;
        blanks |= LaneBits(_mm_cmpeq_epi16(c, _mm_set1_epi16(u' '))) << at;
        stops |= LaneBits(_mm_or_si128(q, _mm_andnot_si128(ascii, _mm_set1_epi16(-1)))) << at;
    }
    for (; at < Span && p + at != end && !(ends | stops); ++at) { // the text's last characters
        const char16_t c = p[at];
        if (IsLineEnd(c))
            ends |= std::uint64_t(1) << at;
        else if (c == u' ')
            blanks |= std::uint64_t(1) << at;
        else if (c >= 0x80 || (c | 0x20) == u'q')
            stops |= std::uint64_t(1) << at;
    }
    const int length = ends ? static_cast<int>(qCountTrailingZeroBits(ends))
                            : at; // of the line, as far as looked at
    const std::uint64_t inLine =
        length == Span ? ~std::uint64_t(0) : (std::uint64_t(1) << length) - 1;
    stops &= inLine;
    const int stop = stops ? static_cast<int>(qCountTrailingZeroBits(stops)) : length;
    const std::uint64_t held = (stops ? (stops & -stops) - 1 : inLine) & ~blanks;
    const int count = static_cast<int>(qPopulationCount(held));
    // Without a stop, and with its end in sight, these are all the characters the line holds.
    bool hopeless = count > FrameLength || (!stops && ends && count != FrameLength);
    std::uint64_t rest = held;
    for (int i = 0; i < count && i <= 11 && !hopeless; ++i, rest &= rest - 1) {
        if (FrameMarks[i] && AsciiCleaned[p[qCountTrailingZeroBits(rest)]] != FrameMarks[i])
            hopeless = true;
    }
    if (hopeless) {
        hopeless_ = true;
        return ends ? p + length : SkipToLineEnd(p + length, end);
    }
    for (rest = held; rest; rest &= rest - 1)
        buffer_[length_++] = AsciiCleaned[p[qCountTrailingZeroBits(rest)]];
    return p + stop;
}
#else
const char16_t *LineCleaner::FeedPrefix(const char16_t *p, const char16_t *)
{
    return p;
}
#endif

bool LineCleaner::FinishHeld()
{
    if (pendingHigh_) {
        Append(pendingHigh_);
        pendingHigh_ = 0;
    }
    if (hopeless_ || length_ != FrameLength)
        return false;
    return buffer_[0] == u'M' && buffer_[1] == u'3' && buffer_[10] == u'M' && buffer_[11] == u'5';
}

int DecodeFrames(QStringView text, FrameStore &Frames)
{
    return DecodeFrames(text, QStringView(), Frames);
}

int DecodeFrames(QStringView first, QStringView second, FrameStore &Frames)
{
    Frames.BeginDecode();
    // Frames past the store's last slot are dropped, so scanning stops once it is full.
    const auto store = [&Frames](QStringView cleaned) {
        TelemetryFrame *slot = Frames.AppendSlot();
        slot->Raw = cleaned.toString();
        DecodeValues(cleaned, slot->Value);
        return !Frames.IsFull();
    };
    FrameScanner scanner;
    if (scanner.Feed(first, store) && scanner.Feed(second, store))
        scanner.Finish(store);
    return Frames.FrameCount();
}

} // namespace Telemetry
