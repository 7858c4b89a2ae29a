// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/valuepanel.h"

#include "telemetry/decoder.h"
#include "telemetry/formats.h"
#include "views/colours.h"

#include <QLineEdit>
#include <QLocale>

namespace Views {

namespace {

// A fixed background takes a fixed text colour too: the theme's own text colour may be light.
void SetBackground(QLineEdit *box, const QColor &colour)
{
    SetColours(box, {{QPalette::Base, colour}, {QPalette::Text, ValuePanel::TextColour}});
}

} // namespace

void WriteText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

void ValuePanel::ShowFrame(const Telemetry::FrameStore &frames, int frame,
                           const QLocale &locale) const
{
    const Telemetry::TelemetryFrame *slot = frames.Frame(frame);
    if (!slot)
        return;
    for (std::size_t channel = 0; channel < boxes_.size(); ++channel) {
        const auto text = Telemetry::FormatValue(slot->Value[channel],
                                                 Telemetry::Channels[channel].Format, locale);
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

QStringList ValuePanel::PossibleTexts(const QLocale &locale)
{
    // A field is two hex digits; a frame with the same field in all eight places gives every
    // channel's value of that field, worked out by the decoder itself.
    QStringList texts;
    std::array<double, Telemetry::ChannelCount> values{};
    for (int field = 0; field <= 0xFF; ++field) {
        const QString hex = QStringLiteral("%1").arg(field, 2, 16, QLatin1Char('0')).toUpper();
        const QString fields = hex.repeated(4);
        Telemetry::DecodeValues(QStringLiteral("M3") + fields + QStringLiteral("M5") + fields,
                                values);
        for (std::size_t channel = 0; channel < values.size(); ++channel) {
            if (const auto text = Telemetry::FormatValue(
                    values[channel], Telemetry::Channels[channel].Format, locale))
                texts << *text;
        }
    }
    texts.removeDuplicates();
    return texts;
}

} // namespace Views
