// SPDX-License-Identifier: GPL-3.0-or-later
// The 17 telemetry channels: captions, units, display format and where each value comes from.
#pragma once

#include <array>
#include <cstddef>

namespace Telemetry {

inline constexpr int ChannelCount = 17;

enum class DisplayFormat { WholeNumber, TwoDecimal };

struct ChannelInfo
{
    const char *Caption; // exact text of the channel's option button, trailing blanks included
    const char *Unit;    // exact text of the unit label; may be empty
    DisplayFormat Format;
    int Source;    // 1-based position of the field's first character in a cleaned frame; 0: none
    double Factor; // applied first, to the field as a double
    double PostFactor; // applied second; a separate step where the beacon's scaling has two
};

extern const std::array<ChannelInfo, ChannelCount> Channels;

// The one channel that every decode selects and charts.
inline constexpr int TotalCurrentChannel = 5;

} // namespace Telemetry
