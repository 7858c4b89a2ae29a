// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/controls.h"
#include "app/fonts.h"
#include "app/info.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "telemetry/decoder.h"
#include "telemetry/formats.h"
#include "views/channelchart.h"
#include "views/colours.h"
#include "views/inputbox.h"
#include "views/linemarks.h"
#include "views/textmirror.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>

namespace App {

namespace {

template <typename W> W *Place(W *widget, const char *name, const Layout::Place &place)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place.Pixels());
    return widget;
}

void SetColours(QWidget *widget, const QColor &base, const QColor &text)
{
    Views::SetColours(widget, {{QPalette::Base, base}, {QPalette::Text, text}});
}

// The counter's texts: every position over every count a decode can give.
QStringList PossibleCounters()
{
    QStringList texts;
    for (int count = 0; count <= Telemetry::FrameStore::SlotCount; ++count) {
        for (int position = 0; position <= count; ++position)
            texts << Telemetry::FormatFrameCounter(position, count);
    }
    return texts;
}

// How much of a value box the box of the next row covers.
constexpr int ValueBoxCovered = (Layout::TextHeight - Layout::GridRowStep) / Layout::TwipsPerPixel;

} // namespace

Form1::Form1(Telemetry::FrameStore &frames, QWidget *parent)
    : Form1(frames, Settings::FindConfigPath(), Capture::Seams(), parent)
{
}

Form1::Form1(Telemetry::FrameStore &frames, const QString &configPath, const Capture::Seams &seams,
             QWidget *parent)
    : QMainWindow(parent), Frames(frames), screenshot_(seams)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VARNOK CW Telemetry Decoder (QF7ZX)"));
    // A fixed single border with the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Fonts::Sans(9.75, true));

    CreateControls();
    CreateMenus();
    setFixedSize(Layout::ClientArea.width(),
                 Layout::ClientArea.height() + menuBar()->sizeHint().height());

    Load(configPath);

    Controls::CentreOnScreen(this);
}

Form1::~Form1()
{
    // The About box has no owner; it goes when the program's main window goes.
    delete aboutBox_.data();
    if (steadyCursor_)
        QGuiApplication::styleHints()->setCursorFlashTime(-1);
}

