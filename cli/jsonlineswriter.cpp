// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jsonlineswriter.h"

#include <charconv>
#include <cstring>

namespace Cli {

namespace {

constexpr std::size_t IntegerCapacity = 20; // -9223372036854775808

// Copies a literal without its terminating zero; returns the end of the copy.
template <std::size_t N> char *Copy(char *out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// Quote, backslash and the control characters below U+0020 are the only characters JSON requires
// escaped; everything else, non-ASCII included, may stand as UTF-8.
bool NeedsEscape(char16_t u)
{
    return u < 0x20 || u == u'"' || u == u'\\';
}

} // namespace

void AppendJsonString(QByteArray &out, QStringView text)
{
    // Plain ASCII, as a frame nearly always is, goes as it is.
    const qsizetype start = out.size();
    // Room for the two quotes and one byte per character, which is enough only while every
    // character is ASCII; the loop gives up at the first one that is not.
    out.resize(start + text.size() + 2);
    char *p = out.data() + start;
    *p++ = '"';
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || NeedsEscape(u)) {
            plain = false;
            break;
        }
        *p++ = static_cast<char>(u);
    }
    if (plain) {
        *p = '"';
        return;
    }
    // The fast attempt is dropped and the string rebuilt: the runs between escapes are appended as
    // UTF-8, and since a run is cut only at an escaped character, which is never a surrogate, a
    // surrogate pair is never split.
    out.resize(start);
    out.append('"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!NeedsEscape(u))
            continue;
        out.append(text.sliced(plainFrom, i - plainFrom).toUtf8());
        plainFrom = i + 1;
        switch (u) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\t':
            out.append("\\t");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        default: {
            char escape[] = "\\u0000";
            constexpr char Hex[] = "0123456789abcdef";
            escape[4] = Hex[u >> 4];
            escape[5] = Hex[u & 0xF];
            out.append(escape);
        }
        }
    }
    out.append(text.sliced(plainFrom).toUtf8());
    out.append('"');
}

JsonLinesWriter::JsonLinesWriter(NumberForm numbers) : texts_(ValueTexts::Of(numbers))
{
    // Each channel's fixed text is built once so that a row only copies it; channel 0 starts with
    // {"number":0 and every later channel starts with the comma that separates it from the
    // previous object.
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        QByteArray &opening = channelOpenings_[static_cast<std::size_t>(channel)];
        if (channel > 0)
            opening.append(',');
        opening.append("{\"number\":").append(QByteArray::number(channel));
        opening.append(",\"caption\":");
        AppendJsonString(opening, TrimmedCaption(channel));
        opening.append(",\"unit\":");
        AppendJsonString(opening, QString::fromUtf8(
                                      Telemetry::Channels[static_cast<std::size_t>(channel)].Unit));
        opening.append(",\"value\":");
        // Each channel needs its opening, at most Capacity value characters and its closing brace;
        // the initial 32 covers the 13 bytes of ,"channels":[ and the 3 bytes of ]}\n.
        channelsCapacity_ += opening.size() + ValueTexts::Capacity + 1;
    }
}

void JsonLinesWriter::AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line,
                                QStringView raw)
{
    // 64 bytes is exactly the longest head: 9 + 8 + 7 literal bytes plus two integers of up to 20
    // characters each, the minimum int64 with its sign.
    char head[64];
    char *p = Copy(head, "{\"frame\":");
    p = std::to_chars(p, p + IntegerCapacity, frame).ptr;
    p = Copy(p, ",\"line\":");
    p = std::to_chars(p, p + IntegerCapacity, line).ptr;
    p = Copy(p, ",\"raw\":");
    out.append(head, p - head);
    AppendJsonString(out, raw);

    // The channels are written in place: their openings are fixed, their values come from the
    // table.
    const qsizetype start = out.size();
    // The buffer is grown to the worst case first so that the loop can write through a raw pointer
    // without checking for room; it is then shrunk to what was written.
    out.resize(start + channelsCapacity_);
    char *q = Copy(out.data() + start, ",\"channels\":[");
    const auto fields = ValueTexts::Fields(raw);
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        const auto n = static_cast<std::size_t>(channel);
        const QByteArray &opening = channelOpenings_[n];
        std::memcpy(q, opening.constData(), static_cast<std::size_t>(opening.size()));
        q = texts_.Write(q + opening.size(), channel, fields[n]);
        *q++ = '}';
    }
    q = Copy(q, "]}\n");
    out.resize(q - out.constData());
}

} // namespace Cli
