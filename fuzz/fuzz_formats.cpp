// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary doubles in both display formats and two locales: a shown whole number is the value's
// nearest integer, a shown two-decimal text has the locale's separator, two decimals and no
// grouping, and nothing that is not a number is ever shown.
#include "fuzzcheck.h"
#include "telemetry/formats.h"

#include <QRegularExpression>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);

    if (const auto whole = Telemetry::FormatWholeNumber(value)) {
        bool ok = false;
        const long long shown = whole->toLongLong(&ok);
        FUZZ_CHECK(ok);
        FUZZ_CHECK(std::fabs(static_cast<double>(shown) - value) <= 0.5);
    } else {
        FUZZ_CHECK(!(std::fabs(value) < 2147483647.0));
    }

    static const QRegularExpression point(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    static const QRegularExpression comma(QStringLiteral("^-?[0-9]+,[0-9]{2}$"));
    const auto inC = Telemetry::FormatTwoDecimal(value, QLocale::c());
    const auto inGerman = Telemetry::FormatTwoDecimal(value, QLocale(QLocale::German));
    FUZZ_CHECK(inC.has_value() == std::isfinite(value));
    FUZZ_CHECK(inGerman.has_value() == std::isfinite(value));
    if (inC) {
        FUZZ_CHECK(point.match(*inC).hasMatch());
        FUZZ_CHECK(comma.match(*inGerman).hasMatch());
        if (std::fabs(value) < 1e15)
            FUZZ_CHECK(std::fabs(inC->toDouble() - value) <= 0.005 + std::fabs(value) * 1e-15);
    }
    return 0;
}
