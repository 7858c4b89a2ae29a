// SPDX-License-Identifier: GPL-3.0-or-later
// The input box's text as the decoder reads it, kept up to date from the document's own change
// notifications instead of copied whole at every change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <utility>

class QPlainTextEdit;
class QTextDocument;

namespace Views {

class TextMirror : public QObject
{
    Q_OBJECT

public:
    // Follows the box's document (the one it has now) from here on.
    explicit TextMirror(QPlainTextEdit *box);

    // The document's raw text, QTextDocument::toRawText(), in two pieces that hold it one after
    // the other. Valid until the next change of the document.
    std::pair<QStringView, QStringView> Pieces() const;
    // The same in one piece.
    QString Text() const;

signals:
    // Once for every change of the text, when the document has finished it. A change of
    // formatting only, or an edit that leaves the text as it was, raises nothing.
    void TextChanged();

private:
    void OnContentsChange(int position, int removed, int added);
    void OnEditFinished();
    // Replaces everything with the document's whole text.
    void Reload();
    void Replace(qsizetype position, qsizetype removed, QStringView inserted);
    bool Equals(qsizetype position, QStringView text) const;
    void MoveGap(qsizetype position);
    void ReserveGap(qsizetype length);
    qsizetype Length() const { return store_.size() - (gapEnd_ - gapStart_); }

    QTextDocument *document_;
    // A gap buffer: the text is store_[0, gapStart_) followed by store_[gapEnd_, size). Edits
    // come in runs at one place, so the gap moves rarely and little.
    QString store_;
    qsizetype gapStart_ = 0;
    qsizetype gapEnd_ = 0;
    bool changed_ = false; // the text changed since TextChanged was last raised
};

} // namespace Views
