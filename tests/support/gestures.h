// SPDX-License-Identifier: GPL-3.0-or-later
// What an operator's mouse does to a text box, as events, for tests that cannot drag for real.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPoint>

namespace TestSupport {

// A drag that enters the box, moves to a place and drops its data there.
inline void Drop(QPlainTextEdit &box, const QMimeData &data, const QPoint &at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
}

} // namespace TestSupport
