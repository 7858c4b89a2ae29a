// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-decode: decodes a beacon log file to CSV, every frame of it.
#include "cli/batchdecoder.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *Usage =
    "Usage: varnok-decode [FILE]\n"
    "Decodes the VARNOK CW telemetry frames in FILE (standard input when FILE is absent or \"-\")\n"
    "and writes them as CSV to standard output: frame,raw,ch0,...,ch16, one row per frame.\n"
    "The text is read as UTF-8; CR LF, LF and CR end a line.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "\n"
    "Exit status: 0 on success (also when no frame is found), 2 when FILE cannot be read\n"
    "or the arguments are wrong.\n";

int Fail(const QString &message)
{
    std::fprintf(stderr, "varnok-decode: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *path = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--") == 0) {
                optionsEnded = true;
                continue;
            }
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                std::fputs(Usage, stdout);
                return 0;
            }
            return Fail(
                QStringLiteral("unknown option %1 (try --help)").arg(QString::fromLocal8Bit(arg)));
        }
        if (path)
            return Fail(QStringLiteral("more than one FILE given (try --help)"));
        path = arg;
    }

    std::FILE *in = stdin;
    const bool fromStdin = !path || std::strcmp(path, "-") == 0;
    if (!fromStdin) {
        in = std::fopen(path, "rb");
        if (!in)
            return Fail(QStringLiteral("cannot read %1: %2")
                            .arg(QString::fromLocal8Bit(path),
                                 QString::fromLocal8Bit(std::strerror(errno))));
    }
    const Batch::DecodeResult result = Batch::DecodeStream(in, stdout);
    if (!fromStdin)
        std::fclose(in);
    const QString source =
        fromStdin ? QStringLiteral("standard input") : QString::fromLocal8Bit(path);
    switch (result.failure) {
    case Batch::DecodeResult::Failure::None:
        return 0;
    case Batch::DecodeResult::Failure::Read:
        return Fail(QStringLiteral("cannot read %1: %2").arg(source, result.error));
    case Batch::DecodeResult::Failure::Write:
        return Fail(QStringLiteral("cannot write the output: %1").arg(result.error));
    }
    return 0;
}
