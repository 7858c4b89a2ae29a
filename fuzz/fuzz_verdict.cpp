// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as pasted text, judged line by line: exactly the lines the decoder accepts are
// frames, in its order; a near miss always says why, noise never does; an underline stays
// within its line.
#include "fuzzcheck.h"
#include "telemetry/decoder.h"
#include "telemetry/verdict.h"
#include "tests/support/scannedframes.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList accepted = TestSupport::ScannedFrames(text);

    QStringList judged;
    Telemetry::ForEachLine(text, [&](qsizetype, QStringView line) {
        const Telemetry::Verdict verdict = Telemetry::JudgeLine(line);
        using Telemetry::LineKind;
        FUZZ_CHECK(verdict.Reason.isEmpty() == (verdict.Kind != LineKind::NearMiss));
        FUZZ_CHECK(verdict.Warnings.isEmpty() || verdict.Kind == LineKind::Frame);
        // Fields in order; two share a letter where a surrogate pair straddles them.
        qsizetype previousStart = 0;
        for (const Telemetry::FieldWarning &warning : verdict.Warnings) {
            FUZZ_CHECK(warning.Field >= 1 && warning.Field <= 8);
            FUZZ_CHECK(!warning.Reason.isEmpty());
            FUZZ_CHECK(warning.Start >= previousStart && warning.Start < warning.End);
            FUZZ_CHECK(warning.End <= line.size());
            previousStart = warning.Start;
        }
        if (verdict.Kind != LineKind::Frame)
            return;
        // The frame itself, as the decoder's scanner finds it in this line alone.
        Telemetry::FrameScanner alone;
        alone.Feed(line, [&judged](QStringView cleaned) {
            judged << cleaned.toString();
            return true;
        });
        alone.Finish([&judged](QStringView cleaned) {
            judged << cleaned.toString();
            return true;
        });
    });
    FUZZ_CHECK(judged == accepted);
    return 0;
}
