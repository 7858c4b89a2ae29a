// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rowwriter.h"

#include "cli/csvwriter.h"
#include "cli/jsonlineswriter.h"

namespace Cli {

std::unique_ptr<RowWriter> MakeRowWriter(OutputFormat format, NumberForm numbers)
{
    // Any format other than JsonLines, that is Csv, gets the CSV writer.
    if (format == OutputFormat::JsonLines)
        return std::make_unique<JsonLinesWriter>(numbers);
    return std::make_unique<CsvWriter>(numbers);
}

QString TrimmedCaption(int channel)
{
    // The caption is stored as UTF-8 bytes; trimmed() drops whitespace at both ends.
    return QString::fromUtf8(Telemetry::Channels[static_cast<std::size_t>(channel)].Caption)
        .trimmed();
}

} // namespace Cli
