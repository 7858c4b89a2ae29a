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

std::optional<QString> FormatTwoDecimal(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Locales such as German group thousands by default ("7.573,50"); the panel must not.
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2);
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
