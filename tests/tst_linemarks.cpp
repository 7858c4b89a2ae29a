// SPDX-License-Identifier: GPL-3.0-or-later
// The marks of the input box's lines in the real main window: what a paste shows, what hovering
// a line tells, and how an edit moves the marks along with the decode.
#include "app/form1.h"
#include "tests/support/windowtest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <memory>

using App::Form1;

namespace {

QString Frame(int n)
{
    return QStringLiteral("M3 %1 20 30 40 M5 50 60 70 %2 QK2TPW")
        .arg(n % 256, 2, 16, QLatin1Char('0'))
        .arg(n / 256, 2, 16, QLatin1Char('0'));
}

const QString NearMiss = QStringLiteral("M3 10 20 30 4 M5 50 60 70 80 QK2TPW");
const QString NearMissReason =
    QStringLiteral("19 characters after removing blanks and the call sign: 1 missing");
const QString WarnedFrame = QStringLiteral("M3 12 34 5O 56 M5 78 9A BC DE QK2TPW");

// Noise, frames 1 to 6, a near miss, frame 7, a frame with a field that is not hex (frame 8),
// frames 9 to 101, noise: 104 lines.
QStringList MixedLog()
{
    QStringList lines{QStringLiteral("VVV VVV DE QK2TPW")};
    for (int n = 1; n <= 6; ++n)
        lines << Frame(n);
    lines << NearMiss << Frame(7) << WarnedFrame;
    for (int n = 9; n <= 101; ++n)
        lines << Frame(n);
    lines << QStringLiteral("CQ CQ CQ DE QK2TPW QK2TPW K");
    return lines;
}

} // namespace

class TestLineMarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tips_data();
    void tips();
    void tipShowsMarkupAsWritten();
    void linesWithinOneParagraph();
    void marksByVerdict();
    void repairingANearMiss();

private:
    QPlainTextEdit *Text8() const
    {
        return window_->findChild<QPlainTextEdit *>(QStringLiteral("Text8"));
    }
    QLineEdit *Text2() const { return window_->findChild<QLineEdit *>(QStringLiteral("Text2")); }
    void Paste(const QStringList &lines) const
    {
        Text8()->selectAll();
        Text8()->insertPlainText(lines.join(QStringLiteral("\r\n")));
    }
    QTextBlock Line(int line) const { return Text8()->document()->findBlockByNumber(line); }
    // Rests the operator's pointer over a line, scrolled into view.
    void Hover(int line) const
    {
        QTextCursor cursor(Line(line));
        Text8()->setTextCursor(cursor);
        Text8()->ensureCursorVisible();
        const QRect rect = Text8()->cursorRect(cursor);
        const QPoint pos(rect.left() + 30, rect.center().y());
        QHelpEvent help(QEvent::ToolTip, pos, Text8()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Text8()->viewport(), &help);
    }
    // The tip that the pointer resting over a line brings up.
    QString TipOver(int line) const
    {
        Hover(line);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // The marks laid over a line, as ranges of the line's text.
    QList<QTextLayout::FormatRange> Marks(int line) const { return Line(line).layout()->formats(); }
    QColor MarkColour(int line) const
    {
        const QList<QTextLayout::FormatRange> marks = Marks(line);
        return marks.isEmpty() ? QColor() : marks.first().format.background().color();
    }

    Telemetry::FrameStore store_; // outlives the window, as the program's does
    std::unique_ptr<Form1> window_;
};

void TestLineMarks::init()
{
    store_ = Telemetry::FrameStore(); // every case starts with a new program
    window_ = std::make_unique<Form1>(store_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestLineMarks::cleanup()
{
    QToolTip::hideText();
    window_.reset();
}

void TestLineMarks::tips_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("tip");
    QTest::newRow("noise") << 0 << QString();
    QTest::newRow("frame 1") << 1 << "frame 1";
    QTest::newRow("near miss") << 7 << NearMissReason;
    QTest::newRow("frame 7, after the near miss") << 8 << "frame 7";
    QTest::newRow("suspicious field")
        << 9 << "frame 8\nfield 3 is 5O: O is not a hex digit (read as 5)";
    QTest::newRow("frame 100") << 101 << "frame 100";
    QTest::newRow("the 101st frame") << 102 << "not stored: the window keeps 100 frames";
    QTest::newRow("noise at the end") << 103 << QString();
}

void TestLineMarks::tips()
{
    QFETCH(int, line);
    QFETCH(QString, tip);
    Paste(MixedLog());
    QCOMPARE(store_.FrameCount(), 100);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 100"));
    // A tip shown over another line must not stay over this one.
    QVERIFY(!TipOver(line == 1 ? 7 : 1).isEmpty());
    Hover(line);
    if (tip.isEmpty()) {
        QTRY_VERIFY(!QToolTip::isVisible()); // a tip fades out
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }
}

void TestLineMarks::tipShowsMarkupAsWritten()
{
    Paste({QStringLiteral("<b>12:34</b> M3 10 20 30 40 M5 50 60 70 80")});
    Hover(0);
    QVERIFY(QToolTip::isVisible());
    // Shown as text, not as bold markup.
    QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;12:34&lt;/b&gt; stands before "
                                                      "the frame")),
             qPrintable(QToolTip::text()));
}

