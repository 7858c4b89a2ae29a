// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/valuetexts.h"

#include "telemetry/decoder.h"

#include <algorithm>
#include <charconv>

namespace Cli {

// For one form, builds every channel's text for each of the 256 possible field bytes, by decoding
// synthetic frames with the decoder itself.
ValueTexts::ValueTexts(NumberForm form)
{
    // A frame that holds the same field in all eight places gives every channel's value for it.
    char16_t frame[] = u"M300000000M500000000";
    static_assert(sizeof frame / sizeof frame[0] == Telemetry::FrameLength + 1);
    constexpr char16_t Digits[] = u"0123456789ABCDEF";
    for (int field = 0; field < 256; ++field) {
        for (int place = 0; place < 8; ++place) {
            // Places 0 to 3 start at offsets 2, 4, 6 and 8, and places 4 to 7 skip the second "M5"
            // to start at 12, 14, 16 and 18; for field 0xA5 each place gets 'A' then '5'.
            char16_t *digits = frame + 2 + 2 * place + (place < 4 ? 0 : 2);
            digits[0] = Digits[field >> 4];
            digits[1] = Digits[field & 0xF];
        }
        std::array<double, Telemetry::ChannelCount> values{};
        Telemetry::DecodeValues(QStringView(frame, Telemetry::FrameLength), values);
        for (std::size_t channel = 0; channel < values.size(); ++channel) {
            Text &text = texts_[channel][static_cast<std::size_t>(field)];
            text.Length = static_cast<std::uint8_t>(
                Format(text.Chars.data(), values[channel], form) - text.Chars.data());
        }
    }
}

const ValueTexts &ValueTexts::Of(NumberForm form)
{
    // Each table is a function-local static built on first use, so only a form that is actually
    // asked for is ever computed.
    if (form == NumberForm::Exact) {
        static const ValueTexts exact(NumberForm::Exact);
        return exact;
    }
    static const ValueTexts readable(NumberForm::Readable);
    return readable;
}

std::array<std::uint8_t, Telemetry::ChannelCount> ValueTexts::Fields(QStringView raw)
{
    std::array<std::uint8_t, Telemetry::ChannelCount> fields{};
    for (std::size_t channel = 0; channel < fields.size(); ++channel) {
        const qsizetype start = Telemetry::Channels[channel].Source - 1;
        // A channel whose source lies past the end of raw keeps field 0, and one that starts at
        // the last character gets a one-character slice.
        if (start < 0 || start >= raw.size())
            continue;
        const QStringView field = raw.sliced(start, std::min<qsizetype>(2, raw.size() - start));
        // The decoder's own conversion, so that a row holds the value the window shows.
        fields[channel] = static_cast<std::uint8_t>(Telemetry::HexToLong(field)); // 0 to 255
    }
    return fields;
}

char *ValueTexts::Format(char *out, double value, NumberForm form)
{
    char *const last = out + Capacity;
    if (form == NumberForm::Exact)
        return std::to_chars(out, last, value).ptr;
    // Readable keeps 15 significant digits in general form, so 2019.6000000000001 prints as
    // 2019.6; Exact prints the shortest text that reads back as the same double.
    return std::to_chars(out, last, value, std::chars_format::general, 15).ptr;
}

} // namespace Cli
