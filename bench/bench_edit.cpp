// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's view: one character typed into or deleted from the input box of the real main
// window, up to the end of its change handling (decode, value panel, chart).
#include "bench/benchmarks.h"
#include "bench/median.h"
#include "bench/shownwindow.h"
#include "tests/support/paintcounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace Bench {

namespace {

// Odd, so that the median is one of the edits.
constexpr int EditCount = 41;

void Edit(benchmark::State &state, const QString &log)
{
    const ShownWindow window;
    QPlainTextEdit *box = window.Text8();
    if (!box) {
        state.SkipWithError("the main window was not shown");
        return;
    }
    box->setFocus();
    box->setPlainText(log);
    box->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    const int characters = box->document()->characterCount();
    TestSupport::PaintCounter boxPaints; // "shown" includes a repaint of the box
    box->viewport()->installEventFilter(&boxPaints);

    std::vector<double> handled; // seconds from the key press to the end of its handling
    std::vector<double> shown;   // ... and on until the window has painted the result
    for (auto _ : state) {
        for (int i = 0; i < EditCount; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Type a character at the end of the last line, then take it back.
            if (i % 2 == 0)
                QTest::keyClick(box, Qt::Key_X);
            else
                QTest::keyClick(box, Qt::Key_Backspace);
            handled.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
            QCoreApplication::processEvents();
            shown.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        }
        state.SetIterationTime(Median(handled));
    }
    QTest::keyClick(box, Qt::Key_Backspace); // the odd one out
    if (box->document()->characterCount() != characters)
        state.SkipWithError("the edits did not cancel out");
    state.counters["shown_ms"] = Median(shown) * 1e3;
    state.counters["frames"] = window.Frames().FrameCount();
    state.counters["box_paints"] = static_cast<double>(boxPaints.Paints) / EditCount;
    state.SetBytesProcessed(LogBytes(log));
    state.counters["bytes"] = static_cast<double>(LogBytes(log));
}

} // namespace

void RegisterEditBenchmarks(LogCache &logs)
{
    const std::pair<const char *, LogKind> kinds[] = {{"Usual", LogKind::Usual},
                                                      {"FramesAtEnd", LogKind::FramesAtEnd}};
    for (const auto &[kindName, kind] : kinds) {
        for (const int lines : EditSizes) {
            const std::string name = std::string("Edit/") + kindName + '/' + std::to_string(lines);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&logs, kind = kind, lines](benchmark::State &state) {
                                             Edit(state, logs.Log(lines, kind));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
        }
    }
}

} // namespace Bench
