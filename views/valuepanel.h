// SPDX-License-Identifier: GPL-3.0-or-later
// The 17 value boxes: one frame's values in each channel's format, and the selected channel's mark.
#pragma once

#include "telemetry/channels.h"
#include "telemetry/framestore.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

class QLineEdit;
class QLocale;

namespace Views {

// Writes text into a box unless the box shows it already: an unchanged box is neither written nor
// repainted.
void WriteText(QLineEdit *box, const QString &text);

class ValuePanel
{
public:
    using Boxes = std::array<QLineEdit *, Telemetry::ChannelCount>;

    static inline const QColor Plain{255, 255, 255};
    static inline const QColor Highlight{255, 255, 192};
    static inline const QColor TextColour{0, 0, 0}; // on either background

    // The boxes are the window's own array; the panel reads it at each call.
    explicit ValuePanel(const Boxes &boxes) : boxes_(boxes) {}

    // Writes frame's values into the boxes, each with its cursor at the start. A frame without a
    // slot, or a value that cannot be written in its channel's format, leaves the boxes concerned
    // as they were.
    void ShowFrame(const Telemetry::FrameStore &frames, int frame, const QLocale &locale) const;

    // White boxes, the channel's own in the highlight colour; the texts stay.
    void MarkChannel(int channel) const;

    // Every text the boxes can show in the locale: each channel's value of every field a frame
    // can hold, in the channel's display format.
    static QStringList PossibleTexts(const QLocale &locale);

private:
    const Boxes &boxes_;
};

} // namespace Views
