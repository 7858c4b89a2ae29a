// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/imagefile.h"

#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Converter {

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder the name stands in, as written: a relative name stands in the working directory.
QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// What stands at the name may be replaced: nothing, a symbolic link, or a regular file that the
// user may write. Only regular files are opened, and without blocking, so that a pipe put there
// can never hold the program up.
WriteResult CheckTarget(const QByteArray &name)
{
    struct stat status;
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return {true, {}};
        return {false, SystemError(errno)};
    }
    if (S_ISLNK(status.st_mode))
        return {true, {}};
    if (!S_ISREG(status.st_mode))
        return {false, QStringLiteral("it is not a regular file")};
    // A file the user has made read-only is kept, as writing into it directly would have kept it.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) // replaced by a link meanwhile: the rename replaces that link
            return {true, {}};
        return {false, SystemError(errno)};
    }
    ::close(fd);
    return {true, {}};
}

// A new file of a name nobody else uses, created with the permissions an ordinary new file gets.
int CreateTemporary(const QString &folder, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            folder + QStringLiteral("/.varnok-%1.part")
                         .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

WriteResult WriteImageFile(const QImage &image, const QString &path, const char *format)
{
    // The system cuts a name at a NUL character: what would be written is another file.
    if (path.isEmpty() || path.contains(QChar(0)))
        return {false, QStringLiteral("the name is empty or holds a NUL character")};
    const QByteArray name = QFile::encodeName(path);
    if (const WriteResult target = CheckTarget(name); !target.Ok)
        return target;

    QByteArray temporary;
    const int fd = CreateTemporary(FolderOf(path), temporary);
    if (fd < 0)
        return {false, SystemError(errno)};

    QString error;
    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            error = file.errorString();
        } else {
            QImageWriter writer(&file, format);
            const bool written = writer.write(image);
            const bool flushed = file.flush();
            // A write that failed halfway (a full disk) shows in the file's error state, which
            // the image writer does not always pass on; close() would clear it.
            if (file.error() != QFileDevice::NoError || !flushed)
                error = file.errorString();
            else if (!written)
                error = writer.errorString();
            // On disk before the name changes: a crash must not leave an empty file in place of
            // the old one.
            else if (::fsync(file.handle()) != 0)
                error = SystemError(errno);
            file.close();
        }
    }
    // rename() replaces the name itself: a link standing there is replaced, never followed.
    if (error.isEmpty() && ::rename(temporary.constData(), name.constData()) != 0)
        error = SystemError(errno);
    if (!error.isEmpty()) {
        ::unlink(temporary.constData());
        return {false, error};
    }
    return {true, {}};
}

} // namespace Converter
