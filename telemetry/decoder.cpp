// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"

#include "telemetry/decodercore.h"

#include <cstddef>
#include <limits>

namespace Telemetry {

template class BasicLineCleaner<BeaconCallSign>;

namespace {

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

// A two-character text, as every field is: no prefix test needed, as "0X" and "&H" give 0 either
// way (X and H are no hex digits, and & is none either).
inline int TwoCharacterValue(char16_t first, char16_t second)
{
    const int high = HexDigit(first);
    if (high < 0)
        return 0;
    const int low = HexDigit(second);
    return low < 0 ? high : high * 16 + low;
}

} // namespace

std::int32_t HexToLong(QStringView text)
{
    if (text.size() == 2)
        return TwoCharacterValue(text[0].unicode(), text[1].unicode());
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
    for (std::size_t n = 0; n < Channels.size(); ++n) {
        const ChannelInfo &channel = Channels[n];
        if (channel.Source == 0) {
            values[n] = 0.0;
            continue;
        }
        // A field cut short by the end of the text is read as far as it goes.
        const double field = HexToLong(cleaned.mid(channel.Source - 1, 2));
        values[n] = (field * channel.Factor) * channel.PostFactor;
    }
}

int DecodeFrames(QStringView text, FrameStore &frames)
{
    return DecodeFrames(text, QStringView(), frames);
}

int DecodeFrames(QStringView first, QStringView second, FrameStore &frames)
{
    frames.BeginDecode();
    // Frames past the store's last slot are dropped, so scanning stops once it is full.
    const auto store = [&frames](QStringView cleaned) {
        TelemetryFrame *slot = frames.AppendSlot();
        slot->Raw = cleaned.toString();
        DecodeValues(cleaned, slot->Value);
        return !frames.IsFull();
    };
    FrameScanner scanner;
    if (scanner.Feed(first, store) && scanner.Feed(second, store))
        scanner.Finish(store);
    return frames.FrameCount();
}

} // namespace Telemetry