void Form1::CreateControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(Layout::ClientArea);
    setCentralWidget(client);

    const QFont small = Fonts::Sans(8.25);

    Text8 = Place(new Views::InputBox(client), "Text8", Layout::Text8);
    Text8->setFont(Fonts::Mono(9));
    Text8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text8->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text8->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping at word boundaries lays out a long run without blanks in quadratic time (half a
    // minute for a pasted line of a million characters); anywhere is linear, and beacon lines
    // are shorter than the box is wide.
    Text8->setWordWrapMode(QTextOption::WrapAnywhere);
    // Tab and Shift+Tab move on, as in every form; a pasted tab still stays in its line.
    Text8->setTabChangesFocus(true);
    SetColours(Text8, QColor(240, 240, 240), Qt::black);
    Text8->setAccessibleName(QStringLiteral("CW lines"));
    new Views::LineMarks(Text8); // owned by the box's document

    Frame2 = Place(new QGroupBox(QStringLiteral("Telemetry"), client), "Frame2", Layout::Frame2);
    Frame2->setFont(Fonts::Sans(8.25, true));
    // The option buttons are one group: its ids are the channel numbers.
    options_ = new QButtonGroup(this);
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        const auto index = static_cast<std::size_t>(channel);
        const Layout::GridRow row = Layout::ChannelRow(channel);
        const QByteArray suffix = '(' + QByteArray::number(channel) + ')';

        auto *option = new Controls::OptionButton(QStringLiteral("Option1"), Frame2);
        Place(option, ("Option1" + suffix).constData(), row.Option);
        option->setFont(small);
        options_->addButton(option, channel);
        Option1[index] = option;

        auto *value = new QLineEdit(Frame2);
        Place(value, ("Text1" + suffix).constData(), row.Text);
        value->setReadOnly(true);
        value->setFocusPolicy(Qt::ClickFocus); // to select and copy; Tab passes them by
        // The boxes are narrow for "7573.50": give the digits the line edit's inner margin. The
        // next row's box covers the bottom of this one: the text keeps to the part that shows.
        value->setTextMargins(-1, 0, -1, ValueBoxCovered);
        const Telemetry::ChannelInfo &info = Telemetry::Channels[index];
        // For screen readers: the box's caption and unit stand in separate controls.
        QString name = QString::fromLatin1(info.Caption).trimmed();
        if (*info.Unit)
            name += QStringLiteral(", ") + QLatin1String(info.Unit);
        value->setAccessibleName(name);
        Text1[index] = value;

        auto *unit = new Controls::UnitLabel(Frame2);
        Place(unit, ("Label2" + suffix).constData(), row.Label);
        unit->setFont(small);
        Label2[index] = unit;
    }
    // One font for all 17 boxes, in which the widest value of every channel shows whole.
    const QFont values = Fonts::Fitting(small, Views::ValuePanel::PossibleTexts(QLocale()),
                                        Controls::TextRoom(Text1[0]));
    for (QLineEdit *value : Text1)
        value->setFont(values);

    Frame1 = Place(new QGroupBox(client), "Frame1", Layout::Frame1);
    MSChart1 = Place(new Views::ChannelChart(Frame1), "MSChart1", Layout::MSChart1);
    MSChart1->setToolTip(QStringLiteral("graphical value"));
    MSChart1->setAccessibleName(QStringLiteral("Channel history"));

    Command1 = Place(new QPushButton(QStringLiteral("S"), client), "Command1", Layout::Command1);
    Command1->setFont(small);
    Command1->setAccessibleName(QStringLiteral("Screenshot"));

    Text7 = Place(new QLineEdit(client), "Text7", Layout::Text7);
    Text7->setFont(small);
    Text7->setFrame(false);
    Text7->setAccessibleName(QStringLiteral("Status"));

    Text2 = Place(new QLineEdit(client), "Text2", Layout::Text2);
    Text2->setFrame(false);
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::ClickFocus);
    Text2->setTextMargins(-1, 0, -1, 0);
    Text2->setFont(Fonts::Fitting(small, PossibleCounters(), Controls::TextRoom(Text2)));
    Text2->setAccessibleName(QStringLiteral("Frame counter"));
    // The counter shows its start, as a label would, never a text scrolled to its end.
    connect(Text2, &QLineEdit::textChanged, Text2, [this] { Text2->setCursorPosition(0); });
    ApplyThemeColours();

    HScroll1 =
        Place(new Controls::FrameScrollBar(Qt::Horizontal, client), "HScroll1", Layout::HScroll1);
    HScroll1->setRange(1, 1);
    HScroll1->setValue(1);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    // A dragged thumb reports its frame once, when it is released.
    HScroll1->setTracking(false);
    HScroll1->setEnabled(false);
    HScroll1->setFocusPolicy(Qt::StrongFocus); // frames can be stepped from the keyboard
    HScroll1->setAccessibleName(QStringLiteral("Frame"));

    // Tab runs through the window top to bottom; the option buttons are one stop, the one
    // switched on (the first while none is).
    QWidget::setTabOrder(Text8, Option1.front());
    for (std::size_t i = 1; i < Option1.size(); ++i)
        QWidget::setTabOrder(Option1[i - 1], Option1[i]);
    QWidget::setTabOrder(Option1.back(), Text7);
    QWidget::setTabOrder(Text7, Command1);
    QWidget::setTabOrder(Command1, HScroll1);
    const auto makeTabStop = [this](QAbstractButton *stop) {
        for (QRadioButton *option : Option1)
            option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
    };
    makeTabStop(Option1.front());
    connect(options_, &QButtonGroup::buttonToggled, this,
            [makeTabStop](QAbstractButton *option, bool on) {
                if (on)
                    makeTabStop(option);
            });

    Text8->setFocus(); // the operator's first move is a paste
    connect(Command1, &QPushButton::clicked, this, &Form1::TakeScreenshot);
    // Text8's change event: the mirror raises it once per change of the text, and not for a
    // change of formatting only.
    text8Text_ = new Views::TextMirror(Text8);
    text8Text_->setObjectName(QStringLiteral("Text8Text"));
    connect(text8Text_, &Views::TextMirror::TextChanged, this, &Form1::DecodeFrames);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
    connect(options_, &QButtonGroup::idClicked, this, &Form1::SelectChannel);
    connect(Text8, &QPlainTextEdit::cursorPositionChanged, this, &Form1::SteadyCursorInLongLines);
    connect(Text8->document(), &QTextDocument::contentsChanged, this,
            &Form1::SteadyCursorInLongLines);
}

void Form1::ApplyThemeColours()
{
    // The borderless status line and counter take the window's background, so that they read as
    // plain text on the window in every theme; the counter is written in the theme's menu text
    // colour.
    const QColor window = palette().color(QPalette::Window);
    SetColours(Text7, window, QColor(128, 128, 128));
    SetColours(Text2, window, QApplication::palette("QMenu").color(QPalette::WindowText));
}

void Form1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && Text2)
        ApplyThemeColours();
}

void Form1::SteadyCursorInLongLines()
{
    // Each blink of the cursor measures its whole paragraph again (Qt keeps no layout of it
    // between paints): in a pasted line of millions of characters that is most of a core at
    // rest. In so long a line the cursor stays on; with shorter lines the desktop's blink comes
    // back.
    const bool longLine = Text8->textCursor().block().length() > LongLine;
    if (longLine == steadyCursor_)
        return;
    steadyCursor_ = longLine;
    QGuiApplication::styleHints()->setCursorFlashTime(longLine ? 0 : -1);
}

