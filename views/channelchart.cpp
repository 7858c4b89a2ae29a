// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/channelchart.h"

#include <QChart>
#include <QCursor>
#include <QLineSeries>
#include <QLocale>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace Views {

namespace {

// Tick spacing in whole frames: 1, 2, 5, 10, 20 ... so that no more than about ten labels show.
double FrameTickInterval(int frameCount)
{
    const double target = std::max(1.0, frameCount / 10.0);
    double step = 1.0;
    while (true) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (step * m >= target)
                return step * m;
        }
        step *= 10.0;
    }
}

} // namespace

ChannelChart::ChannelChart(QWidget *parent)
    : QChartView(parent), series_(new QLineSeries), axisX_(new QValueAxis), axisY_(new QValueAxis)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 6, 2));

    series_->setPointsVisible(true);
    series_->setMarkerSize(6);
    chart->addSeries(series_);

    QFont labels = font();
    labels.setPointSizeF(7.5);
    labels.setBold(false);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisX_->setTickType(QValueAxis::TicksDynamic);
    axisX_->setTickAnchor(0);
    axisX_->setTickInterval(1);
    axisX_->setRange(0, 1);
    axisX_->setLabelsFont(labels);
    axisY_->setLabelsFont(labels);
    axisY_->setRange(0, 1);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    series_->attachAxis(axisX_);
    series_->attachAxis(axisY_);

    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    connect(series_, &QLineSeries::hovered, this, &ChannelChart::ShowPointTip);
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
    axisX_->setTickInterval(FrameTickInterval(frames));
    // Half a frame of room on either side keeps the end points' markers inside the plot.
    axisX_->setRange(0.5, frames + 0.5);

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

void ChannelChart::ShowPointTip(const QPointF &point, bool entering)
{
    if (!entering) {
        QToolTip::hideText();
        return;
    }
    const auto points = series_->points();
    const qsizetype index = std::llround(point.x()) - 1;
    if (index < 0 || index >= points.size())
        return;
    const QPointF &nearest = points[index];
    QToolTip::showText(QCursor::pos(),
                       tr("Frame %1: %2")
                           .arg(static_cast<int>(nearest.x()))
                           .arg(QLocale().toString(nearest.y(), 'g', 15)),
                       this);
}

} // namespace Views
