// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks of the program, registered by name: <what>/<log kind>/<lines>.
#pragma once

#include "bench/beaconlog.h"

namespace Bench {

inline constexpr int DecoderSizes[] = {1000, 10000, 100000, 1000000};
inline constexpr int EditSizes[] = {1000, 10000, 100000, 1000000};
inline constexpr int PasteLines = 100000;

// LineEnds/..., FullText/..., Window/... for both log kinds.
void RegisterDecoderBenchmarks(LogCache &logs);
// Edit/...: needs a QApplication.
void RegisterEditBenchmarks(LogCache &logs);
// Paste/..., PasteUnmarked/...: needs a QApplication.
void RegisterMarkBenchmarks(LogCache &logs);

} // namespace Bench
