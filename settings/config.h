// SPDX-License-Identifier: GPL-3.0-or-later
// The two settings of conf.ini: where screenshots go and whether the screenshot button is shown.
#pragma once

#include <QString>
#include <optional>

class QIODevice;

namespace Settings {

// What the program keeps of its configuration for the whole run.
struct RunSettings
{
    QString ConfigPath; // full path of conf.ini
    QString ImagePath;  // prefix of screenshot file paths, put in front of the file name as is
};

// The settings a configuration file holds; a key the file does not set stays empty.
struct ConfigValues
{
    std::optional<QString> ImagePath; // "IMAGE_PATH", letter case as written
    std::optional<bool> Screenshot;   // "SCREENSHOT": true for "YES" in any case, else false
};

// A line longer than this is ignored: no real setting comes near it, and holding it would let a
// stray binary file eat memory.
inline constexpr qsizetype MaxLineBytes = 64 * 1024;

// conf.ini in the folder of the program's executable.
QString ProgramConfigPath();

// The one configuration file read at start-up: conf.ini in programFolder when it is there, else
// the first varnok/conf.ini in the user's and then the system's configuration folders
// ($XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS). With none of them, conf.ini in programFolder.
QString FindConfigPath(const QString &programFolder);
// The same for the folder of the program's executable.
QString FindConfigPath();

// Reads the file at path. A missing file, a directory, anything but a regular file or a file that
// cannot be opened gives no settings; a read failure in the middle keeps what came before it.
ConfigValues ReadConfig(const QString &path);

// Reads an opened device to its end (or to its first read failure).
ConfigValues ReadConfig(QIODevice &device);

} // namespace Settings
