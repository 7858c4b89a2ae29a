// SPDX-License-Identifier: GPL-3.0-or-later
// Where varnok-decode writes its rows: standard output, or a file that is replaced only once
// every row is in it.
#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <memory>

namespace Cli {

class Output
{
public:
    // "-" is standard output. A regular file (or a link to one) is written as a temporary file
    // in its folder, renamed over it by Commit(): after a failure or an interruption the file is
    // either untouched or complete. A device or a pipe is written in place: renaming over it would
    // replace it.
    bool Open(const QString &path);
    QIODevice &Device();
    // Makes the rows final: flushes them and, for a file, moves them into place. Without a
    // successful Commit() the file stays as it was.
    bool Commit();
    // What failed, in the system's words.
    QString ErrorString() const;

private:
    std::unique_ptr<QSaveFile> saveFile_;
    std::unique_ptr<QFile> file_;
    QString error_;
};

} // namespace Cli
