// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart: one channel's value in every decoded frame, plotted against the frame number.
#pragma once

#include "telemetry/framestore.h"

#include <QChartView>
#include <QList>
#include <QPointF>

class QLineSeries;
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

private:
    void ShowPointTip(const QPointF &point, bool entering);
    void FitAxes(const QList<QPointF> &points);

    QLineSeries *series_;
    QValueAxis *axisX_;
    QValueAxis *axisY_;
};

} // namespace Views
