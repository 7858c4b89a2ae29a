// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rejects.h"

#include "telemetry/verdict.h"

namespace Cli {

namespace {

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

} // namespace

void RejectFinder::Feed(QStringView text)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    // A CR that ended the previous piece is still pending, and an LF opening this piece belongs to
    // it: "A\r" followed by "\nB" gives the lines A and B, with no empty line between them.
    if (afterCr_ && size > 0) {
        afterCr_ = false;
        if (text[0] == u'\n') // CR LF is one line end, even across two pieces
            start = 1;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (!IsLineEnd(c))
            continue;
        line_.append(text.sliced(start, i - start));
        // Every line is judged, an empty one too, so that lineNumber_ counts every line of the
        // log.
        Judge();
        if (c == u'\r') {
            if (i + 1 == size)
                afterCr_ = true;
            else if (text[i + 1] == u'\n')
                ++i;
        }
        start = i + 1;
    }
    // The unfinished rest waits in line_ until a later piece ends it or Finish() judges it.
    line_.append(text.sliced(start));
}

void RejectFinder::Finish()
{
    // A log that ends with a line end leaves line_ empty here, so no extra line is judged or
    // counted.
    if (!line_.isEmpty())
        Judge();
    afterCr_ = false;
}

void RejectFinder::Judge()
{
    const Telemetry::Verdict verdict = Telemetry::JudgeLine(line_);
    if (verdict.Kind == Telemetry::LineKind::NearMiss)
        sink_(lineNumber_, verdict.Reason, line_);
    for (const Telemetry::FieldWarning &warning : verdict.Warnings)
        sink_(lineNumber_, warning.Reason, line_);
    ++lineNumber_;
    line_.resize(0); // keeps the buffer for the next line
}

} // namespace Cli
