// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/textmirror.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>

namespace Views {

namespace {

// Room made at each growth of the gap, beyond what an insertion needs: typing then grows the
// buffer once in a long while, and a large paste does not reserve a multiple of itself.
constexpr qsizetype GapSlack = 64 * 1024;

// From this size on, an insertion that is most of the document is read with toRawText(): one pass
// over the document straight into the new buffer, where a selection's text would be a second copy.
constexpr qsizetype WholeReadFrom = 64 * 1024;

bool SameText(std::pair<QStringView, QStringView> pieces, QStringView text)
{
    return pieces.first.size() + pieces.second.size() == text.size() &&
           pieces.first == text.left(pieces.first.size()) &&
           pieces.second == text.mid(pieces.first.size());
}

} // namespace

TextMirror::TextMirror(QPlainTextEdit *box) : QObject(box), document_(box->document())
{
    store_ = document_->toRawText();
    gapStart_ = gapEnd_ = store_.size();
    connect(document_, &QTextDocument::contentsChange, this, &TextMirror::OnContentsChange);
    // An edit is finished when the document says its contents changed. Clearing the document says
    // so only through the box, which then raises textChanged itself.
    connect(document_, &QTextDocument::contentsChanged, this, &TextMirror::OnEditFinished);
    connect(box, &QPlainTextEdit::textChanged, this, &TextMirror::OnEditFinished);
}

std::pair<QStringView, QStringView> TextMirror::Pieces() const
{
    const QChar *data = store_.constData();
    return {QStringView(data, gapStart_), QStringView(data + gapEnd_, store_.size() - gapEnd_)};
}

QString TextMirror::Text() const
{
    const auto [first, second] = Pieces();
    QString text;
    text.reserve(first.size() + second.size());
    text.append(first).append(second);
    return text;
}

void TextMirror::OnContentsChange(int position, int removed, int added)
{
    // The document counts its final paragraph separator, which is always there and is not part
    // of the raw text; a change may say it removed and added it.
    const qsizetype length = Length();
    const qsizetype newLength = document_->characterCount() - 1;
    const qsizetype removedHere =
        std::min<qsizetype>(qsizetype(position) + removed, length) - position;
    const qsizetype addedHere =
        std::min<qsizetype>(qsizetype(position) + added, newLength) - position;
    if (position < 0 || removed < 0 || added < 0 || removedHere < 0 || addedHere < 0 ||
        length - removedHere + addedHere != newLength) {
        // Not a change of this text: read it again whole.
        Reload();
        return;
    }
    if (addedHere >= WholeReadFrom && addedHere > newLength / 2) {
        QString whole = document_->toRawText();
        if (removedHere != addedHere ||
            !Equals(position, QStringView(whole).mid(position, addedHere)))
            changed_ = true;
        store_ = std::move(whole);
        gapStart_ = gapEnd_ = store_.size();
        return;
    }
    QString inserted;
    if (addedHere > 0) {
        QTextCursor cursor(document_);
        cursor.setPosition(position);
        cursor.setPosition(position + int(addedHere), QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
    }
    // A change of formatting says it removed and added the same text.
    if (removedHere == addedHere && Equals(position, inserted))
        return;
    Replace(position, removedHere, inserted);
    changed_ = true;
}

void TextMirror::OnEditFinished()
{
    if (!changed_)
        return;
    changed_ = false;
    emit TextChanged();
}

void TextMirror::Reload()
{
    QString whole = document_->toRawText();
    if (!SameText(Pieces(), whole))
        changed_ = true;
    store_ = std::move(whole);
    gapStart_ = gapEnd_ = store_.size();
}

void TextMirror::Replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    MoveGap(position);
    gapEnd_ += removed;
    ReserveGap(inserted.size());
    std::copy(inserted.begin(), inserted.end(), store_.data() + gapStart_);
    gapStart_ += inserted.size();
}

bool TextMirror::Equals(qsizetype position, QStringView text) const
{
    const auto [first, second] = Pieces();
    if (position < 0 || position + text.size() > first.size() + second.size())
        return false;
    const qsizetype inFirst = std::clamp<qsizetype>(first.size() - position, 0, text.size());
    const qsizetype inSecondFrom = std::max<qsizetype>(position - first.size(), 0);
    return QStringView(first.data() + std::min(position, first.size()), inFirst) ==
               text.first(inFirst) &&
           QStringView(second.data() + inSecondFrom, text.size() - inFirst) == text.sliced(inFirst);
}

void TextMirror::MoveGap(qsizetype position)
{
    QChar *data = store_.data();
    if (position < gapStart_) {
        const qsizetype count = gapStart_ - position;
        std::memmove(data + gapEnd_ - count, data + position, count * sizeof(QChar));
        gapStart_ -= count;
        gapEnd_ -= count;
    } else if (position > gapStart_) {
        const qsizetype count = position - gapStart_;
        std::memmove(data + gapStart_, data + gapEnd_, count * sizeof(QChar));
        gapStart_ += count;
        gapEnd_ += count;
    }
}

void TextMirror::ReserveGap(qsizetype length)
{
    if (gapEnd_ - gapStart_ >= length)
        return;
    const qsizetype tail = store_.size() - gapEnd_;
    const qsizetype size = gapStart_ + length + GapSlack + tail;
    store_.resize(size);
    QChar *data = store_.data();
    std::memmove(data + size - tail, data + gapEnd_, tail * sizeof(QChar));
    gapEnd_ = size - tail;
}

} // namespace Views
