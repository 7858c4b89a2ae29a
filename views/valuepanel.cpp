// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/valuepanel.h"

#include "telemetry/formats.h"

#include <QLineEdit>
#include <QLocale>

namespace Views {

namespace {

void SetBackground(QLineEdit *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

void WriteText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

void ValuePanel::ShowFrame(const Telemetry::FrameStore &Frames, int frame,
                           const QLocale &locale) const
{
    const Telemetry::TelemetryFrame *slot = Frames.Frame(frame);
    if (!slot)
        return;
    for (std::size_t channel = 0; channel < boxes_.size(); ++channel) {
        const auto text = Telemetry::FormatValue(slot->Value[channel],
                                                 Telemetry::Channels[channel].format, locale);
        if (!text)
            continue;
        QLineEdit *box = boxes_[channel];
        WriteText(box, *text);
        // A long value shows its leading digits, as a label would; a box that already stands so
        // is left alone.
        if (box->cursorPosition() != 0 || box->hasSelectedText())
            box->setCursorPosition(0);
    }
}

void ValuePanel::MarkChannel(int channel) const
{
    for (QLineEdit *box : boxes_)
        SetBackground(box, Plain);
    if (channel >= 0 && channel < Telemetry::ChannelCount)
        SetBackground(boxes_[static_cast<std::size_t>(channel)], Highlight);
}

} // namespace Views
