// SPDX-License-Identifier: GPL-3.0-or-later
// The one table that bench/run shows: every figure and the ratios the goals are stated in.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace Bench {

// The batch decoder as a whole process, measured outside (time, peak memory) by bench/run.
struct BatchFigures
{
    std::string Kind; // the log it read: "Usual" or "FramesAtEnd"
    double Seconds = 0;
    double Bytes = 0;
    double PeakKiB = 0;
};

// The program in a shown window on an X server, measured from outside by varnok-keybench: per
// key, the median over several program starts and the least and most of them.
struct WindowFigures
{
    std::string Kind; // "Usual", "FramesAtEnd", or "Paste" for a large paste of a usual log
    int Lines = 0;    // 0 for the large paste
    double Bytes = 0;
    double KeyMs = 0;
    double KeyMinMs = 0;
    double KeyMaxMs = 0;
    double CpuMs = 0; // main-thread CPU time per key
    double PasteMs = 0;
    double PeakKiB = 0; // of the program, up to the end of the paste
    int Runs = 0;
};

// Shows every run as Google Benchmark does, keeps the figures, and prints the table at the end.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter(std::vector<BatchFigures> batches, std::vector<WindowFigures> windows);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Result
    {
        double Seconds = 0; // per iteration; the median when the benchmark was repeated
        double Bytes = 0;   // of the log it read
        double ShownSeconds = 0;
        double CpuSeconds = 0; // CPU time of the main thread, where measured
    };

    const Result *Find(const std::string &name) const;
    void PrintDecoder(const char *kind) const;
    void PrintEdits(const char *kind) const;
    void PrintMarks(const char *kind) const;
    void PrintBatch() const;
    void PrintWindow(const WindowFigures &window) const;
    void PrintPaste() const;

    std::vector<BatchFigures> batches_;
    std::vector<WindowFigures> windows_;
    std::map<std::string, Result> results_;
};

} // namespace Bench
