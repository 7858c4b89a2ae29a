// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-bench: runs the benchmarks, then prints one summary table with the ratios that matter.
//   --batch=SECONDS:BYTES:PEAK_KIB  adds the batch decoder's whole-process figures to the table
// Every option of Google Benchmark works as usual (--benchmark_filter=Edit, ...).
#include "bench/benchmarks.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace {

struct Result
{
    double seconds = 0; // per iteration; the median when the benchmark was repeated
    benchmark::UserCounters counters;
};

struct BatchFigures
{
    double seconds = 0;
    double bytes = 0;
    double peakKiB = 0;
};

std::optional<BatchFigures> ParseBatch(const char *text)
{
    BatchFigures figures;
    if (std::sscanf(text, "%lf:%lf:%lf", &figures.seconds, &figures.bytes, &figures.peakKiB) != 3)
        return std::nullopt;
    return figures;
}

// Shows every run as usual and keeps the figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    explicit SummaryReporter(std::optional<BatchFigures> batch)
        : ConsoleReporter(OO_Tabular), batch_(batch)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            Result &result = results_[run.run_name.function_name];
            result.seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            result.counters = run.counters;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        PrintDecoder();
        PrintEdits();
        PrintBatch();
    }

private:
    const Result *Find(const std::string &name) const
    {
        const auto found = results_.find(name);
        return found == results_.end() ? nullptr : &found->second;
    }

    static double Megabytes(const Result &result)
    {
        const auto bytes = result.counters.find("bytes");
        return bytes == result.counters.end() ? 0.0 : bytes->second.value / 1e6;
    }

    // A figure, or "-" when its benchmark did not run (filtered out) and the value is NaN.
    static std::string Figure(const char *format, double value)
    {
        if (std::isnan(value))
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    void PrintDecoder() const
    {
        std::printf("\nDecoder over a whole log (median of 5; ratio = time / line-end floor)\n");
        std::printf("%-12s %9s %7s | %9s | %10s %8s %6s | %10s %6s\n", "log", "lines", "MB",
                    "floor ms", "full ms", "MB/s", "ratio", "window ms", "ratio");
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        for (const char *kind : {"Usual", "FramesAtEnd"}) {
            for (const int lines : Bench::DecoderSizes) {
                const std::string suffix = std::string(kind) + '/' + std::to_string(lines);
                const Result *floor = Find("LineEnds/" + suffix);
                const Result *full = Find("FullText/" + suffix);
                const Result *window = Find("Window/" + suffix);
                const Result *any = floor ? floor : full ? full : window;
                if (!any)
                    continue;
                const double megabytes = Megabytes(*any);
                const auto ms = [](const Result *r) { return r ? r->seconds * 1e3 : none; };
                const auto ratio = [floor](const Result *r) {
                    return r && floor ? r->seconds / floor->seconds : none;
                };
                const double rate = full ? megabytes / full->seconds : none;
                std::printf("%-12s %9d %7.2f | %9s | %10s %8s %6s | %10s %6s\n", kind, lines,
                            megabytes, Figure("%.3f", ms(floor)).c_str(),
                            Figure("%.3f", ms(full)).c_str(), Figure("%.0f", rate).c_str(),
                            Figure("%.2f", ratio(full)).c_str(), Figure("%.3f", ms(window)).c_str(),
                            Figure("%.2f", ratio(window)).c_str());
            }
        }
    }

    void PrintEdits() const
    {
        std::printf(
            "\nOne-character edit of Text8 in the shown main window (median of 41 edits)\n");
        std::printf("%-12s %9s %7s | %11s %9s | %14s\n", "log", "lines", "MB", "handled ms",
                    "shown ms", "us/1000 lines");
        for (const char *kind : {"Usual", "FramesAtEnd"}) {
            for (const int lines : Bench::EditSizes) {
                const Result *edit =
                    Find(std::string("Edit/") + kind + '/' + std::to_string(lines));
                if (!edit)
                    continue;
                std::printf("%-12s %9d %7.2f | %11.2f %9.2f | %14.1f\n", kind, lines,
                            Megabytes(*edit), edit->seconds * 1e3,
                            edit->counters.at("shown_ms").value,
                            edit->seconds * 1e6 / (lines / 1000.0));
            }
        }
    }

    void PrintBatch() const
    {
        if (!batch_)
            return;
        const double megabytes = batch_->bytes / 1e6;
        std::printf("\nBatch decoder varnok-decode, whole process, output to /dev/null\n");
        std::printf("%9s | %9s %8s | %12s | %s\n", "MB", "seconds", "MB/s", "peak RSS MB",
                    "time per byte / window decoder's (frames at end, 1,000,000 lines)");
        const Result *window = Find("Window/FramesAtEnd/1000000");
        std::string perByte = "-";
        if (window) {
            const double windowPerByte = window->seconds / Megabytes(*window);
            perByte = std::to_string(batch_->seconds / megabytes / windowPerByte);
        }
        std::printf("%9.1f | %9.3f %8.0f | %12.1f | %s\n", megabytes, batch_->seconds,
                    megabytes / batch_->seconds, batch_->peakKiB * 1024 / 1e6, perByte.c_str());
    }

    std::optional<BatchFigures> batch_;
    std::map<std::string, Result> results_;
};

} // namespace

int main(int argc, char *argv[])
{
    // The edits need a real main window; without a display it paints off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::optional<BatchFigures> batch;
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
    SummaryReporter reporter(batch);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
