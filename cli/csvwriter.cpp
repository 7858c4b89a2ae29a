// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csvwriter.h"

#include <charconv>
#include <cstring>

namespace Batch {

namespace {

void AppendField(QByteArray &out, QStringView text)
{
    // A frame is nearly always plain ASCII, which goes out as it is.
    char plain[64];
    std::size_t length = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (length == sizeof plain || u >= 0x80 || u == u',' || u == u'"' || u == u'\n' ||
            u == u'\r')
            break;
        plain[length++] = static_cast<char>(u);
    }
    if (length == static_cast<std::size_t>(text.size())) {
        out.append(plain, static_cast<qsizetype>(length));
        return;
    }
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

CsvWriter::CsvWriter() : texts_(TextSlots) {}

char *CsvWriter::WriteNumber(char *out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == 0) { // +0, the value of most channels
        *out = '0';
        return out + 1;
    }
    // Open addressing with linear probing; the table is never filled beyond half.
    std::size_t slot = (bits * 0x9E3779B97F4A7C15ull) >> 51; // top 13 bits: 0..8191
    while (texts_[slot].length != 0 && texts_[slot].bits != bits)
        slot = (slot + 1) & (TextSlots - 1);
    NumberText &entry = texts_[slot];
    if (entry.length != 0) {
        // A copy of fixed size is a few moves; out has room for any number.
        std::memcpy(out, entry.text, sizeof entry.text);
        return out + entry.length;
    }
    const char *end = std::to_chars(out, out + NumberCapacity, value).ptr;
    const auto length = static_cast<std::size_t>(end - out);
    if (textCount_ < TextSlots / 2 && length <= sizeof entry.text) {
        entry.bits = bits;
        entry.length = static_cast<std::uint8_t>(length);
        std::memcpy(entry.text, out, length);
        ++textCount_;
    }
    return out + length;
}

void CsvWriter::AppendRow(QByteArray &out, std::int64_t frame, QStringView raw,
                          const std::array<double, Telemetry::ChannelCount> &values)
{
    char row[(NumberCapacity + 1) * (Telemetry::ChannelCount + 1) + 1];
    char *p = std::to_chars(row, row + NumberCapacity, frame).ptr;
    *p++ = ',';
    out.append(row, p - row);
    AppendField(out, raw);
    p = row;
    for (const double value : values) {
        *p++ = ',';
        p = WriteNumber(p, value);
    }
    *p++ = '\n';
    out.append(row, p - row);
}

} // namespace Batch
