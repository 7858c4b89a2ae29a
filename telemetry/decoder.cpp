// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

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

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// GCC's and clang's vector types: SSE2 on x86-64, NEON on ARM, no hand-written intrinsics. (The
// lane arithmetic below reads the lanes in little-endian order.)
using Lanes = std::uint16_t __attribute__((vector_size(16)));
constexpr int LaneCount = sizeof(Lanes) / sizeof(char16_t);

// All ones in the lanes that hold a line end.
inline Lanes LineEndLanes(Lanes c)
{
    return reinterpret_cast<Lanes>((c == 0x0A) | (c == 0x0D) | ((c | 1) == 0x2029));
}

// Index of the first lane set in a mask of LineEndLanes, or LaneCount when none is.
inline int FirstLane(Lanes mask)
{
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    if (half[0])
        return __builtin_ctzll(half[0]) / 16;
    if (half[1])
        return 4 + __builtin_ctzll(half[1]) / 16;
    return LaneCount;
}

// The rest of a line that can no longer become a frame is most of a noisy log: two vectors of
// characters at a time, the tail one at a time.
const char16_t *SkipToLineEnd(const char16_t *p, const char16_t *end)
{
    while (end - p >= 2 * LaneCount) {
        Lanes first, second;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&second, p + LaneCount, sizeof second);
        const Lanes hitFirst = LineEndLanes(first);
        const Lanes hitSecond = LineEndLanes(second);
        std::uint64_t any[2];
        const Lanes both = hitFirst | hitSecond;
        std::memcpy(any, &both, sizeof any);
        if (any[0] | any[1]) {
            const int lane = FirstLane(hitFirst);
            return lane < LaneCount ? p + lane : p + LaneCount + FirstLane(hitSecond);
        }
        p += 2 * LaneCount;
    }
    return SkipToLineEndPlain(p, end);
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

bool LineCleaner::Finish()
{
    if (pendingHigh_ && !hopeless_) {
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
