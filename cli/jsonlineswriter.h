// SPDX-License-Identifier: GPL-3.0-or-later
// JSON Lines: one object per decoded frame, with each channel's number, caption and unit beside
// its value, so that a reader needs no table of its own.
#pragma once

#include "cli/rowwriter.h"

#include <array>

namespace Cli {

class JsonLinesWriter : public RowWriter
{
public:
    explicit JsonLinesWriter(NumberForm numbers);

    QByteArray Header() const override { return {}; }
    // {"frame":1,"line":3,"raw":"M3...","channels":[{"number":0,"caption":"Sat Time",
    // "unit":"","value":0},...]}
    void AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line,
                   QStringView raw) override;

private:
    const ValueTexts &texts_;
    // Everything of a channel's object before its value, the comma before it included.
    std::array<QByteArray, Telemetry::ChannelCount> channelOpenings_;
    // Room for the whole channels array of a row, with a value's full Capacity after the last.
    qsizetype channelsCapacity_ = 32;
};

// Appends text as a JSON string, quotes included.
void AppendJsonString(QByteArray &out, QStringView text);

} // namespace Cli
