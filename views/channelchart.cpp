// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/channelchart.h"

#include "telemetry/channels.h"
#include "telemetry/formats.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QHelpEvent>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace Views {

namespace {

// Tick spacing in whole frames: 1, 2, 5, 10, 20 ... so that no more than about ten labels show.
int FrameTickInterval(int frameCount)
{
    for (int step = 1;; step *= 10) {
        for (const int m : {1, 2, 5}) {
            if (step * m * 10 >= frameCount)
                return step * m;
        }
    }
}

struct Ticks
{
    double First; // the lowest tick
    double Step;  // between ticks
    int Count;    // ticks, the lowest and highest included
    int Decimals; // enough to tell the ticks apart
};

// Ticks on a 1, 2, 5 scale that cover bottom to top in about six steps.
Ticks ValueTicks(double bottom, double top)
{
    const double raw = (top - bottom) / 6;
    int exponent = static_cast<int>(std::floor(std::log10(raw)));
    const double magnitude = std::pow(10.0, exponent);
    double multiple = 10;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (raw <= m * magnitude * (1 + 1e-9)) {
            multiple = m;
            break;
        }
    }
    if (multiple == 10) {
        multiple = 1;
        ++exponent;
    }
    const double step = multiple * std::pow(10.0, exponent);
    const double low = std::floor(bottom / step);
    const double high = std::ceil(top / step);
    return {low * step, step, static_cast<int>(high - low) + 1, std::max(0, -exponent)};
}

// Qt Charts would write tick labels with the locale's own digits (Arabic, Persian, Bengali ...);
// the labels are ours, written like every other number of the window.
void SetTicks(QCategoryAxis *axis, const Ticks &ticks, const QLocale &locale)
{
    // Multiples of the step keep 0 an exact zero ("0", never "-0").
    const double firstIndex = std::round(ticks.First / ticks.Step);
    QList<double> values;
    QStringList labels;
    for (int i = 0; i < ticks.Count; ++i) {
        values << (firstIndex + i) * ticks.Step + 0.0;
        labels << Telemetry::FormatDecimals(values.last(), ticks.Decimals, locale);
    }
    // Most reloads keep the ticks; laying the axis out anew would be most of their cost.
    if (labels == axis->categoriesLabels() && axis->min() == values.first() &&
        axis->max() == values.last())
        return;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    axis->setRange(values.first(), values.last());
    axis->setStartValue(values.first());
    // Each label stands at its category's end; the first category is empty, for the first tick.
    for (qsizetype i = 0; i < values.size(); ++i)
        axis->append(labels[i], values[i]);
}

bool IsDark(const QPalette &palette)
{
    return palette.color(QPalette::WindowText).lightness() >
           palette.color(QPalette::Window).lightness();
}

} // namespace

ChannelChart::ChannelChart(QWidget *parent)
    // The chart is handed over at construction: setChart() would leave a default chart behind.
    : QChartView(new QChart, parent), series_(new QLineSeries), markers_(new QScatterSeries),
      axisX_(new QCategoryAxis), axisY_(new QCategoryAxis)
{
    setFocusPolicy(Qt::NoFocus); // nothing in it answers keys
    QChart *chart = this->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 6, 2));

    // Markers from a scatter series of their own: a line series clips the markers of its first
    // and last points.
    chart->addSeries(series_);
    markers_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markers_->setMarkerSize(7);
    chart->addSeries(markers_);

    for (QCategoryAxis *axis : {axisX_, axisY_})
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    for (QXYSeries *series :
         {static_cast<QXYSeries *>(series_), static_cast<QXYSeries *>(markers_)}) {
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
    SetTicks(axisX_, {0, 1, 2, 0}, locale_);
    SetTicks(axisY_, ValueTicks(0, 1), locale_);
    ApplyTheme();

    connect(markers_, &QXYSeries::hovered, this, &ChannelChart::ShowPointTip);
    setRenderHint(QPainter::Antialiasing);
}

