// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-benchmarks: runs the benchmarks, then prints one summary table with the ratios that
// matter.
//   --batch=KIND:SECONDS:BYTES:PEAK_KIB  adds the batch decoder's whole-process figures on a log of
//                                        KIND (Usual or FramesAtEnd) to the table; may repeat
//   --window=...                         adds a line of varnok-keybench's (the real window) as it
//                                        printed it; may repeat
// Every option of Google Benchmark works as usual (--benchmark_filter=Edit, ...).
#include "app/program.h"
#include "bench/benchmarks.h"
#include "bench/summary.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

std::optional<Bench::BatchFigures> ParseBatch(const char *text)
{
    const char *colon = std::strchr(text, ':');
    if (!colon)
        return std::nullopt;
    Bench::BatchFigures figures;
    figures.Kind.assign(text, colon);
    if (figures.Kind != "Usual" && figures.Kind != "FramesAtEnd")
        return std::nullopt;
    if (std::sscanf(colon + 1, "%lf:%lf:%lf", &figures.Seconds, &figures.Bytes, &figures.PeakKiB) !=
        3)
        return std::nullopt;
    return figures;
}

// KIND:LINES:BYTES:KEY_MS:KEY_MIN:KEY_MAX:CPU_MS:PASTE_MS:PEAK_KIB:RUNS, as varnok-keybench prints.
std::optional<Bench::WindowFigures> ParseWindow(const char *text)
{
    const char *colon = std::strchr(text, ':');
    if (!colon)
        return std::nullopt;
    Bench::WindowFigures figures;
    figures.Kind.assign(text, colon);
    if (figures.Kind != "Usual" && figures.Kind != "FramesAtEnd" && figures.Kind != "Paste")
        return std::nullopt;
    if (std::sscanf(colon + 1, "%d:%lf:%lf:%lf:%lf:%lf:%lf:%lf:%d", &figures.Lines, &figures.Bytes,
                    &figures.KeyMs, &figures.KeyMinMs, &figures.KeyMaxMs, &figures.CpuMs,
                    &figures.PasteMs, &figures.PeakKiB, &figures.Runs) != 9)
        return std::nullopt;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    // The edits need a real main window; without a display it paints off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<Bench::BatchFigures> batches;
    std::vector<Bench::WindowFigures> windows;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--window=", 9) == 0) {
            const auto window = ParseWindow(argv[i] + 9);
            if (!window) {
                std::fprintf(stderr,
                             "varnok-benchmarks: --window wants a line of varnok-keybench\n");
                return 2;
            }
            windows.push_back(*window);
            continue;
        }
        if (std::strncmp(argv[i], "--batch=", 8) == 0) {
            const auto batch = ParseBatch(argv[i] + 8);
            if (!batch) {
                std::fprintf(
                    stderr,
                    "varnok-benchmarks: --batch wants Usual|FramesAtEnd:SECONDS:BYTES:PEAK_KIB\n");
                return 2;
            }
            batches.push_back(*batch);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;

    QApplication app(argc, argv);
    App::Program::SetUp(); // the windows benchmarked are set up as the program's
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    Bench::LogCache logs;
    Bench::RegisterDecoderBenchmarks(logs);
    Bench::RegisterEditBenchmarks(logs);
    Bench::RegisterMarkBenchmarks(logs);
    Bench::SummaryReporter reporter(std::move(batches), std::move(windows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
