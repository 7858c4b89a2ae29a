// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own artwork, compiled in as resources (drawn by app/artwork at build time).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace App::Pictures {

// The application icon, at every size it was drawn in.
QIcon AppIcon();

// The picture of the About box, 300 x 264 pixels.
QPixmap AboutPicture();

} // namespace App::Pictures
