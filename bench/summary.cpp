// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/summary.h"

#include "bench/benchmarks.h"

#include <cstdio>

namespace Bench {

namespace {

// Any kind other than "FramesAtEnd", "Usual" included, is labelled "usual".
const char *LogName(const char *kind)
{
    return std::string(kind) == "FramesAtEnd" ? "frames at end" : "usual";
}

// Groups digits by threes from the right: "1000000" gets a comma at 4, then at 1, giving
// "1,000,000"; three digits or fewer stay as they are.
std::string Lines(int lines)
{
    std::string text = std::to_string(lines);
    for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
        text.insert(static_cast<std::size_t>(at), ",");
    return text;
}

// Bytes become MB, seconds become ms, and MB/s is bytes / 1e6 / seconds; the ratio column is set
// off by two spaces only when a ratio is given.
void PrintRow(const char *what, const char *kind, const std::string &lines, double bytes,
              double seconds, const std::string &ratio)
{
    std::printf("%-30s %-13s %9s %7.2f %10.3f %7.0f%s%s\n", what, LogName(kind), lines.c_str(),
                bytes / 1e6, seconds * 1e3, bytes / 1e6 / seconds, ratio.empty() ? "" : "  ",
                ratio.c_str());
}

// For example 3.5 against "floor" gives " 3.50 x floor"; snprintf cuts longer text to fit the
// 96-byte buffer.
std::string Ratio(double value, const char *against)
{
    char text[96];
    std::snprintf(text, sizeof text, "%5.2f x %s", value, against);
    return text;
}

} // namespace

// Tabular console output; the batch and window figures are measured outside and arrive here ready,
// only the benchmark runs are collected.
SummaryReporter::SummaryReporter(std::vector<BatchFigures> batches,
                                 std::vector<WindowFigures> windows)
    : ConsoleReporter(OO_Tabular), batches_(std::move(batches)), windows_(std::move(windows))
{
}

void SummaryReporter::ReportRuns(const std::vector<Run> &runs)
{
    // Google Benchmark's own lines still print first; the figures are only kept on the side.
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // A failed run leaves no figure, so its rows are left out of the table.
        if (run.error_occurred)
            continue;
        // Of the aggregates only the median is kept; plain runs pass too, and under one name a
        // later run overwrites an earlier one.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        Result &result = results_[run.run_name.function_name];
        // The multiplier is units per second, so 2500 in milliseconds becomes 2.5 s per iteration.
        result.Seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // A counter the benchmark did not set reads as 0.
        const auto counter = [&run](const char *name) {
            const auto found = run.counters.find(name);
            return found == run.counters.end() ? 0.0 : found->second.value;
        };
        result.Bytes = counter("bytes");
        // These counters are kept in milliseconds; dividing by 1e3 puts them in seconds like
        // Seconds.
        result.ShownSeconds = counter("shown_ms") / 1e3;
        result.CpuSeconds = counter("cpu_ms") / 1e3;
    }
}

// Null when no run of that name was reported, so each printer skips that row.
const SummaryReporter::Result *SummaryReporter::Find(const std::string &name) const
{
    const auto found = results_.find(name);
    return found == results_.end() ? nullptr : &found->second;
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Header widths match the format in PrintRow so the columns line up.
    std::printf("\n%-30s %-13s %9s %7s %10s %7s  %s\n", "measure", "log", "lines", "MB", "time ms",
                "MB/s", "ratio");
    // Each section prints both kinds of log before the next section begins.
    for (const char *kind : {"Usual", "FramesAtEnd"})
        PrintDecoder(kind);
    for (const char *kind : {"Usual", "FramesAtEnd"})
        PrintEdits(kind);
    for (const char *kind : {"Usual", "FramesAtEnd"})
        PrintMarks(kind);
    PrintPaste();
    PrintBatch();
    std::printf(
        "\nfloor: QStringView::indexOf(u'\\n') from line to line. every frame: scanner and values "
        "over the whole\ntext, as the batch decoder does. window: the main window's decoder, which "
        "stops once its 100\nslots are full. Decoder figures: median of 5 runs. Edits: median of "
        "41; handled: key press to the\nend of the change handling; painted: until the window has "
        "painted it (offscreen platform).\nReal window: the program itself, shown on Xvfb "
        "(xcb), its log pasted with Ctrl+V; each key\nsent through XTEST and timed until the "
        "window has drawn its answer and answers a _NET_WM_PING\nagain; median over the runs "
        "(program starts) of each run's median key, with the least and most\nof them, and the "
        "main thread's CPU time per key.\nMarks: a whole log pasted into the empty box (median "
        "of 5) and a character typed at its end (median of 41),\nwith the lines marked and with "
        "the marker taken off. CPU: the main thread's CPU time,\nwhich other programs on a shared "
        "machine hardly change. Tip: the verdict of the last line, numbered\nby counting the "
        "frames of every line before it (median of 5).\n");
}

