// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/channelchart.h"

#include <QChart>
#include <QHelpEvent>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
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

} // namespace

ChannelChart::ChannelChart(QWidget *parent)
    // The chart is handed over at construction: setChart() would leave a default chart behind.
    : QChartView(new QChart, parent), series_(new QLineSeries), markers_(new QScatterSeries),
      axisX_(new QValueAxis), axisY_(new QValueAxis)
{
    QChart *chart = this->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);
    QLocale numbers; // the operator's decimal separator, without grouping
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    chart->setLocale(numbers);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 6, 2));

    // Markers from a scatter series of their own: a line series clips the markers of its first
    // and last points.
    chart->addSeries(series_);
    markers_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markers_->setMarkerSize(7);
    markers_->setColor(series_->color());
    markers_->setBorderColor(series_->color());
    chart->addSeries(markers_);

    QFont labels = font();
    labels.setPointSizeF(7.5);
    labels.setBold(false);
    // Whole frame numbers; Qt Charts drops "%d" labels when it localises numbers.
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    axisX_->setRange(0, 1);
    axisX_->setTickCount(2);
    axisX_->setLabelsFont(labels);
    axisY_->setLabelsFont(labels);
    axisY_->setRange(0, 1);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    for (QXYSeries *series :
         {static_cast<QXYSeries *>(series_), static_cast<QXYSeries *>(markers_)}) {
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }

    setRenderHint(QPainter::Antialiasing);
}

void ChannelChart::Load(const Telemetry::FrameStore &Frames, int channel)
{
    if (channel < 0 || channel >= Telemetry::ChannelCount)
        return;
    const int count = Frames.FrameCount();
    QList<QPointF> points;
    points.reserve(count);
    for (int frame = 1; frame <= count; ++frame) {
        const Telemetry::TelemetryFrame *slot = Frames.Frame(frame);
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

void ChannelChart::FitAxes(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return;
    const int frames = static_cast<int>(points.size());
    // Ticks on whole frame numbers: the range runs from 0 to the next multiple of the spacing
    // past the last frame, which also keeps the end points' markers clear of the plot's edges.
    const int spacing = FrameTickInterval(frames);
    const int steps = frames / spacing + 1;
    axisX_->setRange(0, steps * spacing);
    axisX_->setTickCount(steps + 1);

    const auto [low, high] =
        std::minmax_element(points.cbegin(), points.cend(),
                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    double bottom = low->y();
    double top = high->y();
    if (top - bottom < 1e-9 * std::max(1.0, std::fabs(top))) {
        // A flat line still needs a range to sit in.
        const double pad = std::max(1.0, std::fabs(top) * 0.1);
        bottom -= pad;
        top += pad;
    }
    axisY_->setRange(bottom, top);
    axisY_->applyNiceNumbers();
}

QString ChannelChart::ToolTipAt(const QPoint &viewPos) const
{
    // Within a marker's reach, with a little slack for an unsteady hand.
    const double reach = markers_->markerSize() / 2 + 3;
    const QPointF scenePos = mapToScene(viewPos);
    const QList<QPointF> points = series_->points();
    for (const QPointF &point : points) {
        const QPointF marker = chart()->mapToPosition(point, series_);
        if (QLineF(marker, scenePos).length() > reach)
            continue;
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return tr("Frame %1: %2")
            .arg(static_cast<int>(point.x()))
            .arg(locale.toString(point.y(), 'g', QLocale::FloatingPointShortest));
    }
    return toolTip();
}

bool ChannelChart::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), ToolTipAt(help->pos()), this);
    return true;
}

} // namespace Views
