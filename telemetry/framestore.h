// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded frames of the last decode: 100 slots numbered 1 to 100 and the number filled.
#pragma once

#include "telemetry/channels.h"

#include <QString>
#include <array>

namespace Telemetry {

struct TelemetryFrame
{
    QString Raw;                              // the cleaned 20-character frame text
    std::array<double, ChannelCount> Value{}; // indexed by channel number
};

class FrameStore
{
public:
    static constexpr int SlotCount = 100;

    // Frames accepted by the last decode; they stand in slots 1 to FrameCount().
    int FrameCount() const { return frameCount_; }

    // The slot of a frame number, or nullptr when 1..100 holds no such slot.
    const TelemetryFrame *Frame(int frameNumber) const;

    // Writer side, used by the decoder only. A decode starts the count afresh without clearing
    // any slot, so slots above the new count keep what a longer decode wrote.
    void BeginDecode() { frameCount_ = 0; }
    bool IsFull() const { return frameCount_ >= SlotCount; }
    // Takes the next slot; nullptr once all 100 are taken.
    TelemetryFrame *AppendSlot();

private:
    std::array<TelemetryFrame, SlotCount> slots_{};
    int frameCount_ = 0;
};

} // namespace Telemetry
