// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jsonlineswriter.h"

namespace Batch {

namespace {

bool NeedsEscape(char16_t u)
{
    return u < 0x20 || u == u'"' || u == u'\\';
}

} // namespace

void AppendJsonString(QByteArray &out, QStringView text)
{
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
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        QByteArray &opening = channelOpenings_[static_cast<std::size_t>(channel)];
        if (channel > 0)
            opening.append(',');
        opening.append("{\"number\":").append(QByteArray::number(channel));
        opening.append(",\"caption\":");
        AppendJsonString(opening, TrimmedCaption(channel));
        opening.append(",\"unit\":");
        AppendJsonString(opening, QString::fromUtf8(
                                      Telemetry::Channels[static_cast<std::size_t>(channel)].unit));
        opening.append(",\"value\":");
    }
}

void JsonLinesWriter::AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line,
                                QStringView raw)
{
    out.append("{\"frame\":").append(QByteArray::number(frame));
    out.append(",\"line\":").append(QByteArray::number(line));
    out.append(",\"raw\":");
    AppendJsonString(out, raw);
    out.append(",\"channels\":[");
    const auto fields = ValueTexts::Fields(raw);
    char value[ValueTexts::Capacity];
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        const auto n = static_cast<std::size_t>(channel);
        out.append(channelOpenings_[n]);
        out.append(value, texts_.Write(value, channel, fields[n]) - value);
        out.append('}');
    }
    out.append("]}\n");
}

} // namespace Batch
