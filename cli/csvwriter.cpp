// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csvwriter.h"

#include <charconv>

namespace Cli {

namespace {

constexpr qsizetype PlainFieldCapacity = 64;
constexpr std::size_t IntegerCapacity = 20; // -9223372036854775808

// Writes text as it is when it is short plain ASCII, as a frame nearly always is; returns the end
// of what it wrote, or nullptr when the text needs the general way.
char *WritePlainField(char *out, QStringView text)
{
    if (text.size() > PlainFieldCapacity)
        return nullptr;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u',' || u == u'"' || u == u'\n' || u == u'\r')
            return nullptr;
        *out++ = static_cast<char>(u);
    }
    return out;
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

QByteArray CsvWriter::Header() const
{
    QByteArray header("frame,line,raw");
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        QString name = QStringLiteral("ch%1 %2").arg(channel).arg(TrimmedCaption(channel));
        const QString unit =
            QString::fromUtf8(Telemetry::Channels[static_cast<std::size_t>(channel)].Unit);
        if (!unit.isEmpty())
            name += QStringLiteral(" [%1]").arg(unit);
        header.append(',');
        AppendField(header, name);
    }
    header.append('\n');
    return header;
}

void CsvWriter::AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line, QStringView raw)
{
    // The whole row goes out in one piece, unless its raw field needs quoting or UTF-8.
    char row[2 * (IntegerCapacity + 1) + PlainFieldCapacity +
             (ValueTexts::Capacity + 1) * Telemetry::ChannelCount + 1];
    char *p = std::to_chars(row, row + IntegerCapacity, frame).ptr;
    *p++ = ',';
    p = std::to_chars(p, p + IntegerCapacity, line).ptr;
    *p++ = ',';
    if (char *fieldEnd = WritePlainField(p, raw)) {
        p = fieldEnd;
    } else {
        out.append(row, p - row);
        AppendField(out, raw);
        p = row;
    }
    const auto fields = ValueTexts::Fields(raw);
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        *p++ = ',';
        p = texts_.Write(p, channel, fields[static_cast<std::size_t>(channel)]);
    }
    *p++ = '\n';
    out.append(row, p - row);
}

} // namespace Cli
