// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batchdecoder.h"

#include "cli/csvwriter.h"
#include "telemetry/decoder.h"

#include <QStringDecoder>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Batch {

namespace {

constexpr std::size_t ChunkBytes = 256 * 1024;

// Qt's decoder keeps an unfinished sequence for the next chunk; at the end of the input it has to
// become one replacement character, which only the decoder's state can tell.
class Utf8Decoder : public QStringDecoder
{
public:
    Utf8Decoder() : QStringDecoder(QStringDecoder::Utf8) {}
    bool HasUnfinishedSequence() const { return state.remainingChars > 0; }
};

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool Flush(QByteArray &pending, std::FILE *out)
{
    if (pending.isEmpty())
        return true;
    const bool ok = std::fwrite(pending.constData(), 1, static_cast<std::size_t>(pending.size()),
                                out) == static_cast<std::size_t>(pending.size());
    pending.resize(0); // keeps the buffer for the next rows
    return ok;
}

} // namespace

DecodeResult DecodeStream(std::FILE *in, std::FILE *out)
{
    DecodeResult result;
    Utf8Decoder decoder;
    Telemetry::FrameScanner scanner;
    std::array<double, Telemetry::ChannelCount> values{};
    CsvWriter csv;
    QByteArray pending = CsvHeader();
    pending.reserve(static_cast<qsizetype>(ChunkBytes));
    bool writeFailed = false;

    const auto onFrame = [&](QStringView cleaned) {
        Telemetry::DecodeValues(cleaned, values);
        csv.AppendRow(pending, ++result.frames, cleaned, values);
        if (pending.size() >= static_cast<qsizetype>(ChunkBytes) && !Flush(pending, out)) {
            writeFailed = true;
            return false;
        }
        return true;
    };

    // Both buffers are made once: a fresh one per chunk would cost as much as decoding it.
    std::vector<char> buffer(ChunkBytes);
    std::vector<QChar> text(static_cast<std::size_t>(decoder.requiredSpace(ChunkBytes)));
    while (true) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0) {
            const QChar *end = decoder.appendToBuffer(
                text.data(), QByteArrayView(buffer.data(), static_cast<qsizetype>(got)));
            if (!scanner.Feed(QStringView(text.data(), end), onFrame))
                break;
        }
        if (got < buffer.size()) {
            if (std::ferror(in)) {
                result.failure = DecodeResult::Failure::Read;
                result.error = SystemError(errno);
                return result;
            }
            break;
        }
    }
    if (!writeFailed) {
        // Bytes cut off at the very end still stand for one replacement character.
        const bool more =
            !decoder.HasUnfinishedSequence() || scanner.Feed(QStringView(u"\uFFFD"), onFrame);
        if (more)
            scanner.Finish(onFrame);
    }
    if (writeFailed || !Flush(pending, out) || std::fflush(out) != 0) {
        result.failure = DecodeResult::Failure::Write;
        result.error = SystemError(errno);
    }
    return result;
}

} // namespace Batch
