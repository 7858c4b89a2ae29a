// SPDX-License-Identifier: GPL-3.0-or-later
// One row per decoded frame, in the output format the user chose.
#pragma once

#include "cli/valuetexts.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

namespace Cli {

enum class OutputFormat { Csv, JsonLines };

class RowWriter
{
public:
    virtual ~RowWriter() = default;
    // What comes before the first row; may be empty.
    virtual QByteArray Header() const = 0;
    // Appends the row of one frame, LF-terminated: its number, the 1-based line it stands on,
    // the cleaned frame and its 17 values.
    virtual void AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line,
                           QStringView raw) = 0;
};

std::unique_ptr<RowWriter> MakeRowWriter(OutputFormat format, NumberForm numbers);

// A channel's caption without the blanks some of them end in: "Sat Time".
QString TrimmedCaption(int channel);

} // namespace Cli
