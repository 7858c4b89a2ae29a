// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStylePainter>

namespace App::Controls {

// Centres the window's own rectangle on the screen's available area, the part left free by panels;
// a window that has no screen stays where it is.
void CentreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    // Any point inside the widget counts as a hit, so a click on the empty part of a wide row
    // selects it too.
    return rect().contains(pos);
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
        step = -1;
    else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
        step = 1;
    QButtonGroup *options = group();
    if (step == 0 || !options) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The count is added before the modulo so that stepping back from the first id wraps instead
    // of going negative: with 17 buttons, id 0 and step -1 give (0 - 1 + 17) % 17 = 16.
    const auto count = static_cast<int>(options->buttons().size());
    QAbstractButton *next = options->button((options->id(this) + step + count) % count);
    // If the group's ids are not the consecutive numbers 0 to count - 1, no button may have the
    // wanted id, and the key does nothing.
    if (!next)
        return;
    // A click, not setChecked, so the group emits idClicked and the channel is selected as with
    // the mouse.
    next->click();
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void FrameScrollBar::keyPressEvent(QKeyEvent *event)
{
    // In a right-to-left layout the scroll bar's minimum sits at the right, so Left must step on
    // for the thumb to move the way the arrow points.
    const bool mirrored = isRightToLeft();
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
        action = mirrored ? SliderSingleStepAdd : SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        action = mirrored ? SliderSingleStepSub : SliderSingleStepAdd;
        break;
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    // triggerAction moves the value by the step and emits the same signals a click on the bar
    // would.
    triggerAction(action);
}

void FrameScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame is inset by one pixel so that it lies inside the bar.
    focus.rect = rect().adjusted(1, 1, -1, -1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void FrameScrollBar::focusInEvent(QFocusEvent *event)
{
    QScrollBar::focusInEvent(event);
    // Repaints so that the focus frame appears; without it the frame would wait for the next
    // unrelated paint.
    update();
}

void FrameScrollBar::focusOutEvent(QFocusEvent *event)
{
    QScrollBar::focusOutEvent(event);
    // Repaints so that the focus frame disappears.
    update();
}

namespace {

class UnitLabelAccessible : public QAccessibleWidget
{
public:
    explicit UnitLabelAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *UnitLabelInterface(const QString &className, QObject *object)
{
    // Answering nullptr for every other object leaves it to Qt's other factories.
    if (className != QLatin1String(UnitLabel::staticMetaObject.className()) ||
        !qobject_cast<UnitLabel *>(object))
        return nullptr;
    return new UnitLabelAccessible(static_cast<QWidget *>(object));
}

} // namespace

UnitLabel::UnitLabel(QWidget *parent) : QLabel(parent)
{
    QAccessible::installFactory(UnitLabelInterface); // Qt keeps one of each factory
}

int TextRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // Builds the same frame option a line edit paints with, so that the style returns the
    // rectangle the edit really uses.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    // The style's content rectangle less the text margins, the line edit's own inner margin of
    // 2 pixels a side and the cursor's pixel.
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    // Negative text margins widen the rectangle: a 60-pixel content rectangle with margins of -1
    // on each side becomes 62, less 4 and 1, which leaves 57 pixels.
    return contents.width() - 2 * 2 - 1;
}

} // namespace App::Controls
