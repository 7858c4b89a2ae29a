// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's command line, -out png -transpcolor R G B -colors N -quiet -D FILE, and the
// conversion it asks for: FILE becomes a PNG beside it, with one colour transparent and at most
// N colours, and FILE is deleted once the PNG is completely written.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

namespace Converter {

struct Request
{
    QString Source;
    std::optional<QRgb> Transparent; // -transpcolor R G B
    int Colors = 0;                  // -colors N, 1 to 256; 0: as many as the picture has
    bool Quiet = false;              // -quiet
    bool DeleteSource = false;       // -D
};

struct ParsedArguments
{
    Converter::Request Request;
    QString Error; // what is wrong with the command line; empty when it is usable
};

// The arguments after the program name. Each option at most once, in any order, and one file.
ParsedArguments ParseArguments(const QStringList &arguments);

// The source's name with its extension changed to ".png" (added when it has none).
QString OutputPath(const QString &source);

// The picture with at most colors colours (0: unchanged) and the transparent colour's pixels,
// exactly that colour, made fully transparent.
QImage Convert(const QImage &picture, int colors, std::optional<QRgb> transparent);

struct Outcome
{
    int ExitStatus = 0; // 0 done, 1 the conversion failed, 2 the command line is wrong
    QString Message;    // for standard error; empty when done
    QString Report;     // for standard output; empty with -quiet
};

// Everything the program does for one command line.
Outcome Run(const QStringList &arguments);

} // namespace Converter
