// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder over whole beacon logs, and the floor it is measured against: finding the line ends.
#include "bench/benchmarks.h"
#include "telemetry/decoder.h"

#include <benchmark/benchmark.h>

namespace Bench {

namespace {

void SetBytes(benchmark::State &state, const QString &log)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * LogBytes(log));
    state.counters["bytes"] = static_cast<double>(LogBytes(log));
}

// The least any decoder has to do: find every line end with Qt's vectorised search.
void LineEnds(benchmark::State &state, const QString &log)
{
    const QStringView text(log);
    for (auto _ : state) {
        qsizetype lines = 0;
        for (qsizetype from = 0; (from = text.indexOf(u'\n', from)) >= 0; ++from)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state, log);
}

// Every frame of the text, as the batch decoder finds them: scanner and values, no store.
void FullText(benchmark::State &state, const QString &log)
{
    std::array<double, Telemetry::ChannelCount> values{};
    for (auto _ : state) {
        std::int64_t frames = 0;
        const auto onFrame = [&](QStringView cleaned) {
            Telemetry::DecodeValues(cleaned, values);
            ++frames;
            return true;
        };
        Telemetry::FrameScanner scanner;
        scanner.Feed(log, onFrame);
        scanner.Finish(onFrame);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(values);
    }
    SetBytes(state, log);
}

// The window's decoder: it fills the 100 slots of the store and stops there, so on a usual log it
// reads only the start; with the frames at the end it has to read everything.
void Window(benchmark::State &state, const QString &log)
{
    Telemetry::FrameStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(Telemetry::DecodeFrames(log, store));
    SetBytes(state, log);
}

} // namespace

void RegisterDecoderBenchmarks(LogCache &logs)
{
    using Body = void (*)(benchmark::State &, const QString &);
    const std::pair<const char *, Body> bodies[] = {
        {"LineEnds", LineEnds}, {"FullText", FullText}, {"Window", Window}};
    const std::pair<const char *, LogKind> kinds[] = {{"Usual", LogKind::Usual},
                                                      {"FramesAtEnd", LogKind::FramesAtEnd}};
    for (const auto &[kindName, kind] : kinds) {
        for (const auto &[bodyName, body] : bodies) {
            for (const int lines : DecoderSizes) {
                const std::string name =
                    std::string(bodyName) + '/' + kindName + '/' + std::to_string(lines);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [&logs, body = body, kind = kind, lines](benchmark::State &state) {
                        body(state, logs.Log(lines, kind));
                    })
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(0.2)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
}

} // namespace Bench
