// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"

#include <QChar>
#include <limits>

namespace Telemetry {

namespace {

constexpr char16_t CallSign[] = u"QK2TPW";
constexpr int CallSignLength = 6;

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

std::int32_t HexToLong(QStringView text)
{
    QStringView digits = text;
    if (text.size() >= 2) {
        const QChar first = text[0].toUpper();
        const QChar second = text[1].toUpper();
        if ((first == u'0' && second == u'X') || (first == u'&' && second == u'H'))
            digits = text.mid(2);
    }
    std::int64_t value = 0;
    for (const QChar c : digits) {
        const int digit = HexDigit(c);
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
        if (channel.source == 0) {
            values[n] = 0.0;
            continue;
        }
        const double field = HexToLong(cleaned.mid(channel.source - 1, 2));
        values[n] = (field * channel.factor) * channel.postFactor;
    }
}

void LineCleaner::Append(char16_t c)
{
    buffer_[length_++] = c;
    if (c == u'W' && length_ - CallSignLength >= matchFloor_) {
        const char16_t *start = buffer_ + length_ - CallSignLength;
        if (std::equal(start, start + CallSignLength, CallSign)) {
            length_ -= CallSignLength;
            matchFloor_ = length_;
        }
    }
    if (length_ > HoldLimit)
        overflow_ = true;
}

void LineCleaner::AppendUpper(char32_t c)
{
    const char32_t upper = QChar::toUpper(c);
    if (QChar::requiresSurrogates(upper)) {
        Append(QChar::highSurrogate(upper));
        if (!overflow_)
            Append(QChar::lowSurrogate(upper));
    } else {
        Append(static_cast<char16_t>(upper));
    }
}

void LineCleaner::Feed(QStringView piece)
{
    for (const char16_t *p = piece.utf16(), *end = p + piece.size(); p != end && !overflow_; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (pendingHigh_) {
                Append(pendingHigh_);
                pendingHigh_ = 0;
                if (overflow_)
                    break;
            }
            if (c == u' ')
                continue;
            Append(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c);
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            if (pendingHigh_)
                Append(pendingHigh_);
            pendingHigh_ = c;
            continue;
        }
        if (QChar::isLowSurrogate(c) && pendingHigh_) {
            const char32_t pair = QChar::surrogateToUcs4(pendingHigh_, c);
            pendingHigh_ = 0;
            AppendUpper(pair);
            continue;
        }
        if (pendingHigh_) {
            Append(pendingHigh_);
            pendingHigh_ = 0;
            if (overflow_)
                break;
        }
        // A no-break space reads as a blank in the input box's text, so it is one here too.
        if (c == 0x00A0)
            continue;
        AppendUpper(c);
    }
}

bool LineCleaner::Finish()
{
    if (pendingHigh_ && !overflow_) {
        Append(pendingHigh_);
        pendingHigh_ = 0;
    }
    if (overflow_ || length_ != FrameLength)
        return false;
    return buffer_[0] == u'M' && buffer_[1] == u'3' && buffer_[10] == u'M' && buffer_[11] == u'5';
}

int DecodeFrames(QStringView text, FrameStore &Frames)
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
    if (scanner.Feed(text, store))
        scanner.Finish(store);
    return Frames.FrameCount();
}

} // namespace Telemetry
