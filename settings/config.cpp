// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QStringView>

namespace Settings {

namespace {

// Only the space counts as a blank; a tab stays part of the key or value.
QStringView TrimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// Keys and the SCREENSHOT value are compared as upper case, so any letter case in the file
// matches; IMAGE_PATH keeps its case because file names on this platform are case-sensitive.
bool SameUpper(QStringView text, QLatin1String upper)
{
    return text.toString().toUpper() == upper;
}

void ApplyLine(const QByteArray &bytes, ConfigValues &values)
{
    // The file is in the system's 8-bit encoding, which is UTF-8 here.
    const QString line = QString::fromUtf8(bytes);
    if (line.isEmpty() || line.front() == u'#')
        return;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    const QStringView key = TrimBlanks(QStringView(line).left(equals));
    const QStringView value = TrimBlanks(QStringView(line).mid(equals + 1));
    if (SameUpper(key, QLatin1String("IMAGE_PATH")))
        values.ImagePath = value.toString();
    else if (SameUpper(key, QLatin1String("SCREENSHOT")))
        values.Screenshot = SameUpper(value, QLatin1String("YES"));
}

// Splits bytes into lines at CR LF, a lone CR or a lone LF, whatever size the pieces come in.
class LineSplitter
{
public:
    explicit LineSplitter(ConfigValues &values) : values_(values) {}

    void Feed(const char *data, qsizetype size)
    {
        for (const char *p = data, *end = data + size; p != end; ++p) {
            const char c = *p;
            if (afterCr_) {
                afterCr_ = false;
                if (c == '\n') // CR LF is one line end
                    continue;
            }
            if (c == '\r' || c == '\n') {
                afterCr_ = c == '\r';
                EndLine();
            } else if (!tooLong_) {
                if (line_.size() < MaxLineBytes)
                    line_.append(c);
                else
                    tooLong_ = true;
            }
        }
    }

    // The last line needs no line end.
    void Finish() { EndLine(); }

private:
    void EndLine()
    {
        if (!tooLong_)
            ApplyLine(line_, values_);
        line_.clear();
        tooLong_ = false;
    }

    ConfigValues &values_;
    QByteArray line_;
    bool afterCr_ = false;
    bool tooLong_ = false;
};

} // namespace

QString ProgramConfigPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("conf.ini"));
}

QString FindConfigPath(const QString &programFolder)
{
    const QString beside = QDir(programFolder).filePath(QStringLiteral("conf.ini"));
    if (QFileInfo(beside).isFile())
        return beside;
    // Installed under /usr the program's folder is no place for a user's settings.
    const QString shared = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                  QStringLiteral("varnok/conf.ini"));
    return shared.isEmpty() ? beside : shared;
}

QString FindConfigPath()
{
    return FindConfigPath(QCoreApplication::applicationDirPath());
}

ConfigValues ReadConfig(const QString &path)
{
    // A directory, a pipe or a device named conf.ini is no configuration file; a pipe would also
    // block the start-up until someone writes into it.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadConfig(file);
}

ConfigValues ReadConfig(QIODevice &device)
{
    ConfigValues values;
    LineSplitter lines(values);
    char chunk[4096];
    for (;;) {
        const qint64 got = device.read(chunk, sizeof chunk);
        if (got < 0)
            return values; // the line cut off by the failure is not applied; earlier ones stay
        if (got == 0)
            break;
        lines.Feed(chunk, got);
    }
    lines.Finish();
    return values;
}

} // namespace Settings
