// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/linemarks.h"

#include "telemetry/framestore.h"
#include "telemetry/verdict.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

namespace Views {

namespace {

using Telemetry::LineKind;
using Telemetry::Verdict;

// Text and background of a mark, readable on the box's own background, light or dark.
struct MarkColours
{
    QColor Text;
    QColor Frame;
    QColor NearMiss;
    QColor Underline;
};

MarkColours ColoursOn(const QColor &base)
{
    if (base.lightness() >= 128)
        return {QColor(0, 0, 0), QColor(190, 230, 200), QColor(255, 205, 130), QColor(200, 0, 0)};
    return {QColor(255, 255, 255), QColor(30, 90, 50), QColor(130, 75, 0), QColor(255, 110, 110)};
}

QTextCharFormat Mark(const QColor &text, const QColor &background)
{
    QTextCharFormat format;
    format.setForeground(text);
    format.setBackground(background);
    return format;
}

int FramesIn(QStringView text)
{
    int frames = 0;
    Telemetry::ForEachLine(text, [&frames](qsizetype, QStringView line) {
        frames += Telemetry::JudgeLine(line).Kind == LineKind::Frame;
    });
    return frames;
}

} // namespace

LineMarks::LineMarks(QPlainTextEdit *box)
    : QSyntaxHighlighter(box->document()), box_(box), viewport_(box->viewport())
{
    const MarkColours colours = ColoursOn(box->palette().color(QPalette::Base));
    frame_ = Mark(colours.Text, colours.Frame);
    nearMiss_ = Mark(colours.Text, colours.NearMiss);
    warnedField_ = frame_;
    warnedField_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    warnedField_.setUnderlineColor(colours.Underline);
    viewport_->installEventFilter(this);
}

void LineMarks::highlightBlock(const QString &text)
{
    // A block is a line of the box; a line separator inside it cuts CW lines, as for the decoder.
    int frames = 0;
    Telemetry::ForEachLine(text, [&](qsizetype start, QStringView line) {
        const Verdict verdict = Telemetry::JudgeLine(line);
        const auto from = static_cast<int>(start);
        switch (verdict.Kind) {
        case LineKind::Frame:
            ++frames;
            setFormat(from, static_cast<int>(line.size()), frame_);
            for (const Telemetry::FieldWarning &warning : verdict.Warnings) {
                setFormat(from + static_cast<int>(warning.Start),
                          static_cast<int>(warning.End - warning.Start), warnedField_);
            }
            break;
        case LineKind::NearMiss:
            setFormat(from, static_cast<int>(line.size()), nearMiss_);
            break;
        case LineKind::Noise:
            break;
        }
    });
    // Kept with the block, so that a tip can number its frames without judging every line again.
    setCurrentBlockState(frames);
}

int LineMarks::FramesBefore(const QTextBlock &block) const
{
    int frames = 0;
    for (QTextBlock before = block.document()->firstBlock(); before.isValid() && before != block;
         before = before.next()) {
        const int state = before.userState();
        frames += state >= 0 ? state : FramesIn(before.text());
    }
    return frames;
}

LineMarks::Tip LineMarks::TipAt(const QPoint &pos) const
{
    const QTextCursor cursor = box_->cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    if (!block.isValid())
        return {};
    // The nearest position answers for any point: only the rows of the line itself count.
    QTextCursor last(block);
    last.movePosition(QTextCursor::EndOfBlock);
    const QRect top = box_->cursorRect(QTextCursor(block));
    const QRect bottom = box_->cursorRect(last);
    if (pos.y() < top.top() || pos.y() > bottom.bottom())
        return {};
    const QRect rows(0, top.top(), viewport_->width(), bottom.bottom() - top.top() + 1);

    const QString text = block.text();
    const int at = cursor.positionInBlock();
    int frames = FramesBefore(block);
    Tip tip;
    bool found = false;
    Telemetry::ForEachLine(text, [&](qsizetype start, QStringView line) {
        if (found)
            return;
        const Verdict verdict = Telemetry::JudgeLine(line);
        frames += verdict.Kind == LineKind::Frame;
        if (at > start + line.size())
            return;
        found = true;
        switch (verdict.Kind) {
        case LineKind::Frame: {
            QStringList lines;
            lines << (frames <= Telemetry::FrameStore::SlotCount
                          ? QStringLiteral("frame %1").arg(frames)
                          : QStringLiteral("not stored: the window keeps %1 frames")
                                .arg(Telemetry::FrameStore::SlotCount));
            for (const Telemetry::FieldWarning &warning : verdict.Warnings)
                lines << warning.Reason;
            tip.Text = lines.join(u'\n');
            break;
        }
        case LineKind::NearMiss:
            tip.Text = verdict.Reason;
            break;
        case LineKind::Noise:
            break;
        }
    });
    tip.Rows = rows;
    return tip;
}

QString LineMarks::ToolTipAt(const QPoint &pos) const
{
    return TipAt(pos).Text;
}

bool LineMarks::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the viewport's events keep coming while the box is being destroyed.
    if (event->type() != QEvent::ToolTip || watched != viewport_)
        return QSyntaxHighlighter::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const Tip tip = TipAt(help->pos());
    if (tip.Text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // A reason may quote the line, and a line may look like markup: it shows as written.
        const QString text = Qt::mightBeRichText(tip.Text)
                                 ? Qt::convertFromPlainText(tip.Text, Qt::WhiteSpaceNormal)
                                 : tip.Text;
        // The tip goes once the pointer leaves the line, so that the next line gets its own.
        QToolTip::showText(help->globalPos(), text, viewport_, tip.Rows);
    }
    return true;
}

} // namespace Views
