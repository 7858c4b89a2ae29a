// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls where Qt's stock ones do not behave as the window needs.
#pragma once

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

class QLineEdit;

namespace App::Controls {

// Puts a window in the middle of the screen it is on.
void CentreOnScreen(QWidget *window);

// An option button of the channel grid. A click anywhere on it selects it, not only on its mark
// and caption: the captions are short and the buttons wide, and operators click the row. In a
// button group whose ids are the channel numbers, the arrow keys select the channel before or
// after, in channel order and round the end, each as a click would. (Qt's own arrow keys go by
// the place on screen.)
class OptionButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The frame scroll bar. Its keys step as a click on it would: Left, Up and PageUp one frame
// back, Right, Down and PageDown one on, Home and End to the first and last frame. (Qt's own keys
// run a horizontal scroll bar's arrows backwards.) It shows when it has the focus, which the
// style does not draw for a scroll bar.
class FrameScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// A unit label. To a screen reader it says its unit, and nothing when it has none, where Qt
// would name an empty label after its group box.
class UnitLabel : public QLabel
{
    Q_OBJECT

public:
    explicit UnitLabel(QWidget *parent = nullptr);
};

// The width a line edit gives its text before it scrolls it.
int TextRoom(const QLineEdit *edit);

} // namespace App::Controls
