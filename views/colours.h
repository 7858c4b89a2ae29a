// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed colours for single controls.
#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <utility>

class QWidget;

namespace Views {

// Sets these roles of widget's palette and leaves the others to the desktop's theme.
void SetColours(QWidget *widget,
                std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours);

} // namespace Views
