// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/inputbox.h"

#include <QMimeData>
#include <QTextCursor>

namespace Views {

void InputBox::insertFromMimeData(const QMimeData *source)
{
    // The toolkit's own way builds a whole second document of the text and then copies it in
    // block by block: for a paste of 100 MB, most of the time it takes and of the memory it
    // needs. Plain text, which is all this box takes, goes in as it is typed: the same text, the
    // same single undo step.
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    if (!text.isEmpty()) { // as the toolkit: nothing to insert leaves a selection as it is
        QTextCursor cursor = textCursor();
        // The document announces the change when the outer edit block ends: by then the pasted
        // text is released, and whoever reads the new text does not hold it beside it.
        cursor.beginEditBlock();
        cursor.insertText(text);
        text = QString();
        cursor.endEditBlock();
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

} // namespace Views
