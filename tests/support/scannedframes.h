// SPDX-License-Identifier: GPL-3.0-or-later
// The frames the decoder's scanner accepts from a text, as cleaned lines.
#pragma once

#include "telemetry/decoder.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace TestSupport {

// Every frame the scanner finds in text, fed in two pieces cut at cut (by default, in one piece).
template <const char16_t *CallSign = Telemetry::BeaconCallSign>
QStringList ScannedFrames(QStringView text, qsizetype cut = -1)
{
    if (cut < 0)
        cut = text.size();
    QStringList frames;
    const auto collect = [&frames](QStringView cleaned) {
        frames << cleaned.toString();
        return true;
    };
    Telemetry::BasicFrameScanner<CallSign> scanner;
    scanner.Feed(text.left(cut), collect);
    scanner.Feed(text.mid(cut), collect);
    scanner.Finish(collect);
    return frames;
}

} // namespace TestSupport
