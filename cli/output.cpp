// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Cli {

bool Output::Open(const QString &path)
{
    // Unbuffered: every block goes to the system at once, so a failure shows where it happened.
    constexpr QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // Standard output is wrapped, not opened: DontCloseHandle leaves its descriptor open when the
    // QFile goes away.
    if (path == QLatin1String("-")) {
        file_ = std::make_unique<QFile>();
        return file_->open(STDOUT_FILENO, Mode, QFileDevice::DontCloseHandle);
    }
    const QFileInfo info(path);
    // A directory is refused with the system's own EISDIR text, kept in error_ because no file
    // object exists yet to report it.
    if (info.isDir()) {
        error_ = QString::fromLocal8Bit(std::strerror(EISDIR));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        file_ = std::make_unique<QFile>(path);
        return file_->open(Mode);
    }
    saveFile_ = std::make_unique<QSaveFile>(path);
    return saveFile_->open(QIODevice::WriteOnly);
}

QIODevice &Output::Device()
{
    // Call only after Open has succeeded: after the directory refusal neither pointer is set.
    if (saveFile_)
        return *saveFile_;
    return *file_;
}

bool Output::Commit()
{
    if (saveFile_)
        return saveFile_->commit();
    // For standard output or a device, success means that the final flush went through and that no
    // earlier write left an error on the device.
    return file_->flush() && file_->error() == QFileDevice::NoError;
}

QString Output::ErrorString() const
{
    if (!error_.isEmpty())
        return error_;
    if (saveFile_)
        return saveFile_->errorString();
    return file_->errorString();
}

} // namespace Cli
