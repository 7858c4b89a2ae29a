// SPDX-License-Identifier: GPL-3.0-or-later
// The input box takes pastes and drops its own, shorter way: the text that results, the cursor
// and the undo steps must be those of the toolkit's plain text box.
#include "tests/support/gestures.h"
#include "views/inputbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <functional>

using TestSupport::Drop;

// Checks that Views::InputBox gives the same result as a plain QPlainTextEdit for pastes and
// drops. Each data row runs three edits: a paste over a selection, Ctrl+V at the end, and a drop.
// Each edit runs on a fresh pair of boxes that start from the same text. The test compares the raw
// text, the cursor position, how many content changes the document reports, and undo and redo.
class TestInputBox : public QObject
{
    Q_OBJECT

private slots:
    void sameAsPlainTextBox_data();
    void sameAsPlainTextBox();
    void readOnlyTakesNothing();
};

// Rows cover each kind of line end, including U+2029 and U+2028, plus non-breaking space, a
// character outside the basic plane, and an empty paste.
void TestInputBox::sameAsPlainTextBox_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("CR LF lines") << QStringLiteral("M3 10 20 30 40 M5 50 60 70 80\r\nnoise\r\n");
    QTest::newRow("every line end") << QStringLiteral("a\rb\nc\r\nd\u2029e\u2028f");
    QTest::newRow("blanks and beyond ASCII")
        << QStringLiteral("\u00A0m3 \U0001D41A\t qk2tpw\u00E9");
    QTest::newRow("empty") << QString();
}

void TestInputBox::sameAsPlainTextBox()
{
    QFETCH(QString, pasted);
    // Selecting from 3 to 14 takes "st line\nsec", so the paste replaces text across the first
    // block boundary.
    const QString start = QStringLiteral("first line\nsecond line\nthird");
    const auto edits =
        std::initializer_list<std::pair<const char *, std::function<void(QPlainTextEdit &)>>>{
            {"paste over a selection",
             [&](QPlainTextEdit &box) {
                 QTextCursor cursor = box.textCursor();
                 cursor.setPosition(3);
                 cursor.setPosition(14, QTextCursor::KeepAnchor);
                 box.setTextCursor(cursor);
                 QApplication::clipboard()->setText(pasted);
                 box.paste();
             }},
            {"paste with Ctrl+V at the end",
             [&](QPlainTextEdit &box) {
                 box.moveCursor(QTextCursor::End);
                 QApplication::clipboard()->setText(pasted);
                 QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
             }},
            {"drop", [&](QPlainTextEdit &box) {
                 QMimeData data;
                 data.setText(pasted);
                 Drop(box, data, QPoint(30, 5));
             }}};
    for (const auto &[what, edit] : edits) {
        QPlainTextEdit plain;
        Views::InputBox box;
        // Both boxes are set up the same way, and clearing the undo stacks keeps setPlainText from
        // counting as an undo step, so one undo must bring back start.
        for (QPlainTextEdit *each : {&plain, static_cast<QPlainTextEdit *>(&box)}) {
            each->resize(300, 200);
            each->show();
            QVERIFY(QTest::qWaitForWindowExposed(each));
            each->setPlainText(start);
            each->document()->clearUndoRedoStacks();
        }
        QSignalSpy plainChanges(plain.document(), &QTextDocument::contentsChange);
        QSignalSpy boxChanges(box.document(), &QTextDocument::contentsChange);
        edit(plain);
        edit(box);
        // toRawText keeps U+2029 and U+2028 as they are, so how line ends are converted is
        // compared exactly.
        QVERIFY2(box.document()->toRawText() == plain.document()->toRawText(), what);
        // An empty paste leaves the text unchanged, so this check and the count of changes excuse
        // it.
        QVERIFY2(pasted.isEmpty() || box.toPlainText() != start, what); // the edit did happen
        QVERIFY2(box.textCursor().position() == plain.textCursor().position(), what);
        // One change of the document, and one step to take it back.
        QVERIFY2(boxChanges.size() == 1 || pasted.isEmpty(), what);
        box.undo();
        plain.undo();
        QVERIFY2(box.toPlainText() == start, what);
        QVERIFY2(plain.toPlainText() == start, what);
        // Equal answers here show that neither box left an extra undo step behind.
        QCOMPARE(box.document()->isUndoAvailable(), plain.document()->isUndoAvailable());
        box.redo();
        plain.redo();
        QVERIFY2(box.document()->toRawText() == plain.document()->toRawText(), what);
    }
}

// A read-only box must refuse both a drop and a paste, keeping its text.
void TestInputBox::readOnlyTakesNothing()
{
    Views::InputBox box;
    box.setPlainText(QStringLiteral("kept"));
    box.setReadOnly(true);
    QMimeData data;
    data.setText(QStringLiteral("not taken"));
    Drop(box, data, QPoint(5, 5));
    QApplication::clipboard()->setText(QStringLiteral("not taken"));
    box.paste();
    QCOMPARE(box.toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TestInputBox)
#include "tst_inputbox.moc"
