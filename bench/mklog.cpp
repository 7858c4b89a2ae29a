// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-mklog BYTES FILE [usual|frames-at-end]: writes a synthetic beacon log of at least BYTES
// bytes, for timing the batch decoder on files far larger than memory needs to be. "usual" has
// about 60 % frames throughout; "frames-at-end" is noise with 100 frames in its last lines.
#include "bench/beaconlog.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool framesAtEnd = argc == 4 && std::strcmp(argv[3], "frames-at-end") == 0;
    if ((argc != 3 && argc != 4) || (argc == 4 && !framesAtEnd && std::strcmp(argv[3], "usual"))) {
        std::fputs("Usage: varnok-mklog BYTES FILE [usual|frames-at-end]\n", stderr);
        return 2;
    }
    const long long wanted = std::atoll(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (wanted <= 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "varnok-mklog: cannot write %s\n", argv[2]);
        return 2;
    }
    Bench::BeaconLogGenerator generator;
    QString chunk;
    long long written = 0;
    const auto write = [&] {
        const QByteArray bytes = chunk.toUtf8();
        written += bytes.size();
        return file.write(bytes) == bytes.size();
    };
    while (written < wanted) {
        chunk.clear();
        for (int i = 0; i < 10000; ++i) {
            if (framesAtEnd)
                generator.AppendNoiseLine(chunk);
            else
                generator.AppendLine(chunk);
        }
        if (!write()) {
            std::fprintf(stderr, "varnok-mklog: cannot write %s\n", argv[2]);
            return 2;
        }
    }
    if (framesAtEnd) {
        chunk.clear();
        for (int i = 0; i < 100; ++i)
            generator.AppendFrameLine(chunk);
        if (!write()) {
            std::fprintf(stderr, "varnok-mklog: cannot write %s\n", argv[2]);
            return 2;
        }
    }
    return 0;
}
