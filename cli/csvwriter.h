// SPDX-License-Identifier: GPL-3.0-or-later
// CSV rows of decoded frames: frame number, line, raw frame and the 17 values, as RFC 4180 wants
// them.
#pragma once

#include "cli/rowwriter.h"

namespace Cli {

class CsvWriter : public RowWriter
{
public:
    explicit CsvWriter(NumberForm numbers) : texts_(ValueTexts::Of(numbers)) {}

    // "frame,line,raw,ch0 Sat Time,...,ch3 Solar Volt [V],...": every channel by its number,
    // caption and unit, so that channels that share a caption stay apart.
    QByteArray Header() const override;
    void AppendRow(QByteArray &out, std::int64_t frame, std::int64_t line,
                   QStringView raw) override;

private:
    const ValueTexts &texts_;
};

} // namespace Cli
