// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/channels.h"

namespace Telemetry {

using F = DisplayFormat;

// Channel 5 scales in two steps on purpose: (field * 0.0297) * 1000 differs from field * 29.7 in
// the last bit for many fields, and operators compare against the beacon team's own numbers.
const std::array<ChannelInfo, ChannelCount> Channels = {{
    {"Sat Time  ", "", F::WholeNumber, 0, 0.0, 1.0},
    {"Sat Mode ", "", F::WholeNumber, 0, 0.0, 1.0},
    {"RSSI  ", "", F::WholeNumber, 3, 1.0, 1.0},
    {"Solar Volt", "V", F::TwoDecimal, 5, 0.0784, 1.0},
    {"Total Volt", "V", F::TwoDecimal, 7, 0.0392, 1.0},
    {"Total Curr", "mA", F::TwoDecimal, 9, 0.0297, 1000.0},
    {"Mode", "", F::WholeNumber, 0, 0.0, 1.0},
    {"reboots ", "", F::WholeNumber, 0, 0.0, 1.0},
    {"RX time of CDH", "", F::WholeNumber, 0, 0.0, 1.0},
    {"COM (RX) Volt", "V", F::TwoDecimal, 13, 0.0196, 1.0},
    {"CDH Volt", "V", F::TwoDecimal, 15, 0.0196, 1.0},
    {"Camera Volt", "V", F::TwoDecimal, 17, 0.0196, 1.0},
    {"LiIon Batt Volt", "V", F::TwoDecimal, 19, 0.0392, 1.0},
    {"Solar Curr", "mA", F::WholeNumber, 0, 0.0, 1.0},
    {"Solar Volt", "V", F::WholeNumber, 0, 0.0, 1.0},
    {"System Curr", "mA", F::WholeNumber, 0, 0.0, 1.0},
    {"Total Volt", "V", F::WholeNumber, 0, 0.0, 1.0},
}};

} // namespace Telemetry
