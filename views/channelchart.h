// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart: one channel's value in every decoded frame, plotted against the frame number.
#pragma once

#include "telemetry/framestore.h"

#include <QChartView>
#include <QList>
#include <QPointF>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace Views {

class ChannelChart : public QChartView
{
    Q_OBJECT

public:
    explicit ChannelChart(QWidget *parent = nullptr);

    // Replaces the plotted points with the channel's value of frames 1 to FrameCount, in one step.
    void Load(const Telemetry::FrameStore &Frames, int channel);

    // What is plotted now: x is the frame number, y the value at full precision.
    QList<QPointF> Points() const;

    // The tip for a place in the view: the frame and value of a point under it, else the
    // chart's own tool tip.
    QString ToolTipAt(const QPoint &viewPos) const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void FitAxes(const QList<QPointF> &points);

    QLineSeries *series_;
    QScatterSeries *markers_; // the points drawn on the line, one per frame
    QValueAxis *axisX_;
    QValueAxis *axisY_;
};

} // namespace Views