void Form1::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setFont(QFont()); // menus take the desktop's menu font, not the window's bold face
    MnuFile = bar->addMenu(QStringLiteral("File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MenuFileOpen = MnuFile->addAction(QStringLiteral("Open"));
    MenuFileOpen->setObjectName(QStringLiteral("MenuFileOpen"));
    MenuFileExit = MnuFile->addAction(QStringLiteral("Exit"));
    MenuFileExit->setObjectName(QStringLiteral("MenuFileExit"));
    MnuInfo = bar->addAction(QStringLiteral("Info"));
    MnuInfo->setObjectName(QStringLiteral("MnuInfo"));

    connect(MenuFileExit, &QAction::triggered, this, &Form1::MenuFileExitClick);
    connect(MnuInfo, &QAction::triggered, this, &Form1::MnuInfoClick);
}

void Form1::Load(const QString &configPath)
{
    InitChannels();
    settings_.ConfigPath = configPath;
    const Settings::ConfigValues found = Settings::ReadConfig(settings_.ConfigPath);
    if (found.ImagePath)
        settings_.ImagePath = *found.ImagePath;
    if (found.Screenshot)
        Command1->setVisible(*found.Screenshot);
    Picture2 = Capture::PrepareCanvas(Layout::ClientArea);
}

void Form1::InitChannels()
{
    for (std::size_t channel = 0; channel < Telemetry::Channels.size(); ++channel) {
        Option1[channel]->setText(QString::fromLatin1(Telemetry::Channels[channel].Caption));
        Label2[channel]->setText(QString::fromLatin1(Telemetry::Channels[channel].Unit));
    }
}

void Form1::DecodeFrames()
{
    // The box's raw text, followed change by change rather than copied whole on every key. The
    // decoder reads its paragraph and line separators as line ends and its no-break spaces as
    // blanks, as toPlainText() would have turned them. (Frame marks, which toPlainText() would
    // turn into LF too, never occur in a plain text box.)
    const auto [first, second] = text8Text_->Pieces();
    const int frameCount = Telemetry::DecodeFrames(first, second, Frames);
    HScroll1->setEnabled(true);
    Views::WriteText(Text2, Telemetry::FormatFrameCounter(HScroll1->value(), frameCount));
    SetScrollMaximum(frameCount); // may run HScroll1Change nested, with the count already final
    ShowFrame(HScroll1->value());
    SwitchOptionOn(Telemetry::TotalCurrentChannel);
    ShowChannel(Telemetry::TotalCurrentChannel);
}

void Form1::SetScrollMaximum(int frameCount)
{
    // A Qt scroll bar cannot have its maximum below its minimum: a maximum of 0 takes the
    // minimum and the position down with it, and frames bring the lower bound 1 back.
    if (frameCount >= 1)
        HScroll1->setRange(1, frameCount);
    else
        HScroll1->setMaximum(0);
}

void Form1::HScroll1Change()
{
    const int position = HScroll1->value();
    Views::WriteText(Text2, Telemetry::FormatFrameCounter(position, Frames.FrameCount()));
    if (position > 0)
        ShowFrame(position);
}

void Form1::ShowFrame(int frame)
{
    panel_.ShowFrame(Frames, frame, QLocale());
}

void Form1::SwitchOptionOn(int channel)
{
    QRadioButton *option = Option1[static_cast<std::size_t>(channel)];
    // Like a click, switching on runs the selection; a button already on raises nothing.
    if (option->isChecked())
        return;
    option->setChecked(true);
    SelectChannel(channel);
}

void Form1::SelectChannel(int channel)
{
    panel_.MarkChannel(channel);
    for (std::size_t i = 0; i < Option1.size(); ++i) {
        if (static_cast<int>(i) != channel)
            Option1[i]->setChecked(false);
    }
    ShowChannel(channel);
}

void Form1::ShowChannel(int channel)
{
    const auto index = static_cast<std::size_t>(channel);
    QString caption = Option1[index]->text();
    while (caption.endsWith(u' '))
        caption.chop(1);
    const QString unit = Label2[index]->text();
    if (!unit.isEmpty())
        caption += QStringLiteral(" [") + unit + u']';
    Frame1->setTitle(caption);
    if (Frames.FrameCount() <= 0)
        return;
    MSChart1->Load(Frames, channel);
}

void Form1::TakeScreenshot()
{
    screenshot_.TakeScreenshot({centralWidget(), Command1, Text7}, Picture2, settings_.ImagePath);
}

void Form1::MenuFileExitClick()
{
    QCoreApplication::exit(0);
}

void Form1::MnuInfoClick()
{
    // An independent window without an owner, never a second one: an open About box is only
    // brought to the front, restored if it was minimised.
    if (!aboutBox_)
        aboutBox_ = new Info;
    aboutBox_->setWindowState(aboutBox_->windowState() & ~Qt::WindowMinimized);
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}

} // namespace App
