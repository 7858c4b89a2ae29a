// SPDX-License-Identifier: GPL-3.0-or-later
// How channel values and the frame counter are written for the operator. Digits are always 0-9:
// the locale decides the decimal separator only.
#pragma once

#include "telemetry/channels.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace Telemetry {

// Nearest 32-bit integer, halves to even, in plain decimal digits; nothing when the value has no
// such integer (out of range, not a number).
std::optional<QString> FormatWholeNumber(double value);

// Two decimals ("0.00") with the locale's decimal separator and no grouping; nothing when the
// value is not finite.
std::optional<QString> FormatTwoDecimal(double value, const QLocale &locale);

// Fixed decimals with the locale's decimal separator, no grouping.
QString FormatDecimals(double value, int decimals, const QLocale &locale);

// The text form of a value as the chart takes it: 15 significant digits, no trailing zeros, the
// locale's decimal separator ("2019.6", not "2019.6000000000001").
QString FormatChartValue(double value, const QLocale &locale);

// The channel's own display format.
std::optional<QString> FormatValue(double value, DisplayFormat format, const QLocale &locale);

// "#3 / 12": the scroll position over the number of frames.
QString FormatFrameCounter(int position, int frameCount);

} // namespace Telemetry
