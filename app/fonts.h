// SPDX-License-Identifier: GPL-3.0-or-later
// The faces the windows were designed with, mapped to the nearest ones installed here.
#pragma once

#include <QFont>
#include <QStringList>

namespace App::Fonts {

// Maps "MS Sans Serif" and "Courier New" to metric-compatible faces where they are missing.
void InstallSubstitutes();

QFont Sans(double pointSize, bool bold = false);
QFont Mono(double pointSize);

// A font of the same height in which each of texts takes no more than room pixels: font itself
// when they fit, else the first narrow face that fits, else the narrowest face condensed until
// they do. Controls of fixed size thus show their widest text whole in whatever face the
// desktop falls back to.
QFont Fitting(const QFont &font, const QStringList &texts, int room);

} // namespace App::Fonts
