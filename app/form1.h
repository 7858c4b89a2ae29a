// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the input box, the channel grid, the history chart and the bottom row.
// It owns the controls and the frame store; each handler hands the work to the core and the views.
#pragma once

#include "telemetry/channels.h"
#include "telemetry/framestore.h"
#include "views/valuepanel.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class Info;
class QAction;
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
}

class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    const Telemetry::FrameStore &Store() const { return Frames; }
    const QString &ConfigFilePath() const { return ConfigPath; }

private:
    void CreateControls();
    void CreateMenus();
    void Load();
    void InitChannels();

    // Handlers.
    void DecodeFrames();
    void HScroll1Change();
    void SelectChannel(int channel);
    void MenuFileExitClick();
    void MnuInfoClick();

    void ShowFrame(int frame);
    void ShowChannel(int channel);
    // Switching an option button on from code runs its click handling, as a click would.
    void SwitchOptionOn(int channel);
    void SetScrollMaximum(int frameCount);

    Telemetry::FrameStore Frames;
    QString ConfigPath;

    QPlainTextEdit *Text8 = nullptr;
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

    QMenu *MnuFile = nullptr;
    QAction *MenuFileOpen = nullptr;
    QAction *MenuFileExit = nullptr;
    QAction *MnuInfo = nullptr;

    // The About box while it is open; it deletes itself when closed.
    QPointer<Info> AboutBox;

    Views::ValuePanel panel_{Text1};
};
