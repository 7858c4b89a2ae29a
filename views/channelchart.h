// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart: one channel's value in every decoded frame, plotted against the frame number.
#pragma once

#include "telemetry/framestore.h"

#include <QChartView>
#include <QList>
#include <QLocale>
#include <QPointF>

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace Views {

class ChannelChart : public QChartView
{
    Q_OBJECT

public:
    explicit ChannelChart(QWidget *parent = nullptr);

    // Replaces the plotted points with the channel's value of frames 1 to FrameCount, in one step.
    void Load(const Telemetry::FrameStore &frames, int channel);

    // What is plotted now: x is the frame number, y the value at full precision.
    QList<QPointF> Points() const;

    // The tip of a plotted point: "Frame 3: 2019.6 mA".
    QString PointTip(const QPointF &point) const;

    // The axes' tick labels, left to right and bottom to top.
    QStringList FrameLabels() const;
    QStringList ValueLabels() const;

protected:
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitAxes(const QList<QPointF> &points);
    void ApplyTheme();
    void ShowPointTip(const QPointF &point, bool entered);

    QLineSeries *series_;
    QScatterSeries *markers_; // the points drawn on the line, one per frame
    QCategoryAxis *axisX_;
    QCategoryAxis *axisY_;
    QLocale locale_;    // the operator's decimal separator
    QString unit_;      // of the channel loaded last
    QString pointTip_;  // of the point under the mouse, if any
    bool dark_ = false; // drawn for a dark palette
    bool themed_ = false;
};

} // namespace Views
