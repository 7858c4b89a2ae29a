// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever is pasted into the input box, the window keeps working and stays consistent: the
// scroll bar, the counter, the panel and the chart all agree with the frame count.
#include "app/form1.h"
#include "telemetry/formats.h"
#include "tests/support/windowtest.h"
#include "views/channelchart.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <memory>

using App::Form1;

namespace {

const QString AFrame = QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW");

// Ends every line, the last one included, with a newline.
QString RepeatLines(const QString &line, int count)
{
    QString text;
    // Reserving the full size up front avoids repeated reallocation across hundreds of thousands
    // of lines.
    text.reserve((line.size() + 1) * count);
    for (int n = 0; n < count; ++n)
        text += line + u'\n';
    return text;
}

QString RandomBytesAsPasted(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    // Invalid UTF-8 sequences in the random bytes are replaced during conversion, as they would be
    // in pasted binary data; seed 7 keeps the text the same on every run.
    return QString::fromUtf8(bytes);
}

} // namespace

class TestHostileWindow : public QObject
{
    Q_OBJECT

private slots:
    void pastes_data();
    void pastes();

private:
    void CheckConsistent(const Form1 &window, const Telemetry::FrameStore &store,
                         int expectedFrames);
};

void TestHostileWindow::pastes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frames");

    // None of these 400,000 lines is a frame, although each contains QK2TPW twice; only the frame
    // appended at the end counts.
    QString big =
        RepeatLines(QStringLiteral("de QK2TPW QK2TPW noise noise noise noise noise"), 400000);
    big += AFrame;
    QTest::newRow("20 MB, one frame at the very end") << big << 1;
    QTest::newRow("binary and invalid UTF-8") << RandomBytesAsPasted(1 << 20) << 0;
    QTest::newRow("40,000 lines") << RepeatLines(QStringLiteral("x"), 40000) + AFrame << 1;
    // 40,000 frames are pasted, but the store is expected to hold only 100.
    QTest::newRow("40,000 frames") << RepeatLines(AFrame, 40000) << 100;
    QTest::newRow("a line of 1,000,000 characters") << QString(1000000, u'M') + u'\n' + AFrame << 1;
    QTest::newRow("1,000,000 blanks around a frame")
        << QString(500000, u' ') + AFrame + QString(500000, u' ') << 1;
}

void TestHostileWindow::pastes()
{
    QFETCH(QString, text);
    QFETCH(int, frames);

    Telemetry::FrameStore store;
    Form1 window(store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *input = window.findChild<QPlainTextEdit *>(QStringLiteral("Text8"));
    // A few frames first, so that shrinking to the hostile text is exercised too.
    input->setPlainText(RepeatLines(AFrame, 7));
    // Moves to the last of the seven frames, so the hostile text must pull the position back
    // within range.
    window.findChild<QScrollBar *>(QStringLiteral("HScroll1"))->setValue(7);
    // Selecting all before inserting replaces the whole text, as pasting over a selection does.
    input->selectAll();
    input->insertPlainText(text);
    CheckConsistent(window, store, frames);
}

void TestHostileWindow::CheckConsistent(const Form1 &window, const Telemetry::FrameStore &store,
                                        int expectedFrames)
{
    QCOMPARE(store.FrameCount(), expectedFrames);
    const auto *scroll = window.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    QVERIFY(scroll->isEnabled());
    // The scroll bar's maximum is the frame count and its position is 1-based, with 0 allowed only
    // when there are no frames.
    QCOMPARE(scroll->maximum(), expectedFrames);
    const int position = scroll->value();
    QVERIFY(position >= 0 && position <= expectedFrames);
    QVERIFY(expectedFrames == 0 || position >= 1);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("Text2"))->text(),
             Telemetry::FormatFrameCounter(position, expectedFrames));

    const auto *chart = window.findChild<Views::ChannelChart *>(QStringLiteral("MSChart1"));
    if (expectedFrames > 0) {
        QCOMPARE(chart->Points().size(), expectedFrames);
        const auto *value = window.findChild<QLineEdit *>(QStringLiteral("Text1(5)"));
        // Field 5 must show channel 5 of the frame at the scroll position in the two-decimal
        // format of the default locale.
        QCOMPARE(value->text(),
                 *Telemetry::FormatTwoDecimal(store.Frame(position)->Value[5], QLocale()));
    } else {
        // No frame: the chart keeps the seven frames of the earlier paste.
        QCOMPARE(chart->Points().size(), 7);
    }
}

WINDOW_TEST_MAIN(TestHostileWindow)
#include "tst_hostile_window.moc"
