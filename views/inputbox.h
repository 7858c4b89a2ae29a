// SPDX-License-Identifier: GPL-3.0-or-later
// The input box: a plain text box whose pastes and drops go straight into its document.
#pragma once

#include <QPlainTextEdit>

namespace Views {

class InputBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace Views
