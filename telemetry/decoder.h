// SPDX-License-Identifier: GPL-3.0-or-later
// Finds complete telemetry frames in beacon text and turns their hex fields into channel values.
#pragma once

#include "telemetry/channels.h"
#include "telemetry/framestore.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <string>

namespace Telemetry {

inline constexpr int FrameLength = 20;

// The beacon's call sign, taken out of every line before it is judged: the program's value of
// the call sign the cleaner and the scanner take as their parameter.
inline constexpr char16_t BeaconCallSign[] = u"QK2TPW";

constexpr int CallSignLength(const char16_t *callSign)
{
    return static_cast<int>(std::char_traits<char16_t>::length(callSign));
}

// A call sign the cleaner can take: upper-case ASCII letters and digits, as it is compared with
// text already upper-cased and without blanks.
constexpr bool IsCallSign(const char16_t *callSign)
{
    for (const char16_t *c = callSign; *c; ++c) {
        if (!((*c >= u'A' && *c <= u'Z') || (*c >= u'0' && *c <= u'9')))
            return false;
    }
    return *callSign != 0;
}

// Value of a hex field: "A5", "0xA5" or "&HA5"; the leading run of hex digits counts, anything
// that does not convert (no digit, beyond the 32-bit range) gives 0.
std::int32_t HexToLong(QStringView text);

// The 17 channel values of a cleaned 20-character frame.
void DecodeValues(QStringView cleaned, std::array<double, ChannelCount> &values);

// Cleans one CW line a piece at a time: upper case, blanks and the call sign removed. Keeps no
// more of the line than could still become a frame, so a line of any length costs no memory, and
// once a line cannot become a frame only its end is looked for.
template <const char16_t *CallSign> class BasicLineCleaner
{
    static_assert(IsCallSign(CallSign), "a call sign is upper-case ASCII letters and digits");

public:
    void Reset()
    {
        length_ = 0;
        matchFloor_ = 0;
        hopeless_ = false;
        pendingHigh_ = 0;
    }
    // Cleans the characters from p on and stops at the first line end (CR, LF, U+2028, U+2029),
    // which it returns, or at end. One pass: each character is looked at once.
    const char16_t *FeedToLineEnd(const char16_t *p, const char16_t *end);
    // Ends the line; true when the cleaned line is a frame, which Cleaned() then holds. (Of a
    // line that is no frame, Cleaned() holds only what was read before that was certain.)
    bool Finish() { return !hopeless_ && FinishHeld(); }
    QStringView Cleaned() const { return QStringView(buffer_, length_); }

private:
    bool FinishHeld();
    // When the first `length` characters held end with the call sign, removes it; returns the
    // new length.
    int RemoveCallSign(int length);
    bool CanBecomeFrame(int length) const;
    void Append(char16_t c);
    void AppendUpper(char32_t c);
    // The common case, kept free of calls: ASCII characters up to a line end or anything else.
    const char16_t *FeedAscii(const char16_t *p, const char16_t *end);
    // One character outside ASCII (a surrogate pair counts as one): returns what follows it.
    const char16_t *FeedOther(const char16_t *p, const char16_t *end);
    // With nothing held yet: the line up to its first Q or character beyond ASCII, a vector
    // register at a time where the machine has them. Returns where the cleaning goes on.
    const char16_t *FeedPrefix(const char16_t *p, const char16_t *end);

    static constexpr int SignLength = CallSignLength(CallSign);
    // A removal is looked for only when the call sign's last character comes in.
    static constexpr char16_t SignEnd = CallSign[SignLength - 1];
    // A removal of the call sign takes the new character and at most SignLength - 1 held before
    // it. So a line held longer than this can no longer shrink to a frame, and once this many
    // characters are held the first two stay as they are and must be the mark M3. (The first
    // character stays at once unless it begins a call sign.)
    static constexpr int HoldLimit = FrameLength + SignLength - 1;
    static constexpr int MarkFixedLength = 2 + SignLength - 1;

    char16_t buffer_[HoldLimit + 2] = {};
    int length_ = 0;
    int matchFloor_ = 0; // a call sign must start here or later: removal is one left-to-right pass
    bool hopeless_ = false;    // the line can no longer become a frame
    char16_t pendingHigh_ = 0; // high surrogate that ended the last piece: its partner may follow
};

// Cuts text into CW lines and reports each frame. The text may arrive in pieces of any size; a
// line end is CR LF, CR, LF or a Unicode line or paragraph separator.
template <const char16_t *CallSign> class BasicFrameScanner
{
public:
    // onFrame(QStringView cleaned) returns false to stop; Feed then returns false as well.
    template <typename OnFrame> bool Feed(QStringView text, OnFrame &&onFrame);
    template <typename OnFrame> bool Finish(OnFrame &&onFrame);

    // The 1-based number of the line being read, counted as the lines are cut (CR LF is one line
    // end); while onFrame runs, the line the frame stands on.
    std::int64_t LineNumber() const { return lineNumber_; }

private:
    BasicLineCleaner<CallSign> line_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
    std::int64_t lineNumber_ = 1;
};

// The program's cleaner and scanner: the beacon's call sign. The cleaner's code is compiled for
// it in decoder.cpp; decodercore.h holds that code for a cleaner of another call sign.
using LineCleaner = BasicLineCleaner<BeaconCallSign>;
using FrameScanner = BasicFrameScanner<BeaconCallSign>;

// Refills the store from text: the first 100 frames, in order. Returns the new FrameCount.
int DecodeFrames(QStringView text, FrameStore &frames);
// The same for a text held in two pieces, first followed by second.
int DecodeFrames(QStringView first, QStringView second, FrameStore &frames);

// --- implementation of the scanner's templates ---

template <const char16_t *CallSign>
template <typename OnFrame>
bool BasicFrameScanner<CallSign>::Feed(QStringView text, OnFrame &&onFrame)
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
        const char16_t *stop = line_.FeedToLineEnd(p, end);
        if (stop != p)
            lineOpen_ = true;
        if (stop == end)
            break;
        afterCr_ = *stop == u'\r';
        p = stop + 1;
        const bool isFrame = line_.Finish();
        lineOpen_ = false;
        if (isFrame && !onFrame(line_.Cleaned()))
            return false;
        line_.Reset();
        ++lineNumber_;
    }
    return true;
}

template <const char16_t *CallSign>
template <typename OnFrame>
bool BasicFrameScanner<CallSign>::Finish(OnFrame &&onFrame)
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
