// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/beaconlog.h"

#include <QStringList>
#include <algorithm>

namespace Bench {

namespace {

// Frame and noise lines use this call sign, but case 4 of AppendFrameLine writes its own split and
// lower-case spellings as literals.
const QString CallSign = QStringLiteral("QK2TPW");
// Garbled lines draw from these signs, each equally likely through Below of the string's size.
const QString Letters = QStringLiteral("ETIANMSURWDKGOHVFLPJBXCYZQ0123456789/?");

} // namespace

// Two upper-case hex digits, each drawn with Below(16), so any value from 00 to FF can come out;
// draws 10 then 3 give "A3".
QString BeaconLogGenerator::HexField()
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString field(2, Qt::Uninitialized);
    field[0] = QChar(digits[Below(16)]);
    field[1] = QChar(digits[Below(16)]);
    return field;
}

// Draws eight fields first, then splits them into two groups of four, after M3 and after M5;
// Below(6) picks one of six spellings, each one time in six.
void BeaconLogGenerator::AppendFrameLine(QString &out)
{
    QStringList fields;
    for (int i = 0; i < 8; ++i)
        fields << HexField();
    const QString first = fields.mid(0, 4).join(u' ');
    const QString second = fields.mid(4, 4).join(u' ');
    QString line;
    switch (Below(6)) {
    case 0: // as the beacon sends it
        line = QStringLiteral("M3 ") + first + QStringLiteral(" M5 ") + second + u' ' + CallSign;
        break;
    case 1: // typed in lower case
        // toLower lowers the hex letters and the call sign too, so this spelling holds no capitals
        // at all.
        line = (QStringLiteral("m3 ") + first + QStringLiteral(" m5 ") + second + u' ' + CallSign)
                   .toLower();
        break;
    case 2: // call sign first, fields in pairs
        line = CallSign + QStringLiteral(" M3 ") + fields[0] + fields[1] + u' ' + fields[2] +
               fields[3] + QStringLiteral(" M5 ") + fields[4] + fields[5] + u' ' + fields[6] +
               fields[7];
        break;
    case 3: // packed, no blanks
        // No separators anywhere: "M3", eight digits, "M5", eight digits, 20 characters.
        line = QStringLiteral("M3") + fields.mid(0, 4).join(QString()) + QStringLiteral("M5") +
               fields.mid(4, 4).join(QString());
        break;
    case 4: // call sign on both sides, with a blank inside it
        line = QStringLiteral("QK2 TPW M3 ") + first + QStringLiteral(" M5 ") + second +
               QStringLiteral(" qk2tpw");
        break;
    default: // blanks wherever the copying operator heard a pause
        line = QStringLiteral("M3 ") + fields[0] + u' ' + fields[1] + fields[2] + u' ' + fields[3] +
               QStringLiteral(" M5") + fields[4] + u' ' + fields[5] + fields[6] + u' ' + fields[7] +
               QStringLiteral("  ") + CallSign;
        break;
    }
    out += line;
    out += QStringLiteral("\r\n");
}

void BeaconLogGenerator::AppendNoiseLine(QString &out)
{
    QString line;
    // Below(8) has eight outcomes; 5, 6 and 7 all reach default, so garbled copy makes three lines
    // in eight.
    switch (Below(8)) {
    case 0:
        line = QStringLiteral("VVV VVV DE ") + CallSign;
        break;
    case 1:
        line = QStringLiteral("CQ CQ CQ DE ") + CallSign + u' ' + CallSign + QStringLiteral(" K");
        break;
    case 2: // a frame cut short by fading
        line = QStringLiteral("M3 ") + HexField() + u' ' + HexField() + u' ' + HexField();
        break;
    case 3: // a frame with a word too many
        line = QStringLiteral("M3 ") + HexField() + u' ' + HexField() + u' ' + HexField() + u' ' +
               HexField() + QStringLiteral(" M5 ") + HexField() + u' ' + HexField() + u' ' +
               HexField() + u' ' + HexField() + QStringLiteral(" DE ") + CallSign;
        break;
    case 4: // an empty line
        break;
    default: { // garbled copy: groups of signs of any length
        // Lengths run from 10 to 109; each sign is a blank with one chance in six.
        const int length = 10 + Below(100);
        for (int i = 0; i < length; ++i)
            line += Below(6) == 0 ? QChar(u' ') : Letters[Below(static_cast<int>(Letters.size()))];
        break;
    }
    }
    out += line;
    out += QStringLiteral("\r\n");
}

void BeaconLogGenerator::AppendLine(QString &out)
{
    // Below(10) gives 0 to 9; six of them are under 6, so six lines in ten are frames.
    if (Below(10) < 6)
        AppendFrameLine(out);
    else
        AppendNoiseLine(out);
}

QString BeaconLog(int lines, LogKind kind)
{
    // Each call starts from the default seed, so equal arguments give equal text.
    BeaconLogGenerator generator;
    QString log;
    // About 42 characters a line, only to size the buffer.
    log.reserve(static_cast<qsizetype>(lines) * 42);
    if (kind == LogKind::Usual) {
        for (int i = 0; i < lines; ++i)
            generator.AppendLine(log);
        return log;
    }
    // The frames come last: 1000 lines give 900 noise lines then 100 frames; 50 lines give 50
    // frames and no noise.
    const int frames = std::min(lines, 100);
    for (int i = 0; i < lines - frames; ++i)
        generator.AppendNoiseLine(log);
    for (int i = 0; i < frames; ++i)
        generator.AppendFrameLine(log);
    return log;
}

// Builds each (lines, kind) log on first request; later calls return the stored string, and
// std::map keeps the reference valid across inserts.
const QString &LogCache::Log(int lines, LogKind kind)
{
    const auto key = std::make_pair(lines, kind);
    auto found = logs_.find(key);
    if (found == logs_.end())
        found = logs_.emplace(key, BeaconLog(lines, kind)).first;
    return found->second;
}

} // namespace Bench
