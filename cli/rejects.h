// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the lines of a log that were meant as frames but are not, and frames with a field that
// is not two hex digits, so that an operator can mend the copy.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

namespace Cli {

// Called once per near miss and once per suspicious field, in the order of the log.
using RejectSink = std::function<void(std::int64_t line, QStringView reason, QStringView lineText)>;

// Judges each CW line of a text that arrives in pieces of any size. Lines are cut and numbered
// exactly as the decoder cuts them (CR LF, CR, LF, U+2028, U+2029), so a line number here is
// the one in the decoder's `line` column. Holds one line at a time.
class RejectFinder
{
public:
    explicit RejectFinder(RejectSink sink) : sink_(std::move(sink)) {}

    void Feed(QStringView text);
    void Finish();

private:
    void Judge();

    RejectSink sink_;
    QString line_;
    std::int64_t lineNumber_ = 1;
    bool afterCr_ = false;
};

} // namespace Cli