void TestLineMarks::linesWithinOneParagraph()
{
    // Shift+Return starts a new line inside the box's paragraph: a line end to the decoder too.
    Text8()->setFocus();
    QTest::keyClicks(Text8(), Frame(1));
    QTest::keyClick(Text8(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Text8(), NearMiss);
    QTest::keyClick(Text8(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Text8(), Frame(2));
    QCOMPARE(Text8()->document()->blockCount(), 1);
    QCOMPARE(store_.FrameCount(), 2);

    const QList<QTextLayout::FormatRange> marks = Marks(0);
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks[0].start, 0);
    QCOMPARE(marks[0].length, Frame(1).size());
    QCOMPARE(marks[1].start, Frame(1).size() + 1);
    QCOMPARE(marks[1].length, NearMiss.size());
    QVERIFY(marks[1].format.background() != marks[0].format.background());
    QCOMPARE(marks[2].format.background(), marks[0].format.background());

    // Each line of the paragraph has its own tip.
    const auto tipAtLine = [this](int line) {
        QTextCursor cursor(Line(0));
        cursor.setPosition(line == 0   ? 0
                           : line == 1 ? Frame(1).size() + 1
                                       : Frame(1).size() + NearMiss.size() + 2);
        const QRect rect = Text8()->cursorRect(cursor);
        QHelpEvent help(QEvent::ToolTip, rect.center() + QPoint(30, 0),
                        Text8()->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(Text8()->viewport(), &help);
        return QToolTip::text();
    };
    QCOMPARE(tipAtLine(0), QStringLiteral("frame 1"));
    QCOMPARE(tipAtLine(1), NearMissReason);
    QCOMPARE(tipAtLine(2), QStringLiteral("frame 2"));
}

void TestLineMarks::marksByVerdict()
{
    Paste(MixedLog());
    const QColor frame = MarkColour(1);
    const QColor nearMiss = MarkColour(7);
    QVERIFY(frame.isValid());
    QVERIFY(nearMiss.isValid());
    QVERIFY(frame != nearMiss);
    // Every frame alike, the one beyond the store's 100 too; noise unmarked.
    for (const int line : {8, 9, 101, 102})
        QCOMPARE(MarkColour(line), frame);
    QVERIFY(Marks(0).isEmpty());
    QVERIFY(Marks(103).isEmpty());

    // Only the field that is not two hex digits is underlined, on the frame's colour.
    const QString written = Line(9).text();
    QList<QTextLayout::FormatRange> underlined;
    for (const QTextLayout::FormatRange &range : Marks(9)) {
        QCOMPARE(range.format.background().color(), frame);
        if (range.format.underlineStyle() != QTextCharFormat::NoUnderline)
            underlined << range;
    }
    QCOMPARE(underlined.size(), 1);
    QCOMPARE(written.mid(underlined[0].start, underlined[0].length), QStringLiteral("5O"));
    // The marks change no text.
    QCOMPARE(Text8()->toPlainText(), MixedLog().join(u'\n'));
}

void TestLineMarks::repairingANearMiss()
{
    QSignalSpy changes(Text8(), &QPlainTextEdit::textChanged);
    QSignalSpy contents(Text8()->document(), &QTextDocument::contentsChanged);
    Paste({Frame(1), NearMiss, Frame(2), QStringLiteral("VVV VVV DE QK2TPW"), Frame(3)});
    QCoreApplication::processEvents(); // marking that came later would count as well
    // DecodeFrames is the handler of this one signal: once per change, marks or not.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(contents.size(), 1);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 3"));
    const QColor frame = MarkColour(0);
    QVERIFY(MarkColour(1) != frame);
    QCOMPARE(TipOver(2), QStringLiteral("frame 2"));

    // The operator types the missing digit of field 4.
    QTextCursor cursor(Line(1));
    cursor.setPosition(Line(1).position() + NearMiss.indexOf(QStringLiteral("4 M5")) + 1);
    Text8()->setTextCursor(cursor);
    changes.clear();
    contents.clear();
    QTest::keyClick(Text8(), Qt::Key_0);
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(contents.size(), 1);
    QCOMPARE(Line(1).text(), QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW"));
    QCOMPARE(MarkColour(1), frame);
    QCOMPARE(store_.FrameCount(), 4);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 4"));
    QCOMPARE(store_.Frame(2)->Raw, QStringLiteral("M310203040M550607080"));
    // The frames after it move up by one.
    QCOMPARE(TipOver(1), QStringLiteral("frame 2"));
    QCOMPARE(TipOver(2), QStringLiteral("frame 3"));
    QCOMPARE(TipOver(4), QStringLiteral("frame 4"));

    // Undone, it is the near miss it was, with one change again.
    changes.clear();
    contents.clear();
    Text8()->undo();
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(contents.size(), 1);
    QVERIFY(MarkColour(1) != frame);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 3"));
    QCOMPARE(TipOver(1), NearMissReason);
}

WINDOW_TEST_MAIN(TestLineMarks)
#include "tst_linemarks.moc"
