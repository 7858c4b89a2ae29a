// SPDX-License-Identifier: GPL-3.0-or-later
// The line cleaner's code, for a cleaner of any call sign. decoder.cpp compiles it once for the
// beacon's call sign; include this only to make a cleaner of another call sign.
#pragma once

#include "telemetry/decoder.h"

#include <QChar>
#include <QtCore/qalgorithms.h>
#include <algorithm>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Telemetry {

namespace Detail {

// A frame's marks by position: M3 at its start, M5 in its middle; 0 where anything may stand.
inline constexpr std::array<char16_t, FrameLength> FrameMarks = {
    u'M', u'3', 0, 0, 0, 0, 0, 0, 0, 0, u'M', u'5', 0, 0, 0, 0, 0, 0, 0, 0};

// What the cleaner makes of each ASCII character: its upper case, or one of two marks.
// Where the last mark stands.
inline constexpr int LastMarkAt = 11;
static_assert(FrameMarks[LastMarkAt] != 0 && FrameMarks[LastMarkAt - 1] != 0);

inline constexpr char16_t AsciiBlank = 0xFFFE;
inline constexpr char16_t AsciiLineEnd = 0xFFFF;
inline constexpr std::array<char16_t, 128> AsciiCleaned = [] {
    std::array<char16_t, 128> cleaned{};
    for (char16_t c = 0; c < 128; ++c)
        cleaned[c] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    cleaned[u' '] = AsciiBlank;
    cleaned[u'\n'] = AsciiLineEnd;
    cleaned[u'\r'] = AsciiLineEnd;
    return cleaned;
}();

inline bool IsLineEnd(char16_t c)
{
    // Two tests for most characters: U+2028 and U+2029 differ only in their lowest bit.
    return c <= u'\r' ? c == u'\n' || c == u'\r' : (c | 1) == 0x2029;
}

inline const char16_t *SkipToLineEndPlain(const char16_t *p, const char16_t *end)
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

inline const char16_t *SkipToLineEnd(const char16_t *p, const char16_t *end)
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
inline const char16_t *SkipToLineEnd(const char16_t *p, const char16_t *end)
{
    return SkipToLineEndPlain(p, end);
}
#endif

} // namespace Detail

template <const char16_t *CallSign>
inline int BasicLineCleaner<CallSign>::RemoveCallSign(int length)
{
    if (length - SignLength >= matchFloor_) {
        const char16_t *start = buffer_ + length - SignLength;
        if (std::equal(start, start + SignLength, CallSign)) {
            length -= SignLength;
            matchFloor_ = length;
        }
    }
    return length;
}

template <const char16_t *CallSign>
inline bool BasicLineCleaner<CallSign>::CanBecomeFrame(int length) const
{
    return length <= HoldLimit &&
           (length != 1 || buffer_[0] == Detail::FrameMarks[0] || buffer_[0] == CallSign[0]) &&
           (length != MarkFixedLength ||
            (buffer_[0] == Detail::FrameMarks[0] && buffer_[1] == Detail::FrameMarks[1]));
}

template <const char16_t *CallSign> inline void BasicLineCleaner<CallSign>::Append(char16_t c)
{
    buffer_[length_++] = c;
    if (c == SignEnd)
        length_ = RemoveCallSign(length_);
    if (!CanBecomeFrame(length_))
        hopeless_ = true;
}

template <const char16_t *CallSign> void BasicLineCleaner<CallSign>::AppendUpper(char32_t c)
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

template <const char16_t *CallSign>
const char16_t *BasicLineCleaner<CallSign>::FeedToLineEnd(const char16_t *p, const char16_t *end)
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
        if (p == end || hopeless_ || Detail::IsLineEnd(*p))
            break;
        p = FeedOther(p, end);
    }
    return Detail::SkipToLineEnd(p, end);
}

template <const char16_t *CallSign>
inline const char16_t *BasicLineCleaner<CallSign>::FeedAscii(const char16_t *p, const char16_t *end)
{
    // The length lives in a register here: this loop runs for almost every character.
    int length = length_;
    for (; p != end; ++p) {
        if (*p >= Detail::AsciiCleaned.size())
            break;
        const char16_t c = Detail::AsciiCleaned[*p];
        if (c == Detail::AsciiLineEnd)
            break;
        // Blanks are frequent and come at random: written, but not counted, they are overwritten
        // by the next character without a branch.
        buffer_[length] = c;
        length += c != Detail::AsciiBlank;
        if (c == SignEnd)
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

template <const char16_t *CallSign>
const char16_t *BasicLineCleaner<CallSign>::FeedOther(const char16_t *p, const char16_t *end)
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
template <const char16_t *CallSign>
const char16_t *BasicLineCleaner<CallSign>::FeedPrefix(const char16_t *p, const char16_t *end)
{
    // The call sign's first character in either case, and perhaps one control character more:
    // a stop too many only ends the quick look early. (The call sign has no blank, so a blank
    // is never taken for its start.)
    constexpr char16_t SignStartFolded = CallSign[0] | 0x20;
    // Up to the first character that could begin a call sign, and the first character beyond ASCII,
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
        const __m128i q = _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)),
                                          _mm_set1_epi16(static_cast<short>(SignStartFolded)));
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(c, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
        ends |= Detail::LaneBits(Detail::LineEndLanes(c)) << at;
        blanks |= Detail::LaneBits(_mm_cmpeq_epi16(c, _mm_set1_epi16(u' '))) << at;
        stops |= Detail::LaneBits(_mm_or_si128(q, _mm_andnot_si128(ascii, _mm_set1_epi16(-1))))
                 << at;
    }
    for (; at < Span && p + at != end && !(ends | stops); ++at) { // the text's last characters
        const char16_t c = p[at];
        if (Detail::IsLineEnd(c))
            ends |= std::uint64_t(1) << at;
        else if (c == u' ')
            blanks |= std::uint64_t(1) << at;
        else if (c >= 0x80 || (c | 0x20) == SignStartFolded)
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
    for (int i = 0; i < count && i <= Detail::LastMarkAt && !hopeless; ++i, rest &= rest - 1) {
        if (Detail::FrameMarks[i] &&
            Detail::AsciiCleaned[p[qCountTrailingZeroBits(rest)]] != Detail::FrameMarks[i])
            hopeless = true;
    }
    if (hopeless) {
        hopeless_ = true;
        return ends ? p + length : Detail::SkipToLineEnd(p + length, end);
    }
    for (rest = held; rest; rest &= rest - 1)
        buffer_[length_++] = Detail::AsciiCleaned[p[qCountTrailingZeroBits(rest)]];
    return p + stop;
}
#else
template <const char16_t *CallSign>
const char16_t *BasicLineCleaner<CallSign>::FeedPrefix(const char16_t *p, const char16_t *)
{
    return p;
}
#endif

template <const char16_t *CallSign> bool BasicLineCleaner<CallSign>::FinishHeld()
{
    if (pendingHigh_) {
        Append(pendingHigh_);
        pendingHigh_ = 0;
    }
    if (hopeless_ || length_ != FrameLength)
        return false;
    for (int i = 0; i <= Detail::LastMarkAt; ++i) {
        if (Detail::FrameMarks[i] && buffer_[i] != Detail::FrameMarks[i])
            return false;
    }
    return true;
}

} // namespace Telemetry
