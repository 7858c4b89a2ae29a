// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a whole beacon log from a byte stream to CSV, frame by frame, in constant memory.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Batch {

struct DecodeResult
{
    enum class Failure { None, Read, Write };
    Failure failure = Failure::None;
    QString error; // the system's reason for the failure
    std::int64_t frames = 0;
};

// Reads UTF-8 from in (invalid bytes become U+FFFD) and writes the CSV to out.
DecodeResult DecodeStream(std::FILE *in, std::FILE *out);

} // namespace Batch
