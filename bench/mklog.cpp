// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-mklog BYTES FILE: writes a synthetic beacon log of at least BYTES bytes, for timing the
// batch decoder on files far larger than memory needs to be.
#include "bench/beaconlog.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("Usage: varnok-mklog BYTES FILE\n", stderr);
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
    while (written < wanted) {
        chunk.clear();
        for (int i = 0; i < 10000; ++i)
            generator.AppendLine(chunk);
        const QByteArray bytes = chunk.toUtf8();
        if (file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "varnok-mklog: cannot write %s\n", argv[2]);
            return 2;
        }
        written += bytes.size();
    }
    return 0;
}
