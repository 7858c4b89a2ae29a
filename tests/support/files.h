// SPDX-License-Identifier: GPL-3.0-or-later
// Files as the tests set them up and read them back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/fsuid.h>
#include <unistd.h>

namespace TestSupport {

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Root reads and writes every file. For as long as this lives, or until End(), this process's
// file access is checked as for the ordinary user nobody instead; for an ordinary user it does
// nothing.
class FileAccessAsNobody
{
public:
    FileAccessAsNobody() : root_(::geteuid() == 0)
    {
        if (root_)
            ::setfsuid(65534);
    }
    ~FileAccessAsNobody() { End(); }
    FileAccessAsNobody(const FileAccessAsNobody &) = delete;
    FileAccessAsNobody &operator=(const FileAccessAsNobody &) = delete;

    void End()
    {
        if (root_)
            ::setfsuid(0);
        root_ = false;
    }

private:
    bool root_;
};

} // namespace TestSupport
