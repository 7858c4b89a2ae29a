// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csvwriter.h"

#include <charconv>

namespace Batch {

namespace {

void AppendNumber(QByteArray &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void AppendField(QByteArray &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool quote =
        utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r');
    if (!quote) {
        out.append(utf8);
        return;
    }
    out.append('"');
    for (const char c : utf8) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

} // namespace

QByteArray CsvHeader()
{
    QByteArray header("frame,raw");
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel)
        header.append(",ch").append(QByteArray::number(channel));
    header.append('\n');
    return header;
}

void AppendCsvRow(QByteArray &out, std::int64_t frame, QStringView raw,
                  const std::array<double, Telemetry::ChannelCount> &values)
{
    out.append(QByteArray::number(static_cast<qlonglong>(frame)));
    out.append(',');
    AppendField(out, raw);
    for (const double value : values) {
        out.append(',');
        AppendNumber(out, value);
    }
    out.append('\n');
}

} // namespace Batch
