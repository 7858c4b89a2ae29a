// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-bench: runs the benchmarks, then prints one summary table with the ratios that matter.
//   --batch=SECONDS:BYTES:PEAK_KIB  adds the batch decoder's whole-process figures to the table
// Every option of Google Benchmark works as usual (--benchmark_filter=Edit, ...).
#include "bench/benchmarks.h"
#include "bench/summary.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

std::optional<Bench::BatchFigures> ParseBatch(const char *text)
{
    Bench::BatchFigures figures;
    if (std::sscanf(text, "%lf:%lf:%lf", &figures.seconds, &figures.bytes, &figures.peakKiB) != 3)
        return std::nullopt;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    // The edits need a real main window; without a display it paints off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::optional<Bench::BatchFigures> batch;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--batch=", 8) == 0) {
            batch = ParseBatch(argv[i] + 8);
            if (!batch) {
                std::fprintf(stderr, "varnok-bench: --batch wants SECONDS:BYTES:PEAK_KIB\n");
                return 2;
            }
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    Bench::LogCache logs;
    Bench::RegisterDecoderBenchmarks(logs);
    Bench::RegisterEditBenchmarks(logs);
    Bench::SummaryReporter reporter(batch);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
