// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a log file through the whole batch decoder, from bytes to rows, read in
// pieces cut at random places, against a plain decoder written here from the rules: the rows
// must be exactly those of the plain decoder, as CSV and as JSON Lines.
//
// The first byte of the input sets how the reads are cut; the rest is the file.
#include "cli/batchdecoder.h"
#include "cli/csvwriter.h"
#include "fuzzcheck.h"
#include "tests/support/framerule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// --- the plain decoder: slow and obvious on purpose ---

// (QString::fromUcs4 would drop a U+FEFF as a byte-order mark.)
void AppendCodePoint(QString &text, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(static_cast<char16_t>(code));
    }
}

// A byte-order mark chooses UTF-16; otherwise UTF-8, where each broken sequence (the longest
// start of a valid sequence, or a single byte that starts none) is one U+FFFD.
QString PlainText(const std::uint8_t *data, std::size_t size)
{
    QString text;
    const QChar replacement(0xFFFD);
    if (size >= 2 &&
        ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        const bool little = data[0] == 0xFF;
        std::size_t i = 2;
        while (i + 1 < size) {
            const char16_t unit = little ? char16_t(data[i] | data[i + 1] << 8)
                                         : char16_t(data[i] << 8 | data[i + 1]);
            i += 2;
            if (QChar::isHighSurrogate(unit) && i + 1 < size) {
                const char16_t next = little ? char16_t(data[i] | data[i + 1] << 8)
                                             : char16_t(data[i] << 8 | data[i + 1]);
                if (QChar::isLowSurrogate(next)) {
                    AppendCodePoint(text, QChar::surrogateToUcs4(unit, next));
                    i += 2;
                    continue;
                }
            }
            text += QChar::isSurrogate(unit) ? replacement : QChar(unit);
        }
        if (i < size)
            text += replacement;
        return text;
    }
    std::size_t i = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    while (i < size) {
        const std::uint8_t lead = data[i];
        if (lead < 0x80) {
            text += QChar(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                secondLow = 0xA0;
            if (lead == 0xED)
                secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                secondLow = 0x90;
            if (lead == 0xF4)
                secondHigh = 0x8F;
        }
        std::size_t valid = length > 0 ? 1 : 0;
        while (valid > 0 && valid < length && i + valid < size) {
            const std::uint8_t b = data[i + valid];
            const bool fits =
                valid == 1 ? b >= secondLow && b <= secondHigh : b >= 0x80 && b <= 0xBF;
            if (!fits)
                break;
            ++valid;
        }
        if (valid > 0 && valid == length) {
            char32_t code = lead & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k)
                code = code << 6 | (data[i + k] & 0x3F);
            AppendCodePoint(text, code);
            i += length;
        } else {
            text += replacement;
            i += valid > 0 ? valid : 1;
        }
    }
    return text;
}

// Upper case, every blank removed (a no-break space counts as one, as in the input box), then
// every call sign, in one pass from the left.
QString PlainCleaned(const QString &line)
{
    QString upper;
    for (const char32_t code : line.toUcs4())
        AppendCodePoint(upper, QChar::toUpper(code));
    QString cleaned;
    for (const QChar c : upper) {
        if (c != u' ' && c != QChar(0x00A0))
            cleaned += c;
    }
    return cleaned.replace(QLatin1String("QK2TPW"), QString());
}

bool PlainIsFrame(const QString &cleaned)
{
    return cleaned.size() == 20 && cleaned.startsWith(QLatin1String("M3")) &&
           cleaned.mid(10, 2) == QLatin1String("M5");
}

struct PlainFrame
{
    qint64 Line;
    QString Raw;
    std::array<double, Telemetry::ChannelCount> Values;
    QStringList Texts; // up to 15 significant digits
};

