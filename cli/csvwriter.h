// SPDX-License-Identifier: GPL-3.0-or-later
// CSV rows of decoded frames: frame number, raw frame and the 17 values, as RFC 4180 wants them.
#pragma once

#include "telemetry/framestore.h"

#include <QByteArray>
#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

namespace Batch {

// "frame,raw,ch0,...,ch16" and LF.
QByteArray CsvHeader();

class CsvWriter
{
public:
    CsvWriter();

    // Appends one row, LF-terminated. Values are written as the shortest text that reads back as
    // the same double, with "." whatever the locale.
    void AppendRow(QByteArray &out, std::int64_t frame, QStringView raw,
                   const std::array<double, Telemetry::ChannelCount> &values);

private:
    // The shortest text of a double takes at most 24 characters (-1.2345678901234567e-308).
    static constexpr std::size_t NumberCapacity = 24;
    // Writes the text of value at out, which must have room for NumberCapacity characters.
    char *WriteNumber(char *out, double value);

    // The texts of the numbers written so far. A log repeats its values endlessly (a channel
    // takes at most 256), and making the shortest text of a double costs far more than a lookup.
    struct NumberText
    {
        std::uint64_t bits = 0;
        std::uint8_t length = 0; // 0: the slot is free
        char text[23];
    };
    static constexpr std::size_t TextSlots = 8192; // a power of two
    std::vector<NumberText> texts_;
    std::size_t textCount_ = 0;
};

} // namespace Batch