void SummaryReporter::PrintDecoder(const char *kind) const
{
    // Names look like "LineEnds/Usual/1000"; the floor, every-frame and window rows of one size
    // print together.
    for (const int lines : DecoderSizes) {
        const std::string suffix = std::string(kind) + '/' + std::to_string(lines);
        const Result *floor = Find("LineEnds/" + suffix);
        // Without a floor run the ratio stays empty instead of dividing by a missing time.
        const auto versusFloor = [floor](const Result &result) {
            return floor ? Ratio(result.Seconds / floor->Seconds, "floor") : std::string();
        };
        if (floor)
            PrintRow("line ends only (floor)", kind, Lines(lines), floor->Bytes, floor->Seconds,
                     "");
        if (const Result *full = Find("FullText/" + suffix))
            PrintRow("decoder, every frame", kind, Lines(lines), full->Bytes, full->Seconds,
                     versusFloor(*full));
        if (const Result *window = Find("Window/" + suffix))
            PrintRow("decoder, window (100 frames)", kind, Lines(lines), window->Bytes,
                     window->Seconds, versusFloor(*window));
    }
}

void SummaryReporter::PrintEdits(const char *kind) const
{
    // Each size is compared with the last size before it that did run, so a missing size is
    // skipped over.
    const Result *previous = nullptr;
    int previousLines = 0;
    for (const int lines : EditSizes) {
        const Result *edit = Find(std::string("Edit/") + kind + '/' + std::to_string(lines));
        if (!edit)
            continue;
        std::string growth;
        if (previous) {
            char against[48];
            std::snprintf(against, sizeof against, "the edit at %s lines",
                          Lines(previousLines).c_str());
            growth = Ratio(edit->Seconds / previous->Seconds, against);
        }
        PrintRow("edit of Text8, handled", kind, Lines(lines), edit->Bytes, edit->Seconds, growth);
        // Same edit, timed until painted; no ratio is given for it.
        PrintRow("edit of Text8, painted", kind, Lines(lines), edit->Bytes, edit->ShownSeconds, "");
        previous = edit;
        previousLines = lines;
    }
    // Real-window rows of this kind follow the in-process edits; "Paste" figures never match a
    // kind here and are printed by PrintPaste.
    for (const WindowFigures &window : windows_) {
        if (window.Kind == kind)
            PrintWindow(window);
    }
}

void SummaryReporter::PrintWindow(const WindowFigures &window) const
{
    char spread[96];
    // The least and most of the runs' medians, and the main thread's CPU time per key.
    std::snprintf(spread, sizeof spread, "runs %.2f-%.2f, CPU %.2f ms", window.KeyMinMs,
                  window.KeyMaxMs, window.CpuMs);
    const bool afterPaste = window.Kind == "Paste";
    PrintRow(afterPaste ? "key after it, real window" : "key in the real window",
             window.Kind.c_str(), afterPaste ? "-" : Lines(window.Lines), window.Bytes,
             window.KeyMs / 1e3, spread);
}

void SummaryReporter::PrintPaste() const
{
    for (const WindowFigures &window : windows_) {
        if (window.Kind != "Paste")
            continue;
        char peak[96];
        // PeakKiB * 1024 is bytes: 204800 KiB gives 209.7 MB, and over a 50 MB text 4.2 x the
        // text.
        std::snprintf(peak, sizeof peak, "peak RSS %.0f MB, %.1f x the text",
                      window.PeakKiB * 1024 / 1e6, window.PeakKiB * 1024 / window.Bytes);
        PrintRow("paste in the real window", "Usual", "-", window.Bytes, window.PasteMs / 1e3,
                 peak);
        // The key typed after the paste follows its paste row.
        PrintWindow(window);
    }
}

