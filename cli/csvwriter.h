// SPDX-License-Identifier: GPL-3.0-or-later
// CSV rows of decoded frames: frame number, raw frame and the 17 values, as RFC 4180 wants them.
#pragma once

#include "telemetry/framestore.h"

#include <QByteArray>
#include <QStringView>
#include <array>
#include <cstdint>

namespace Batch {

// "frame,raw,ch0,...,ch16" and LF.
QByteArray CsvHeader();

// Appends one row, LF-terminated. Values are written as the shortest text that reads back as the
// same double, with "." whatever the locale.
void AppendCsvRow(QByteArray &out, std::int64_t frame, QStringView raw,
                  const std::array<double, Telemetry::ChannelCount> &values);

} // namespace Batch
