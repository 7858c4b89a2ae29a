// SPDX-License-Identifier: GPL-3.0-or-later
// The faces the windows were designed with, mapped to the nearest ones installed here.
#pragma once

#include <QFont>

namespace Fonts {

// Maps "MS Sans Serif" and "Courier New" to metric-compatible faces where they are missing.
void InstallSubstitutes();

QFont Sans(double pointSize, bool bold = false);
QFont Mono(double pointSize);

} // namespace Fonts