void SummaryReporter::PrintMarks(const char *kind) const
{
    // Marks are measured at the single size PasteLines only.
    const std::string suffix = std::string(kind) + '/' + std::to_string(PasteLines);
    const std::pair<const char *, const char *> actions[] = {{"Paste", "paste"},
                                                             {"Type", "typed key"}};
    for (const auto &[action, what] : actions) {
        const Result *marked = Find(std::string(action) + '/' + suffix);
        const Result *unmarked = Find(std::string(action) + "Unmarked/" + suffix);
        // Both runs are needed, since every marked row is given as a ratio to the unmarked one.
        if (!marked || !unmarked)
            continue;
        const std::string name = what;
        const bool typed = std::string(action) == "Type";
        PrintRow((name + " into Text8, marked").c_str(), kind, Lines(PasteLines), marked->Bytes,
                 marked->Seconds, Ratio(marked->Seconds / unmarked->Seconds, "unmarked"));
        PrintRow((name + " into Text8, unmarked").c_str(), kind, Lines(PasteLines), unmarked->Bytes,
                 unmarked->Seconds, "");
        // The CPU ratio of a paste is labelled with "(budget 2)", that of a typed key without it.
        PrintRow((name + ", marked, CPU").c_str(), kind, Lines(PasteLines), marked->Bytes,
                 marked->CpuSeconds,
                 Ratio(marked->CpuSeconds / unmarked->CpuSeconds,
                       typed ? "unmarked" : "unmarked (budget 2)"));
        PrintRow((name + ", unmarked, CPU").c_str(), kind, Lines(PasteLines), unmarked->Bytes,
                 unmarked->CpuSeconds, "");
        // A typed character, marking included, against one screen frame; the tip below too.
        if (typed) {
            // Against 16 ms: a character painted in 8 ms shows as 0.50 x the frame.
            PrintRow((name + ", marked, painted").c_str(), kind, Lines(PasteLines), marked->Bytes,
                     marked->ShownSeconds, Ratio(marked->ShownSeconds / 0.016, "the 16 ms frame"));
        }
    }
    // The tip row is printed whether or not the paste and type runs were found.
    if (const Result *tip = Find("Tip/" + suffix)) {
        PrintRow("tip over the last line", kind, Lines(PasteLines), tip->Bytes, tip->Seconds,
                 Ratio(tip->Seconds / 0.016, "the 16 ms frame"));
    }
}

void SummaryReporter::PrintBatch() const
{
    for (const BatchFigures &batch : batches_) {
        char peak[48];
        // PeakKiB * 1024 / 1e6 gives MB with one decimal.
        std::snprintf(peak, sizeof peak, "peak RSS %.1f MB", batch.PeakKiB * 1024 / 1e6);
        PrintRow("batch varnok-decode, process", batch.Kind.c_str(), "-", batch.Bytes,
                 batch.Seconds, peak);
        // Time per byte lets the whole process be set against a benchmark of another size: 2 s
        // over 100 MB is 20 ns per byte, against a decoder at 10 ns per byte it prints 2.00 x.
        const double perByte = batch.Seconds / batch.Bytes;
        const auto compare = [this, perByte](const std::string &name, const char *against) {
            if (const Result *result = Find(name)) {
                // An empty first column puts the ratio under the batch row it belongs to.
                std::printf("%-30s %s\n", "",
                            Ratio(perByte / (result->Seconds / result->Bytes), against).c_str());
            }
        };
        // Like against like: the same kind of log, so that both decode the same share of frames.
        if (batch.Kind == "FramesAtEnd") {
            // These names are fixed sizes; when that benchmark did not run, the line is simply
            // left out.
            compare("Window/FramesAtEnd/1000000",
                    "time per byte of the window decoder (frames at end, 1,000,000)");
            compare("Edit/FramesAtEnd/100000", "time per byte of an edit (frames at end, 100,000)");
        } else {
            compare("FullText/Usual/1000000",
                    "time per byte of the decoder, every frame (usual, 1,000,000)");
        }
    }
}

} // namespace Bench
