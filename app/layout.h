// SPDX-License-Identifier: GPL-3.0-or-later
// Where every control of the main window stands. Kept in twips, the unit the window was drawn
// in; 15 twips make one pixel at 96 dots per inch.
#pragma once

#include <QRect>
#include <QSize>

namespace App::Layout {

inline constexpr int TwipsPerPixel = 15;

struct Place
{
    int Left, Top, Width, Height; // twips, from the top-left corner of the container

    constexpr QRect Pixels() const
    {
        return {Left / TwipsPerPixel, Top / TwipsPerPixel, Width / TwipsPerPixel,
                Height / TwipsPerPixel};
    }
};

inline constexpr QSize ClientArea{9945 / TwipsPerPixel, 8610 / TwipsPerPixel};

// In the window's client area.
inline constexpr Place Text8{120, 0, 9735, 1335};
inline constexpr Place Frame2{120, 1440, 9735, 2175};
inline constexpr Place Frame1{120, 3720, 9735, 4335};
inline constexpr Place Command1{120, 8160, 495, 255};
inline constexpr Place Text7{720, 8160, 7095, 255};
inline constexpr Place Text2{7920, 8160, 735, 285};
inline constexpr Place HScroll1{8760, 8160, 1095, 375};

// In Frame1.
inline constexpr Place MSChart1{120, 240, 9495, 3975};

// The channel grid in Frame2: three columns of rows, each row an option button, a value box
// and a unit label.
struct GridColumn
{
    int FirstChannel, LastChannel;
    int OptionLeft, TextLeft, LabelLeft;
};
inline constexpr GridColumn GridColumns[] = {
    {0, 5, 120, 2040, 2760},
    {6, 12, 3360, 5280, 6000},
    {13, 16, 6600, 8520, 9240},
};
inline constexpr int GridTop = 360;
inline constexpr int GridRowStep = 240;
inline constexpr int OptionWidth = 1815, OptionHeight = 255;
inline constexpr int TextWidth = 615, TextHeight = 285;
inline constexpr int LabelWidth = 375, LabelHeight = 255;

struct GridRow
{
    Place Option, Text, Label;
};

constexpr GridRow ChannelRow(int channel)
{
    for (const GridColumn &column : GridColumns) {
        if (channel < column.FirstChannel || channel > column.LastChannel)
            continue;
        const int top = GridTop + GridRowStep * (channel - column.FirstChannel);
        return {{column.OptionLeft, top, OptionWidth, OptionHeight},
                {column.TextLeft, top, TextWidth, TextHeight},
                {column.LabelLeft, top, LabelWidth, LabelHeight}};
    }
    return {};
}

} // namespace App::Layout
