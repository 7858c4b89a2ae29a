// SPDX-License-Identifier: GPL-3.0-or-later
// The mirror of the input box's text against the document itself, over random edits of every
// kind an operator or the program makes, with a highlighter re-formatting the text all along.
// The box is the program's own, whose pastes and drops take a shorter way.
#include "tests/support/gestures.h"
#include "views/inputbox.h"
#include "views/textmirror.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace {

// Marks frame marks and the call sign, and carries a state from block to block, so that an edit
// re-formats the blocks after it as a real highlighter would.
class Highlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat mark;
        mark.setFontWeight(QFont::Bold);
        QTextCharFormat call;
        call.setForeground(Qt::darkGreen);
        call.setFontUnderline(true);
        for (qsizetype at = 0; (at = text.indexOf(u'M', at)) >= 0; ++at)
            setFormat(int(at), 2, mark);
        for (qsizetype at = 0; (at = text.indexOf(QLatin1String("QK2TPW"), at)) >= 0; ++at)
            setFormat(int(at), 6, call);
        const int state = previousBlockState() < 0 ? 0 : previousBlockState();
        setCurrentBlockState((state + int(text.size())) % 3);
    }
};

// Pieces of text as they are pasted: beacon lines, every kind of line end, blanks of two kinds,
// a character outside the basic plane.
const QStringList Pieces = {
    QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW"),
    QStringLiteral("m3102030"),
    QStringLiteral("qk2tpw"),
    QStringLiteral("x"),
    QStringLiteral(" "),
    QStringLiteral("\r\n"),
    QStringLiteral("\n"),
    QStringLiteral("\r"),
    QStringLiteral("\u2029"),
    QStringLiteral("\u2028"),
    QStringLiteral("\u00A0"),
    QStringLiteral("\t"),
    QStringLiteral("\U0001D41A"),
};

} // namespace

class TestTextMirror : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void randomEdits_data();
    void randomEdits();
    void formattingRaisesNothing();
    void largePasteOverText();

private:
    QString RandomText(int maxPieces);
    // A cursor position in the document, its end included.
    int RandomPosition();
    void SelectRandomRange();
    // Runs one edit and checks the mirror against the document, and that the mirror said
    // TextChanged once if the text changed and not at all otherwise.
    void Check(const char *what, const std::function<void()> &edit);

    QRandomGenerator random_;
    std::unique_ptr<Views::InputBox> box_;
    Views::TextMirror *mirror_ = nullptr;
    Highlighter *highlighter_ = nullptr;
};

void TestTextMirror::init()
{
    box_ = std::make_unique<Views::InputBox>();
    box_->resize(400, 300);
    box_->show();
    QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
    mirror_ = new Views::TextMirror(box_.get());
    highlighter_ = new Highlighter(box_->document());
}

void TestTextMirror::cleanup()
{
    box_.reset();
}

QString TestTextMirror::RandomText(int maxPieces)
{
    QString text;
    const int count = random_.bounded(maxPieces + 1);
    for (int i = 0; i < count; ++i)
        text += Pieces[random_.bounded(int(Pieces.size()))];
    return text;
}

int TestTextMirror::RandomPosition()
{
    return random_.bounded(box_->document()->characterCount());
}

void TestTextMirror::SelectRandomRange()
{
    QTextCursor cursor = box_->textCursor();
    cursor.setPosition(RandomPosition());
    cursor.setPosition(RandomPosition(), QTextCursor::KeepAnchor);
    box_->setTextCursor(cursor);
}

void TestTextMirror::Check(const char *what, const std::function<void()> &edit)
{
    const QString before = box_->document()->toRawText();
    QSignalSpy changes(mirror_, &Views::TextMirror::TextChanged);
    edit();
    const QString after = box_->document()->toRawText();
    QCOMPARE(mirror_->Text(), after);
    const auto [first, second] = mirror_->Pieces();
    QCOMPARE(first.toString().append(second), after);
    QVERIFY2(changes.size() == (before != after ? 1 : 0),
             qPrintable(
                 QStringLiteral("%1: TextChanged %2 times, the text %3")
                     .arg(QLatin1String(what))
                     .arg(changes.size())
                     .arg(before != after ? QStringLiteral("changed") : QStringLiteral("stayed"))));
}

