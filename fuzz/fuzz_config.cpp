// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as conf.ini: the reader never fails, and a folder it takes is one trimmed line.
#include "fuzzcheck.h"
#include "settings/config.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    const Settings::ConfigValues values = Settings::ReadConfig(buffer);
    if (values.ImagePath) {
        const QString &path = *values.ImagePath;
        FUZZ_CHECK(!path.contains(u'\r') && !path.contains(u'\n'));
        FUZZ_CHECK(!path.startsWith(u' ') && !path.endsWith(u' '));
        FUZZ_CHECK(path.size() < Settings::MaxLineBytes);
    }
    return 0;
}
