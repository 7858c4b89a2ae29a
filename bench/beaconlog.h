// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic beacon logs for the benchmarks: frames in the forms operators paste, between noise.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

namespace Bench {

enum class LogKind {
    Usual,       // about 60 % frames spread over the whole log
    FramesAtEnd, // noise only, then 100 frames in the last lines: a decoder must read it all
};

// Writes lines of a log one after the other, each ended by CR LF. The same seed gives the same
// text on every machine.
class BeaconLogGenerator
{
public:
    explicit BeaconLogGenerator(std::uint32_t seed = 20240611) : random_(seed) {}

    void AppendFrameLine(QString &out);
    void AppendNoiseLine(QString &out);
    void AppendLine(QString &out); // a frame about 60 % of the time, noise otherwise

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    QString HexField();

    std::mt19937 random_;
};

// A whole log of the given number of lines.
QString BeaconLog(int lines, LogKind kind);

// UTF-8 bytes of a log: its characters are all ASCII, so one byte each.
inline qint64 LogBytes(const QString &log)
{
    return log.size();
}

// Logs made once per run and shared by the benchmarks that read them.
class LogCache
{
public:
    const QString &Log(int lines, LogKind kind);

private:
    std::map<std::pair<int, LogKind>, QString> logs_;
};

} // namespace Bench
