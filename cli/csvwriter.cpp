// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csvwriter.h"

#include <charconv>
#include <cstring>

namespace Batch {

namespace {

constexpr qsizetype PlainFieldCapacity = 64;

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
    // The whole row goes out in one piece, unless its raw field needs quoting or UTF-8.
    char row[PlainFieldCapacity + (NumberCapacity + 1) * (Telemetry::ChannelCount + 1) + 2];
    char *p = std::to_chars(row, row + NumberCapacity, frame).ptr;
    *p++ = ',';
    if (char *fieldEnd = WritePlainField(p, raw)) {
        p = fieldEnd;
    } else {
        out.append(row, p - row);
        AppendField(out, raw);
        p = row;
    }
    for (const double value : values) {
        *p++ = ',';
        p = WriteNumber(p, value);
    }
    *p++ = '\n';
    out.append(row, p - row);
}

} // namespace Batch
