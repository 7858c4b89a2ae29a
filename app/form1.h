// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the input box, the channel grid, the history chart and the bottom row.
// It owns the controls and the frame store; each handler hands the work to the core and the views.
#pragma once

#include "capture/screenshot.h"
#include "settings/config.h"
#include "telemetry/channels.h"
#include "telemetry/framestore.h"
#include "views/valuepanel.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace Views {
class ChannelChart;
class TextMirror;
} // namespace Views

namespace App {

class Info;

class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // Decodes into Frames, the program's one store, which outlives the window. Reads conf.ini
    // from the program's folder, or else from the configuration folders.
    explicit Form1(Telemetry::FrameStore &frames, QWidget *parent = nullptr);
    // Reads the configuration from configPath instead, and captures through seams.
    Form1(Telemetry::FrameStore &frames, const QString &configPath,
          const Capture::Seams &seams = Capture::Seams(), QWidget *parent = nullptr);
    ~Form1() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void CreateControls();
    // The colours that follow the desktop's theme, set again when it changes.
    void ApplyThemeColours();
    // The cursor stays on, without blinking, in a very long line.
    void SteadyCursorInLongLines();
    void CreateMenus();
    void Load(const QString &configPath);
    void InitChannels();

    // Handlers.
    void DecodeFrames();
    void HScroll1Change();
    void SelectChannel(int channel);
    void TakeScreenshot();
    void MenuFileExitClick();
    void MnuInfoClick();

    void ShowFrame(int frame);
    void ShowChannel(int channel);
    // Switching an option button on from code runs its click handling, as a click would.
    void SwitchOptionOn(int channel);
    void SetScrollMaximum(int frameCount);

    Telemetry::FrameStore &Frames;
    Settings::RunSettings settings_;
    QImage Picture2; // the screenshot canvas, never shown
    Capture::Screenshot screenshot_;

    QPlainTextEdit *Text8 = nullptr;
    Views::TextMirror *text8Text_ = nullptr; // Text8's text as the decoder reads it
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, Telemetry::ChannelCount> Option1{};
    std::array<QLineEdit *, Telemetry::ChannelCount> Text1{};
    std::array<QLabel *, Telemetry::ChannelCount> Label2{};
    QGroupBox *Frame1 = nullptr;
    Views::ChannelChart *MSChart1 = nullptr;
    QPushButton *Command1 = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text2 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QButtonGroup *options_ = nullptr; // Option1 as one group, the channel numbers as ids

    QMenu *MnuFile = nullptr;
    QAction *MenuFileOpen = nullptr;
    QAction *MenuFileExit = nullptr;
    QAction *MnuInfo = nullptr;

    // The About box while it is open; it deletes itself when closed.
    QPointer<Info> aboutBox_;

    Views::ValuePanel panel_{Text1};

    // Characters of a line beyond which the cursor no longer blinks in it.
    static constexpr int LongLine = 10000;
    bool steadyCursor_ = false;
};

} // namespace App
