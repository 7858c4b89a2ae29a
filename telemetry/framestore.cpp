// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/framestore.h"

namespace Telemetry {

const TelemetryFrame *FrameStore::Frame(int frameNumber) const
{
    if (frameNumber < 1 || frameNumber > SlotCount)
        return nullptr;
    // Frame numbers count from 1, so frame 1 is slots_[0]; numbers above FrameCount() still return
    // a slot, possibly left by an older decode.
    return &slots_[static_cast<std::size_t>(frameNumber - 1)];
}

TelemetryFrame *FrameStore::AppendSlot()
{
    if (IsFull())
        return nullptr;
    // The post-increment returns the slot at the old count: after 30 frames, the 31st takes
    // slots_[30].
    return &slots_[static_cast<std::size_t>(frameCount_++)];
}

} // namespace Telemetry
