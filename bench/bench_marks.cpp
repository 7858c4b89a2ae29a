// SPDX-License-Identifier: GPL-3.0-or-later
// What marking the lines of the input box costs, in the real main window: a whole log pasted
// into the empty box, and one character typed at the end of it and taken back. Each runs with
// the marks and with the box's marker taken off, so that both stand side by side. And the tip
// of the last line, which counts the frames of every line before it.
#include "bench/benchmarks.h"
#include "bench/median.h"
#include "bench/shownwindow.h"
#include "views/linemarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <vector>

namespace Bench {

namespace {

// Odd, so that the median is one of the runs.
constexpr int PasteCount = 5;
constexpr int TypeCount = 41;

// CPU time of this thread: other programs running on a shared machine hardly change it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum class Action { Paste, Type };

void Run(benchmark::State &state, const QString &log, Action action, bool marked)
{
    const ShownWindow window;
    QPlainTextEdit *box = window.Text8();
    if (!box) {
        state.SkipWithError("the main window was not shown");
        return;
    }
    if (!marked) {
        // The window as it was before its lines were marked.
        for (auto *marker : box->document()->findChildren<QSyntaxHighlighter *>())
            marker->setDocument(nullptr);
    }
    box->setFocus();

    std::function<void(int)> prepare = [box](int) {
        box->clear();
        QCoreApplication::processEvents();
    };
    std::function<void(int)> act = [box, &log](int) {
        box->insertPlainText(log); // what a paste into the empty box does
    };
    int count = PasteCount;
    if (action == Action::Type) {
        box->setPlainText(log);
        box->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        prepare = [](int) {};
        // A character at the end of the last line, then taken back.
        act = [box](int i) { QTest::keyClick(box, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace); };
        count = TypeCount;
    }

    std::vector<double> handled; // seconds from the action to the end of its handling
    std::vector<double> shown;   // ... and on until the window has painted the result
    std::vector<double> cpu;     // the handling's CPU time
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            prepare(i);
            QElapsedTimer timer;
            const double cpuStart = ThreadSeconds();
            timer.start();
            act(i);
            handled.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
            cpu.push_back(ThreadSeconds() - cpuStart);
            QCoreApplication::processEvents();
            shown.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        }
        state.SetIterationTime(Median(handled));
    }
    state.counters["shown_ms"] = Median(shown) * 1e3;
    state.counters["cpu_ms"] = Median(cpu) * 1e3;
    state.counters["frames"] = window.Frames().FrameCount();
    state.SetBytesProcessed(LogBytes(log));
    state.counters["bytes"] = static_cast<double>(LogBytes(log));
}

void Tip(benchmark::State &state, const QString &log)
{
    const ShownWindow window;
    QPlainTextEdit *box = window.Text8();
    if (!box) {
        state.SkipWithError("the main window was not shown");
        return;
    }
    auto *marks = box->document()->findChild<Views::LineMarks *>();
    box->setPlainText(log);
    box->moveCursor(QTextCursor::End);
    box->moveCursor(QTextCursor::PreviousBlock); // the log ends with a line end
    QCoreApplication::processEvents();
    const QPoint lastLine = box->cursorRect().center() + QPoint(20, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(marks->ToolTipAt(lastLine));
    if (marks->ToolTipAt(lastLine).isEmpty())
        state.SkipWithError("the last line has no tip");
    state.counters["bytes"] = static_cast<double>(LogBytes(log));
}

} // namespace

void RegisterMarkBenchmarks(LogCache &logs)
{
    const std::pair<const char *, LogKind> kinds[] = {{"Usual", LogKind::Usual},
                                                      {"FramesAtEnd", LogKind::FramesAtEnd}};
    const std::pair<const char *, Action> actions[] = {{"Paste", Action::Paste},
                                                       {"Type", Action::Type}};
    for (const auto &[actionName, action] : actions) {
        for (const auto &[kindName, kind] : kinds) {
            for (const bool marked : {true, false}) {
                const std::string name = std::string(actionName) + (marked ? "/" : "Unmarked/") +
                                         kindName + '/' + std::to_string(PasteLines);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [&logs, kind = kind, action = action, marked](benchmark::State &state) {
                        Run(state, logs.Log(PasteLines, kind), action, marked);
                    })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->UseManualTime();
            }
        }
    }
    const std::string tip = "Tip/FramesAtEnd/" + std::to_string(PasteLines);
    benchmark::RegisterBenchmark(tip.c_str(),
                                 [&logs](benchmark::State &state) {
                                     Tip(state, logs.Log(PasteLines, LogKind::FramesAtEnd));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace Bench
