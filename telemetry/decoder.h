// SPDX-License-Identifier: GPL-3.0-or-later
// Finds complete telemetry frames in beacon text and turns their hex fields into channel values.
#pragma once

#include "telemetry/channels.h"
#include "telemetry/framestore.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace Telemetry {

inline constexpr int FrameLength = 20;

// Value of a hex field: "A5", "0xA5" or "&HA5"; the leading run of hex digits counts, anything
// that does not convert (no digit, beyond the 32-bit range) gives 0.
std::int32_t HexToLong(QStringView text);

// The 17 channel values of a cleaned 20-character frame.
void DecodeValues(QStringView cleaned, std::array<double, ChannelCount> &values);

// Cleans one CW line a piece at a time: upper case, blanks and the beacon's call sign removed.
// Keeps no more of the line than could still become a frame, so a line of any length costs
// no memory.
class LineCleaner
{
public:
    void Reset() { *this = LineCleaner(); }
    void Feed(QStringView piece);
    // Ends the line; true when the cleaned line is a frame, which Cleaned() then holds.
    bool Finish();
    QStringView Cleaned() const { return QStringView(buffer_, length_); }

private:
    void Append(char16_t c);
    void AppendUpper(char32_t c);

    // A removal of the call sign takes at most five characters already held, so a line held
    // longer than this can no longer shrink to a frame.
    static constexpr int HoldLimit = FrameLength + 5;

    char16_t buffer_[HoldLimit + 2] = {};
    int length_ = 0;
    int matchFloor_ = 0; // a call sign must start here or later: removal is one left-to-right pass
    bool overflow_ = false;
    char16_t pendingHigh_ = 0; // high surrogate waiting for its partner, possibly in the next piece
};

// Cuts text into CW lines and reports each frame. The text may arrive in pieces of any size; a
// line end is CR LF, CR, LF or a Unicode line or paragraph separator.
class FrameScanner
{
public:
    // onFrame(QStringView cleaned) returns false to stop; Feed then returns false as well.
    template <typename OnFrame> bool Feed(QStringView text, OnFrame &&onFrame);
    template <typename OnFrame> bool Finish(OnFrame &&onFrame);

private:
    LineCleaner line_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
};

// Refills the store from text: the first 100 frames, in order. Returns the new FrameCount.
int DecodeFrames(QStringView text, FrameStore &Frames);

// --- implementation of the scanner's templates ---

namespace Detail {
inline bool IsLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}
} // namespace Detail

template <typename OnFrame> bool FrameScanner::Feed(QStringView text, OnFrame &&onFrame)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        if (afterCr_) {
            afterCr_ = false;
            if (*p == u'\n') { // CR LF is one line end
                ++p;
                continue;
            }
        }
        const char16_t *stop = p;
        while (stop != end && !Detail::IsLineEnd(*stop))
            ++stop;
        if (stop != p) {
            line_.Feed(QStringView(p, stop - p));
            lineOpen_ = true;
        }
        if (stop == end)
            break;
        afterCr_ = *stop == u'\r';
        p = stop + 1;
        const bool isFrame = line_.Finish();
        lineOpen_ = false;
        if (isFrame && !onFrame(line_.Cleaned()))
            return false;
        line_.Reset();
    }
    return true;
}

template <typename OnFrame> bool FrameScanner::Finish(OnFrame &&onFrame)
{
    afterCr_ = false;
    if (!lineOpen_)
        return true;
    lineOpen_ = false;
    const bool isFrame = line_.Finish();
    const bool more = !isFrame || onFrame(line_.Cleaned());
    line_.Reset();
    return more;
}

} // namespace Telemetry