QList<PlainFrame> PlainFrames(const std::uint8_t *data, std::size_t size)
{
    QList<PlainFrame> frames;
    const QStringList lines = TestSupport::PlainLines(PlainText(data, size));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString cleaned = PlainCleaned(lines[n]);
        if (!PlainIsFrame(cleaned))
            continue;
        PlainFrame frame{n + 1, cleaned, {}, {}};
        for (std::size_t c = 0; c < Telemetry::Channels.size(); ++c) {
            const Telemetry::ChannelInfo &channel = Telemetry::Channels[c];
            double value = 0;
            if (channel.Source > 0) {
                const double field = Telemetry::HexToLong(cleaned.mid(channel.Source - 1, 2));
                value = (field * channel.Factor) * channel.PostFactor;
            }
            frame.Values[c] = value;
            frame.Texts << QString::number(value, 'g', 15);
        }
        frames << frame;
    }
    return frames;
}

QByteArray CsvField(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    return '"' + utf8.replace('"', "\"\"") + '"';
}

// --- the batch decoder, read in pieces ---

QByteArray DecodeInPieces(const std::uint8_t *data, std::size_t size,
                          const Cli::BatchOptions &options, std::uint32_t cutting)
{
    QByteArray rows;
    Cli::BatchDecoder decoder(options, [&rows](QByteArrayView block) {
        rows += block;
        return true;
    });
    // Pieces of 0 to maxPiece bytes, empty ones included.
    const std::size_t maxPiece = 1 + (cutting & 63);
    std::uint32_t state = cutting * 2654435761u + static_cast<std::uint32_t>(size) + 1;
    std::size_t from = 0;
    while (from < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::size_t piece = std::min(state % (maxPiece + 1), size - from);
        FUZZ_CHECK(decoder.Feed(QByteArrayView(data + from, static_cast<qsizetype>(piece))));
        from += piece;
    }
    FUZZ_CHECK(decoder.Finish());
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint32_t cutting = data[0];
    ++data;
    --size;
    const QList<PlainFrame> frames = PlainFrames(data, size);

    QByteArray expected = Cli::CsvWriter(Cli::NumberForm::Readable).Header();
    for (qsizetype n = 0; n < frames.size(); ++n) {
        const PlainFrame &frame = frames[n];
        expected += QByteArray::number(n + 1) + ',' + QByteArray::number(frame.Line) + ',' +
                    CsvField(frame.Raw) + ',' + frame.Texts.join(QLatin1Char(',')).toLatin1() +
                    '\n';
    }
    FUZZ_CHECK(DecodeInPieces(data, size, {Cli::OutputFormat::Csv, Cli::NumberForm::Readable, {}},
                              cutting) == expected);

    // Cut differently, as JSON Lines: every line is an object that says the same, with values
    // exact or to 15 digits.
    const bool exact = cutting & 1;
    const QByteArray jsonl =
        DecodeInPieces(data, size,
                       {Cli::OutputFormat::JsonLines,
                        exact ? Cli::NumberForm::Exact : Cli::NumberForm::Readable,
                        {}},
                       cutting * 7 + 3);
    QList<QByteArray> objects = jsonl.split('\n');
    FUZZ_CHECK(objects.takeLast().isEmpty());
    FUZZ_CHECK(objects.size() == frames.size());
    for (qsizetype n = 0; n < objects.size(); ++n) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(objects[n], &error).object();
        FUZZ_CHECK(error.error == QJsonParseError::NoError);
        FUZZ_CHECK(object.value(QLatin1String("frame")).toInteger() == n + 1);
        FUZZ_CHECK(object.value(QLatin1String("line")).toInteger() == frames[n].Line);
        FUZZ_CHECK(object.value(QLatin1String("raw")).toString() == frames[n].Raw);
        const QJsonArray channels = object.value(QLatin1String("channels")).toArray();
        FUZZ_CHECK(channels.size() == Telemetry::ChannelCount);
        for (int c = 0; c < Telemetry::ChannelCount; ++c) {
            const QJsonObject channel = channels[c].toObject();
            FUZZ_CHECK(channel.value(QLatin1String("number")).toInteger(-1) == c);
            const double value = channel.value(QLatin1String("value")).toDouble(-1);
            FUZZ_CHECK(value == (exact ? frames[n].Values[c] : frames[n].Texts[c].toDouble()));
        }
    }
    return 0;
}