void TestTextMirror::randomEdits_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestTextMirror::randomEdits()
{
    QFETCH(quint32, seed);
    random_.seed(seed);
    QPlainTextEdit &box = *box_;
    QTextDocument &document = *box.document();
    const Qt::Key keys[] = {Qt::Key_X,      Qt::Key_M,         Qt::Key_3,        Qt::Key_Space,
                            Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,   Qt::Key_Backspace,
                            Qt::Key_Enter,  Qt::Key_Tab,       Qt::Key_Backspace};

    Check("start", [&] { box.setPlainText(RandomText(20)); });
    for (int step = 0; step < 400; ++step) {
        switch (random_.bounded(14)) {
        case 0: // a key, the cursor somewhere, sometimes over a selection
        case 1:
            Check("key", [&] {
                if (random_.bounded(3) == 0)
                    SelectRandomRange();
                else
                    box.moveCursor(random_.bounded(2) ? QTextCursor::End : QTextCursor::Start);
                QTest::keyClick(&box, keys[random_.bounded(int(std::size(keys)))]);
            });
            break;
        case 2: // a paste over a selection
            Check("paste", [&] {
                QApplication::clipboard()->setText(RandomText(8));
                SelectRandomRange();
                box.paste();
            });
            break;
        case 3:
            Check("cut", [&] {
                SelectRandomRange();
                box.cut();
            });
            break;
        case 4:
            Check("insertPlainText", [&] {
                SelectRandomRange();
                box.insertPlainText(RandomText(6));
            });
            break;
        case 5:
            Check("undo", [&] { box.undo(); });
            break;
        case 6:
            Check("redo", [&] { box.redo(); });
            break;
        case 7: // a drop: the dragged text leaves its place and arrives at another in one edit,
                // as the box does it for a drag inside itself
            Check("drag and drop", [&] {
                QTextCursor cursor(&document);
                cursor.setPosition(RandomPosition());
                cursor.setPosition(RandomPosition(), QTextCursor::KeepAnchor);
                const QString dragged = cursor.selectedText();
                cursor.beginEditBlock();
                cursor.removeSelectedText();
                cursor.setPosition(RandomPosition());
                cursor.insertText(dragged);
                cursor.endEditBlock();
            });
            break;
        case 8: // a drop from outside, through the box's own drag and drop handling
            Check("drop", [&] {
                QMimeData data;
                data.setText(RandomText(5));
                const QPoint at(random_.bounded(box.viewport()->width()),
                                random_.bounded(box.viewport()->height()));
                TestSupport::Drop(box, data, at);
            });
            break;
        case 9:
            Check("setPlainText", [&] { box.setPlainText(RandomText(30)); });
            break;
        case 10:
            Check(random_.bounded(2) ? "clear" : "appendPlainText", [&] {
                if (random_.bounded(4) == 0)
                    box.clear();
                else
                    box.appendPlainText(RandomText(4));
            });
            break;
        case 11: // formatting only: the text stays, and so must the mirror, silently
            Check("formatting", [&] {
                switch (random_.bounded(3)) {
                case 0:
                    highlighter_->rehighlight();
                    break;
                case 1:
                    highlighter_->rehighlightBlock(document.findBlock(RandomPosition()));
                    break;
                default: {
                    QTextCursor cursor(&document);
                    cursor.setPosition(RandomPosition());
                    cursor.setPosition(RandomPosition(), QTextCursor::KeepAnchor);
                    QTextCharFormat format;
                    format.setFontItalic(random_.bounded(2));
                    cursor.mergeCharFormat(format);
                }
                }
            });
            break;
        case 12: // an edit that puts back what it takes: no change of the text
            Check("same text", [&] {
                QTextCursor cursor = box.textCursor();
                cursor.setPosition(RandomPosition());
                cursor.setPosition(RandomPosition(), QTextCursor::KeepAnchor);
                const QString same = cursor.selectedText();
                cursor.insertText(same);
            });
            break;
        default: // several edits in one undo step
            Check("edit block", [&] {
                QTextCursor cursor(&document);
                cursor.beginEditBlock();
                for (int i = 0; i < 3; ++i) {
                    cursor.setPosition(RandomPosition());
                    cursor.setPosition(RandomPosition(), QTextCursor::KeepAnchor);
                    cursor.insertText(RandomText(3));
                }
                cursor.endEditBlock();
            });
            break;
        }
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("at step %1").arg(step)));
    }
}

void TestTextMirror::formattingRaisesNothing()
{
    box_->setPlainText(QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW\nnoise"));
    QSignalSpy changes(mirror_, &Views::TextMirror::TextChanged);
    QSignalSpy boxChanges(box_.get(), &QPlainTextEdit::textChanged);
    highlighter_->rehighlight();
    QTextCursor cursor(box_->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    // The box itself announces a change here; the mirror sees that the text stayed.
    QVERIFY(boxChanges.size() > 0);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(mirror_->Text(), box_->document()->toRawText());
}

void TestTextMirror::largePasteOverText()
{
    // Large enough to be read from the document in one pass, pasted over part of a text.
    QString large;
    while (large.size() < 200000)
        large += Pieces[0] + QStringLiteral("\r\n");
    box_->setPlainText(QStringLiteral("start\nmiddle\nend"));
    Check("large paste", [&] {
        QTextCursor cursor = box_->textCursor();
        cursor.setPosition(6);
        cursor.setPosition(12, QTextCursor::KeepAnchor);
        box_->setTextCursor(cursor);
        QApplication::clipboard()->setText(large);
        box_->paste();
    });
    Check("typing after it", [&] {
        box_->moveCursor(QTextCursor::Start);
        QTest::keyClick(box_.get(), Qt::Key_X);
    });
    Check("undo of the typing", [&] { box_->undo(); });
    Check("undo of the paste", [&] { box_->undo(); });
    Check("redo of the paste", [&] { box_->redo(); });
}

QTEST_MAIN(TestTextMirror)
#include "tst_textmirror.moc"
