// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/formats.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Telemetry {

std::optional<QString> FormatWholeNumber(double value)
{
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return QString::number(static_cast<std::int32_t>(rounded));
}

namespace {

// QString::number writes plain digits, a point and no grouping; only the separator is the
// locale's. (QLocale::toString would also write Arabic, Persian or Bengali digits, and group
// thousands in German, "7.573,50".)
QString WithDecimalSeparator(QString text, const QLocale &locale)
{
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

} // namespace

std::optional<QString> FormatTwoDecimal(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return FormatDecimals(value, 2, locale);
}

QString FormatDecimals(double value, int decimals, const QLocale &locale)
{
    return WithDecimalSeparator(QString::number(value, 'f', decimals), locale);
}

QString FormatChartValue(double value, const QLocale &locale)
{
    return WithDecimalSeparator(QString::number(value, 'g', 15), locale);
}

std::optional<QString> FormatValue(double value, DisplayFormat format, const QLocale &locale)
{
    switch (format) {
    case DisplayFormat::WholeNumber:
        return FormatWholeNumber(value);
    case DisplayFormat::TwoDecimal:
        return FormatTwoDecimal(value, locale);
    }
    return std::nullopt;
}

QString FormatFrameCounter(int position, int frameCount)
{
    return QStringLiteral("#%1 / %2").arg(position).arg(frameCount);
}

} // namespace Telemetry
