// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a whole beacon log from its bytes to one row per frame, in constant memory.
#pragma once

#include "cli/rejects.h"
#include "cli/rowwriter.h"
#include "cli/textdecoder.h"
#include "telemetry/decoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace Cli {

struct BatchOptions
{
    OutputFormat Format = OutputFormat::Csv;
    NumberForm Numbers = NumberForm::Readable;
    // When set, every near miss and suspicious field of the log goes here as well.
    RejectSink OnReject;
};

// Takes the rows a block at a time; returns false when the block could not be written.
using RowSink = std::function<bool(QByteArrayView rows)>;

// The whole way from the bytes of a log to its rows, fed a piece of any size at a time: the text
// is decoded, cut into lines and cleaned as in the window, and every frame becomes a row. The
// result is the same wherever the pieces are cut.
class BatchDecoder
{
public:
    BatchDecoder(const BatchOptions &options, RowSink sink);

    // The next piece of the input. False once the sink has failed; nothing is written after that.
    bool Feed(QByteArrayView bytes);
    // Ends the input and hands the rows still held to the sink.
    bool Finish();

    std::int64_t Frames() const { return frames_; }

private:
    bool Scan(QStringView text);

    TextDecoder text_;
    Telemetry::FrameScanner scanner_;
    std::optional<RejectFinder> rejects_; // only when asked for: judging costs as much again
    std::unique_ptr<RowWriter> writer_;
    RowSink sink_;
    QByteArray rows_;
    std::int64_t frames_ = 0;
    bool failed_ = false;
};

// What ended a run early, if anything.
enum class DecodeFailure { None, Read, Write };

struct DecodeResult
{
    DecodeFailure Failure = DecodeFailure::None;
    QString Error; // the system's reason for the failure
    std::int64_t Frames = 0;
};

// Reads in until its end and writes the rows to out.
DecodeResult DecodeStream(std::FILE *in, QIODevice &out, const BatchOptions &options);

} // namespace Cli
