// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of channel values as the batch decoder writes them, made once for every value.
#pragma once

#include "telemetry/channels.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <cstring>

namespace Cli {

enum class NumberForm {
    Readable, // up to 15 significant digits, as the chart gets them: 2019.6
    Exact,    // the shortest text that reads back as the same double: 2019.6000000000001
};

// A channel's value depends on its own two-character field alone, a number from 0 to 255, so
// the text of each of the 256 values of each channel is made once, from the decoder's own values.
class ValueTexts
{
public:
    // The longest text of a double: -1.2345678901234567e-308.
    static constexpr std::size_t Capacity = 24;

    explicit ValueTexts(NumberForm form);
    // The texts of each form, made on first use and never changed: one table serves every writer.
    static const ValueTexts &Of(NumberForm form);

    // The field of every channel with a source in the cleaned frame raw; 0 for the others.
    static std::array<std::uint8_t, Telemetry::ChannelCount> Fields(QStringView raw);

    // Writes the text of the channel's value for field at out, which must have room for
    // Capacity characters; returns the end of the text.
    char *Write(char *out, int channel, std::uint8_t field) const
    {
        const Text &text = texts_[static_cast<std::size_t>(channel)][field];
        // A copy of fixed size is a few moves, cheaper than one of the text's own length.
        std::memcpy(out, text.Chars.data(), Capacity);
        return out + text.Length;
    }

    // The text of a double in this form, "." as the separator whatever the locale.
    static char *Format(char *out, double value, NumberForm form);

private:
    struct Text
    {
        std::array<char, Capacity> Chars{};
        std::uint8_t Length = 0;
    };
    std::array<std::array<Text, 256>, Telemetry::ChannelCount> texts_{};
};

} // namespace Cli
