// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pictures.h"

#include <QDir>
#include <QString>

namespace App::Pictures {

QIcon AppIcon()
{
    // Every size the icon was drawn in; the icon engine picks the nearest for each use.
    QIcon icon;
    const QDir artwork(QStringLiteral(":/artwork"));
    for (const QString &name : artwork.entryList({QStringLiteral("varnok-*.png")}, QDir::Files))
        icon.addFile(artwork.filePath(name));
    return icon;
}

QPixmap AboutPicture()
{
    return QPixmap(QStringLiteral(":/artwork/about.png"));
}

} // namespace App::Pictures
