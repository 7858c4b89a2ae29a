// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary UTF-16 text: HexToLong never fails, never goes negative, and agrees with a plain
// reading of the digits wherever the text is only a short run of them.
#include "fuzzcheck.h"
#include "telemetry/decoder.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(size / 2));
    const std::int32_t value = Telemetry::HexToLong(text);
    FUZZ_CHECK(value >= 0);

    bool allHex = !text.isEmpty() && text.size() <= 7;
    for (const QChar c : text)
        allHex = allHex && QStringLiteral("0123456789abcdefABCDEF").contains(c);
    if (allHex && !text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        FUZZ_CHECK(value == static_cast<std::int32_t>(text.toUInt(&ok, 16)) && ok);
    }
    return 0;
}
