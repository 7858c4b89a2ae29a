// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart reloaded from the store: what it plots after each load.
#include "views/channelchart.h"

#include <QTest>
#include <cmath>

namespace {

// A store whose frames hold the given values in channel 5.
void Fill(Telemetry::FrameStore &store, const QList<double> &values)
{
    store.BeginDecode();
    for (const double value : values)
        store.AppendSlot()->Value[5] = value;
}

QList<QPointF> Expected(const QList<double> &values)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < values.size(); ++i)
        points.append(QPointF(static_cast<double>(i + 1), values[i]));
    return points;
}

bool Exactly(const QList<QPointF> &a, const QList<QPointF> &b)
{
    return std::equal(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const QPointF &p, const QPointF &q) { return p.x() == q.x() && p.y() == q.y(); });
}

} // namespace

class TestChannelChart : public QObject
{
    Q_OBJECT

private slots:
    void reloadShowsNewValues_data();
    void reloadShowsNewValues();
};

void TestChannelChart::reloadShowsNewValues_data()
{
    QTest::addColumn<QList<double>>("first");
    QTest::addColumn<QList<double>>("second");
    const double value = 1900.8;
    QTest::newRow("same values") << QList<double>{1, 2, 3} << QList<double>{1, 2, 3};
    QTest::newRow("one value changed") << QList<double>{1, 2, 3} << QList<double>{1, 7, 3};
    QTest::newRow("fewer frames") << QList<double>{1, 2, 3} << QList<double>{1, 2};
    QTest::newRow("more frames") << QList<double>{1, 2} << QList<double>{1, 2, 3};
    // Close enough for QPointF's fuzzy ==, yet another value that must be shown as it is.
    QTest::newRow("last bit changed")
        << QList<double>{value, 5} << QList<double>{std::nextafter(value, 2000.0), 5};
}

void TestChannelChart::reloadShowsNewValues()
{
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, second);
    Views::ChannelChart chart;
    Telemetry::FrameStore store;
    Fill(store, first);
    chart.Load(store, 5);
    QVERIFY(Exactly(chart.Points(), Expected(first)));
    Fill(store, second);
    chart.Load(store, 5);
    QVERIFY(Exactly(chart.Points(), Expected(second)));
}

QTEST_MAIN(TestChannelChart)
#include "tst_channelchart.moc"