void ChannelChart::Load(const Telemetry::FrameStore &frames, int channel)
{
    if (channel < 0 || channel >= Telemetry::ChannelCount)
        return;
    unit_ = QString::fromLatin1(Telemetry::Channels[static_cast<std::size_t>(channel)].Unit);
    const int count = frames.FrameCount();
    QList<QPointF> points;
    points.reserve(count);
    for (int frame = 1; frame <= count; ++frame) {
        const Telemetry::TelemetryFrame *slot = frames.Frame(frame);
        if (!slot)
            break; // the store has no such slot: keep what was loaded so far
        points.append(QPointF(frame, slot->Value[static_cast<std::size_t>(channel)]));
    }
    // An edit of the text mostly leaves the frames as they were; the chart then has nothing to
    // redo, and laying out its series and axes again is most of the time an edit takes.
    // (QPointF's own == is fuzzy; the chart must show every value at full precision.)
    const QList<QPointF> shown = series_->points();
    const auto same = [](const QPointF &a, const QPointF &b) {
        return a.x() == b.x() && a.y() == b.y();
    };
    if (std::equal(points.cbegin(), points.cend(), shown.cbegin(), shown.cend(), same))
        return;
    series_->replace(points);
    markers_->replace(points);
    FitAxes(points);
}

QList<QPointF> ChannelChart::Points() const
{
    return series_->points();
}

QString ChannelChart::PointTip(const QPointF &point) const
{
    QString value = Telemetry::FormatChartValue(point.y(), locale_);
    if (!unit_.isEmpty())
        value += u' ' + unit_;
    return tr("Frame %1: %2").arg(static_cast<int>(point.x())).arg(value);
}

QStringList ChannelChart::FrameLabels() const
{
    return axisX_->categoriesLabels();
}

QStringList ChannelChart::ValueLabels() const
{
    return axisY_->categoriesLabels();
}

void ChannelChart::FitAxes(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return;
    const int frames = static_cast<int>(points.size());
    // Ticks on whole frame numbers: the range runs from 0 to the next multiple of the spacing
    // past the last frame, which also keeps the end points' markers clear of the plot's edges.
    const int spacing = FrameTickInterval(frames);
    SetTicks(axisX_, {0, double(spacing), frames / spacing + 2, 0}, locale_);

    const auto [low, high] =
        std::minmax_element(points.cbegin(), points.cend(),
                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    double bottom = low->y();
    double top = high->y();
    if (!std::isfinite(bottom) || !std::isfinite(top))
        return;
    if (top - bottom < 1e-9 * std::max(1.0, std::fabs(top))) {
        // A flat line still needs a range to sit in.
        const double pad = std::max(1.0, std::fabs(top) * 0.1);
        bottom -= pad;
        top += pad;
    } else {
        // Room for the markers of the highest and lowest points, which a tick right at them
        // would cut in half; a range of values that are never negative stays so.
        const double pad = (top - bottom) * 0.03;
        top += pad;
        bottom = bottom >= 0 ? std::max(0.0, bottom - pad) : bottom - pad;
    }
    SetTicks(axisY_, ValueTicks(bottom, top), locale_);
}

void ChannelChart::ApplyTheme()
{
    const bool dark = IsDark(palette());
    if (themed_ && dark == dark_)
        return;
    themed_ = true;
    dark_ = dark;
    // Qt Charts' own themes: light axes and grid on a dark background, or the reverse. A theme
    // resets colours and fonts, so what is ours is set again after it.
    QChart *chart = this->chart();
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    markers_->setColor(series_->color());
    markers_->setBorderColor(series_->color());
    QFont labels = font();
    labels.setPointSizeF(7.5);
    labels.setBold(false);
    for (QCategoryAxis *axis : {axisX_, axisY_})
        axis->setLabelsFont(labels);
}

void ChannelChart::ShowPointTip(const QPointF &point, bool entered)
{
    pointTip_ = entered ? PointTip(point) : QString();
    if (entered)
        QToolTip::showText(QCursor::pos(), pointTip_, this);
    else
        QToolTip::hideText();
}

bool ChannelChart::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    // Over a point its own tip stands, elsewhere the chart's.
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), pointTip_.isEmpty() ? toolTip() : pointTip_, this);
    return true;
}

void ChannelChart::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ApplyTheme();
}

} // namespace Views
