// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batchdecoder.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace Cli {

namespace {

// Input is read, and rows are handed on, in blocks of this size: large enough that the calls
// cost nothing, small enough that memory stays flat whatever the size of the log.
constexpr qsizetype BlockBytes = 256 * 1024;

} // namespace

BatchDecoder::BatchDecoder(const BatchOptions &options, RowSink sink)
    : writer_(MakeRowWriter(options.Format, options.Numbers)), sink_(std::move(sink))
{
    // Reserved once: a buffer that grows as it goes is moved again and again, and the rows of one
    // frame are far smaller than the slack.
    rows_.reserve(BlockBytes + 64 * 1024);
    rows_.append(writer_->Header());
    if (options.OnReject)
        rejects_.emplace(options.OnReject);
}

bool BatchDecoder::Scan(QStringView text)
{
    if (rejects_)
        rejects_->Feed(text);
    const auto onFrame = [this](QStringView cleaned) {
        writer_->AppendRow(rows_, ++frames_, scanner_.LineNumber(), cleaned);
        if (rows_.size() < BlockBytes)
            return true;
        failed_ = !sink_(rows_);
        rows_.resize(0); // keeps the buffer for the next rows
        return !failed_;
    };
    return scanner_.Feed(text, onFrame);
}

bool BatchDecoder::Feed(QByteArrayView bytes)
{
    return !failed_ && Scan(text_.Feed(bytes));
}

bool BatchDecoder::Finish()
{
    if (failed_ || !Scan(text_.Finish()))
        return false;
    if (rejects_)
        rejects_->Finish();
    const auto onFrame = [this](QStringView cleaned) {
        writer_->AppendRow(rows_, ++frames_, scanner_.LineNumber(), cleaned);
        return true;
    };
    scanner_.Finish(onFrame);
    failed_ = !rows_.isEmpty() && !sink_(rows_);
    rows_.resize(0);
    return !failed_;
}

DecodeResult DecodeStream(std::FILE *in, QIODevice &out, const BatchOptions &options)
{
    DecodeResult result;
    const auto write = [&out, &result](QByteArrayView rows) {
        if (out.write(rows.data(), rows.size()) == rows.size())
            return true;
        result.Failure = DecodeFailure::Write;
        result.Error = out.errorString();
        return false;
    };
    BatchDecoder decoder(options, write);
    // Made once: a fresh buffer per block would cost as much as decoding it.
    std::vector<char> buffer(static_cast<std::size_t>(BlockBytes));
    while (true) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0 && !decoder.Feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(got))))
            break;
        if (got < buffer.size()) {
            if (std::ferror(in)) {
                result.Failure = DecodeFailure::Read;
                result.Error = QString::fromLocal8Bit(std::strerror(errno));
                return result;
            }
            decoder.Finish();
            break;
        }
    }
    result.Frames = decoder.Frames();
    return result;
}

} // namespace Cli
