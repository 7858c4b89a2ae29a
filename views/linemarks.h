// SPDX-License-Identifier: GPL-3.0-or-later
// Marks each line of the input box by its verdict, without touching its text: frames in one
// colour, near misses in another, fields that are not hex digits underlined. Hovering a line
// shows its verdict as a tip.
#pragma once

#include <QRect>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPlainTextEdit;
class QTextBlock;

namespace Views {

class LineMarks : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Marks the box's document, owned by it, from its next change on: every change marks the
    // lines it touched, inside the change itself. The document must still be empty, as marking
    // a text that is there already would raise a change of its own.
    explicit LineMarks(QPlainTextEdit *box);

    // The tip over a point of the box's viewport: "frame 7", "not stored: the window keeps 100
    // frames" or a near miss's reason, and a line per suspicious field; empty over noise and
    // away from the text.
    QString ToolTipAt(const QPoint &pos) const;

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tip
    {
        QString Text;
        QRect Rows; // the rows of the line, in viewport coordinates
    };
    Tip TipAt(const QPoint &pos) const;
    // Frames in the blocks before this one, as the decoder counts them.
    int FramesBefore(const QTextBlock &block) const;

    QPlainTextEdit *box_;
    QWidget *viewport_;
    QTextCharFormat frame_;
    QTextCharFormat nearMiss_;
    QTextCharFormat warnedField_;
};

} // namespace Views
