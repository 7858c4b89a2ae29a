// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the paint events of the widgets it is installed on, to see what an edit repaints.
#pragma once

#include <QEvent>
#include <QObject>

namespace TestSupport {

class PaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace TestSupport
