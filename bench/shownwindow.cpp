// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/shownwindow.h"

#include <QPlainTextEdit>
#include <QTest>

namespace Bench {

// Shows the window first; Text8 is looked up only once it is exposed, otherwise stays null.
ShownWindow::ShownWindow()
{
    window_.show();
    if (QTest::qWaitForWindowExposed(&window_))
        text8_ = window_.findChild<QPlainTextEdit *>(QStringLiteral("Text8"));
}

} // namespace Bench
