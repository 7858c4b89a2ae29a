// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/colours.h"

#include <QWidget>

namespace Views {

// A role listed twice ends with the colour given last, because the pairs are applied in order.
void SetColours(QWidget *widget,
                std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours)
{
    // Starts from the widget's current palette, then sets the whole copy back with setPalette.
    QPalette palette = widget->palette();
    for (const auto &[role, colour] : colours)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace Views
