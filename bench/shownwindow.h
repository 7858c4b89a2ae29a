// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window as the benchmarks of its edits use it: shown, with a frame store of its own.
#pragma once

#include "app/form1.h"
#include "telemetry/framestore.h"

class QPlainTextEdit;

namespace Bench {

class ShownWindow
{
public:
    ShownWindow();

    // The input box; null when the window could not be shown.
    QPlainTextEdit *Text8() const { return text8_; }
    const Telemetry::FrameStore &Frames() const { return frames_; }

private:
    Telemetry::FrameStore frames_;
    App::Form1 window_{frames_};
    QPlainTextEdit *text8_ = nullptr;
};

} // namespace Bench
