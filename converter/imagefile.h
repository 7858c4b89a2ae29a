// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a picture so that its name holds either the old file or the whole new one, never a
// part of it, and never anything but the name itself is touched.
#pragma once

#include <QImage>
#include <QString>

namespace Converter {

struct WriteResult
{
    bool Ok = false;
    QString Error; // why not, for a message; empty when ok
};

// Writes image in format (for example "BMP" or "PNG") to a new file in the folder of path and
// renames it over path once it is completely on disk. A regular file or a symbolic link at path
// is replaced (the link itself, not what it points to); a read-only file, a directory, a pipe or
// a device there is left alone and the write fails, as does a path holding a NUL character.
// After a failure nothing new stays behind.
WriteResult WriteImageFile(const QImage &image, const QString &path, const char *format);

} // namespace Converter
