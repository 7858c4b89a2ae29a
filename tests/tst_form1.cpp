// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as an operator would: typing, pasting, clicking and scrolling.
#include "app/form1.h"
#include "tests/support/paintcounter.h"
#include "tests/support/windowtest.h"
#include "views/channelchart.h"
#include "views/textmirror.h"

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QToolTip>
#include <memory>

using App::Form1;
using TestSupport::PaintCounter;

namespace {

// Builds one frame line. The two arg calls fill %1 and then %2 as two-digit lower-case hex, so
// Frame(12) gives "M3 0c 20 5c 40 M5 50 60 70 80 QK2TPW". Its Total Curr field 40 is 64, shown as
// 1900.80 (64 * 0.0297 * 1000), and frame 3's Total Volt field 0x53 gives 83 * 0.0392 = 3.2536.
QString Frame(int n)
{
    // Frame n: RSSI n, Total Volt field 0x50 + n, every other field fixed.
    return QStringLiteral("M3 %1 20 %2 40 M5 50 60 70 80 QK2TPW")
        .arg(n, 2, 16, QLatin1Char('0'))
        .arg(0x50 + n, 2, 16, QLatin1Char('0'));
}

// Joins frames first to last, each followed by a noise line, so Frames(1, 12) holds 12 frames
// among 24 lines and the k-th frame of the text is Frame(first + k - 1). The separator lets a case
// try other line ends.
QString Frames(int first, int last, const QString &separator = QStringLiteral("\n"))
{
    QStringList lines;
    for (int n = first; n <= last; ++n)
        lines << Frame(n) << QStringLiteral("noise between frames");
    return lines.join(separator);
}

// Re-formats every block of the text: frame marks in bold.
class MarkHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Each 'M' found starts a two-character bold run. The step past the match makes the next
        // search begin after it, so the loop ends when indexOf returns -1.
        for (qsizetype at = 0; (at = text.indexOf(u'M', at)) >= 0; ++at)
            setFormat(int(at), 2, bold);
    }
};

} // namespace

// Each private slot is a test case that Qt Test runs in declared order, with init before and
// cleanup after every one. A slot ending in _data supplies rows, and its namesake runs once for
// each row.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void layout_data();
    void layout();
    void looks();
    void menus();
    void typingDecodesOnEveryChange();
    void pasteLineEnds_data();
    void pasteLineEnds();
    void fewerFramesMoveThePositionNested();
    void noFramesThenFrames();
    void scrollingShowsFrames();
    void thumbReportsOnRelease();
    void shrinkingShowsLastFrameKeepsHigherSlots();
    void selectingAChannel_data();
    void selectingAChannel();
    void chartShrinksWithFewerFrames();
    void editBringsBackTotalCurrent();
    void panelRoundsChartDoesNot();
    void chartTipNamesThePoint_data();
    void chartTipNamesThePoint();
    void unchangedBoxesAreNotWritten();
    void boxCursorsStandAtTheStart();
    void oneDecodePerChangeOfText();

private:
    // Looks up a control of the window by object name. qFatal stops the whole run when it is
    // missing, so a renamed control fails at once instead of in a later null dereference.
    template <typename T> T *Child(const QString &name) const
    {
        T *child = window_->findChild<T *>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QPlainTextEdit *Text8() const { return Child<QPlainTextEdit>(QStringLiteral("Text8")); }
    // Channels run from 0 to 16. The value boxes, option buttons and unit labels carry the channel
    // in parentheses in their names.
    QLineEdit *Text1(int channel) const
    {
        return Child<QLineEdit>(QStringLiteral("Text1(%1)").arg(channel));
    }
    QRadioButton *Option1(int channel) const
    {
        return Child<QRadioButton>(QStringLiteral("Option1(%1)").arg(channel));
    }
    QLineEdit *Text2() const { return Child<QLineEdit>(QStringLiteral("Text2")); }
    QScrollBar *HScroll1() const { return Child<QScrollBar>(QStringLiteral("HScroll1")); }
    QGroupBox *Frame1() const { return Child<QGroupBox>(QStringLiteral("Frame1")); }
    Views::ChannelChart *MSChart1() const
    {
        return Child<Views::ChannelChart>(QStringLiteral("MSChart1"));
    }
    // Selecting everything and then inserting makes one edit that replaces the whole text, as a
    // paste over the old text would. An empty string clears the text, and oneDecodePerChangeOfText
    // shows this gives exactly one decode.
    void Paste(const QString &text) const
    {
        Text8()->selectAll();
        Text8()->insertPlainText(text);
    }
    // Returns the texts of all 17 value boxes in channel order, so a whole panel can be compared
    // at once.
    QStringList PanelTexts() const
    {
        QStringList texts;
        for (int channel = 0; channel < 17; ++channel)
            texts << Text1(channel)->text();
        return texts;
    }
    // Exactly the given channel's button must be checked, and only its box may have the light
    // yellow base (255, 255, 192); every other box stays white.
    void CheckSelected(int channel) const
    {
        for (int i = 0; i < 17; ++i) {
            QCOMPARE(Option1(i)->isChecked(), i == channel);
            QCOMPARE(Text1(i)->palette().color(QPalette::Base),
                     i == channel ? QColor(255, 255, 192) : QColor(255, 255, 255));
        }
    }

    // Declared before window_, so it is destroyed after it.
    Telemetry::FrameStore store_; // outlives the window, as the program's does
    // Held by pointer so cleanup can destroy the window before init builds a new store and a new
    // window.
    std::unique_ptr<Form1> window_;
};

void TestForm1::init()
{
    // The C locale writes a point as the decimal separator, matching expected texts such as
    // "1900.80" whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    store_ = Telemetry::FrameStore(); // every case starts with a new program
    window_ = std::make_unique<Form1>(store_);
    window_->show();
    // Mouse clicks and geometry checks need the window actually shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestForm1::cleanup()
{
    window_.reset();
}

void TestForm1::startUpState()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("VARNOK CW Telemetry Decoder (QF7ZX)"));
    QCOMPARE(window_->centralWidget()->size(), QSize(663, 574));
    // Equal minimum and maximum sizes make the window fixed in size. With the maximize and
    // minimize hints absent, only the close button remains.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(window_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(window_->windowFlags() & Qt::WindowCloseButtonHint);

    // Captions are compared exactly, trailing spaces included. "Solar Volt" appears at channels 3
    // and 14, and "Total Volt" at channels 4 and 16.
    const QStringList captions = {"Sat Time  ",      "Sat Mode ",     "RSSI  ",     "Solar Volt",
                                  "Total Volt",      "Total Curr",    "Mode",       "reboots ",
                                  "RX time of CDH",  "COM (RX) Volt", "CDH Volt",   "Camera Volt",
                                  "LiIon Batt Volt", "Solar Curr",    "Solar Volt", "System Curr",
                                  "Total Volt"};
    const QStringList units = {"",  "",  "",  "V", "V",  "mA", "",   "", "",
                               "V", "V", "V", "V", "mA", "V",  "mA", "V"};
    for (int channel = 0; channel < 17; ++channel) {
        QCOMPARE(Option1(channel)->text(), captions[channel]);
        QVERIFY(!Option1(channel)->isChecked());
        QCOMPARE(Child<QLabel>(QStringLiteral("Label2(%1)").arg(channel))->text(), units[channel]);
        QVERIFY(Text1(channel)->text().isEmpty());
        QVERIFY(Text1(channel)->isReadOnly());
    }
    QVERIFY(Text8()->toPlainText().isEmpty());
    QVERIFY(Text2()->text().isEmpty());
    QVERIFY(Text2()->isReadOnly());
    QVERIFY(Child<QLineEdit>(QStringLiteral("Text7"))->text().isEmpty());
    QVERIFY(!Child<QLineEdit>(QStringLiteral("Text7"))->isReadOnly());
    // The bar starts disabled at 1 with a range starting at 1 and steps of one. The first change
    // of text enables it, as typingDecodesOnEveryChange shows.
    QVERIFY(!HScroll1()->isEnabled());
    QCOMPARE(HScroll1()->value(), 1);
    QCOMPARE(HScroll1()->minimum(), 1);
    QCOMPARE(HScroll1()->singleStep(), 1);
    QCOMPARE(HScroll1()->pageStep(), 1);
    QVERIFY(Frame1()->title().isEmpty());
    QVERIFY(Child<QPushButton>(QStringLiteral("Command1"))->isVisible());
    QCOMPARE(Child<QPushButton>(QStringLiteral("Command1"))->text(), QStringLiteral("S"));
    QCOMPARE(Child<QGroupBox>(QStringLiteral("Frame2"))->title(), QStringLiteral("Telemetry"));
    QCOMPARE(MSChart1()->toolTip(), QStringLiteral("graphical value"));
    QCOMPARE(store_.FrameCount(), 0);
    // Screen readers name each value box by its channel and unit.
    QCOMPARE(Text1(0)->accessibleName(), QStringLiteral("Sat Time"));
    // Trailing spaces of the caption are dropped, and a non-empty unit follows after a comma, so
    // "Sat Time  " reads "Sat Time" and channel 5 reads "Total Curr, mA".
    QCOMPARE(Text1(5)->accessibleName(), QStringLiteral("Total Curr, mA"));
}

void TestForm1::layout_data()
{
    // Pixels at 96 dots per inch: the window was laid out in twips, 15 to the pixel.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Text8") << "Text8" << QRect(8, 0, 649, 89);
    QTest::newRow("Frame2") << "Frame2" << QRect(8, 96, 649, 145);
    QTest::newRow("Frame1") << "Frame1" << QRect(8, 248, 649, 289);
    QTest::newRow("MSChart1") << "MSChart1" << QRect(8, 16, 633, 265);
    QTest::newRow("Command1") << "Command1" << QRect(8, 544, 33, 17);
    QTest::newRow("Text7") << "Text7" << QRect(48, 544, 473, 17);
    QTest::newRow("Text2") << "Text2" << QRect(528, 544, 49, 19);
    QTest::newRow("HScroll1") << "HScroll1" << QRect(584, 544, 73, 25);
    // The buttons stand in three columns with rows 16 pixels apart, starting at y 24. Channels 0
    // to 5 sit at x 8 (channel 5 at 24 + 5 * 16 = 104), 6 to 12 at x 224 (Label2(12) at 24 + 6 *
    // 16 = 120), and 13 to 16 at x 440 (Text1(16) at 24 + 3 * 16 = 72).
    QTest::newRow("Option1(0)") << "Option1(0)" << QRect(8, 24, 121, 17);
    QTest::newRow("Text1(0)") << "Text1(0)" << QRect(136, 24, 41, 19);
    QTest::newRow("Label2(0)") << "Label2(0)" << QRect(184, 24, 25, 17);
    QTest::newRow("Option1(5)") << "Option1(5)" << QRect(8, 104, 121, 17);
    QTest::newRow("Option1(6)") << "Option1(6)" << QRect(224, 24, 121, 17);
    QTest::newRow("Text1(11)") << "Text1(11)" << QRect(352, 104, 41, 19);
    QTest::newRow("Label2(12)") << "Label2(12)" << QRect(400, 120, 25, 17);
    QTest::newRow("Option1(13)") << "Option1(13)" << QRect(440, 24, 121, 17);
    QTest::newRow("Text1(16)") << "Text1(16)" << QRect(568, 72, 41, 19);
    QTest::newRow("Label2(16)") << "Label2(16)" << QRect(616, 72, 25, 17);
}

void TestForm1::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // QWidget::geometry is in the parent's coordinates, so each row gives a position inside the
    // control's own container.
    QCOMPARE(Child<QWidget>(name)->geometry(), geometry);
}

void TestForm1::looks()
{
    // Compares family, size in points and weight. A failing QCOMPARE inside the lambda returns
    // from the lambda only.
    const auto checkFont = [](const QWidget *widget, const char *family, double points, bool bold) {
        QCOMPARE(widget->font().family(), QLatin1String(family));
        QCOMPARE(widget->font().pointSizeF(), points);
        QCOMPARE(widget->font().bold(), bold);
    };
    checkFont(Text8(), "Courier New", 9, false);
    checkFont(Child<QGroupBox>(QStringLiteral("Frame2")), "MS Sans Serif", 8.25, true);
    checkFont(Frame1(), "MS Sans Serif", 9.75, true);
    checkFont(Option1(3), "MS Sans Serif", 8.25, false);
    // The value boxes and the counter may take a narrower face of the same height, where the
    // designed one is too wide for their widest text.
    for (const QWidget *narrow :
         {static_cast<QWidget *>(Text1(3)), static_cast<QWidget *>(Text2())}) {
        // Only the size and the weight are fixed here; the family is left free, as the comment
        // above allows.
        QCOMPARE(narrow->font().pointSizeF(), 8.25);
        QVERIFY(!narrow->font().bold());
    }

    // The input box has a light gray base and an always-shown vertical bar, and it never shows a
    // horizontal one.
    QCOMPARE(Text8()->palette().color(QPalette::Base), QColor(240, 240, 240));
    QCOMPARE(Text8()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Text8()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const auto *status = Child<QLineEdit>(QStringLiteral("Text7"));
    // The status box Text7 has no frame, gray text and the window's own colour as its base, so it
    // reads as a label although it stays editable. The counter Text2 blends in the same way.
    QVERIFY(!status->hasFrame());
    QCOMPARE(status->palette().color(QPalette::Text), QColor(128, 128, 128));
    QCOMPARE(status->palette().color(QPalette::Base), window_->palette().color(QPalette::Window));
    QVERIFY(!Text2()->hasFrame());
    QCOMPARE(Text2()->palette().color(QPalette::Base), window_->palette().color(QPalette::Window));
}

void TestForm1::menus()
{
    const QList<QAction *> bar = window_->menuBar()->actions();
    // The bar has two entries. File opens a menu of Open and Exit, while Info carries no menu of
    // its own.
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QStringLiteral("File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("Info"));
    QCOMPARE(bar[1]->menu(), nullptr);
    const QList<QAction *> file = bar[0]->menu()->actions();
    QCOMPARE(file.size(), 2);
    QCOMPARE(file[0]->text(), QStringLiteral("Open"));
    QCOMPARE(file[1]->text(), QStringLiteral("Exit"));
    // All four entries are enabled, and none has a keyboard shortcut.
    for (const QAction *action : {bar[0], bar[1], file[0], file[1]}) {
        QVERIFY(action->isEnabled());
        QVERIFY(action->shortcut().isEmpty());
    }
    // "Open" does nothing.
    file[0]->trigger();
    QVERIFY(Text8()->toPlainText().isEmpty());
    QCOMPARE(store_.FrameCount(), 0);
}

void TestForm1::typingDecodesOnEveryChange()
{
    // keyClicks sends one key per character, so each character is its own change of the text and
    // gets its own decode.
    Text8()->setFocus();
    QTest::keyClicks(Text8(), QStringLiteral("m3 10 20 30 40 m5 50 60 70 8"));
    // The last field is still one digit, so no frame decodes yet. The first change has already
    // enabled the bar and written the counter "#0 / 0".
    QCOMPARE(store_.FrameCount(), 0);
    QVERIFY(HScroll1()->isEnabled());
    QCOMPARE(Text2()->text(), QStringLiteral("#0 / 0"));
    // Completing "80" finishes the frame without any trailing mark, and the lower-case m markers
    // are accepted. Its Total Curr field 40 gives 1900.80.
    QTest::keyClicks(Text8(), QStringLiteral("0"));
    QCOMPARE(store_.FrameCount(), 1);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 1"));
    QCOMPARE(HScroll1()->maximum(), 1);
    QCOMPARE(Text1(5)->text(), QStringLiteral("1900.80"));
    // Deleting the last digit removes the frame again, so the count returns to zero.
    QTest::keyClick(Text8(), Qt::Key_Backspace);
    QCOMPARE(store_.FrameCount(), 0);
    QCOMPARE(Text2()->text(), QStringLiteral("#0 / 0"));
}

void TestForm1::pasteLineEnds_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("CR LF") << "\r\n";
    QTest::newRow("LF") << "\n";
    QTest::newRow("CR") << "\r";
}

void TestForm1::pasteLineEnds()
{
    QFETCH(QString, separator);
    // Whichever line end joins them, all twelve frames are found and the first one is shown.
    Paste(Frames(1, 12, separator));
    QCOMPARE(store_.FrameCount(), 12);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 12"));
    QCOMPARE(HScroll1()->maximum(), 12);
    QCOMPARE(HScroll1()->minimum(), 1);
}

void TestForm1::fewerFramesMoveThePositionNested()
{
    Paste(Frames(1, 12));
    // setValue emits valueChanged, so the panel moves to frame 10 before the handler below is
    // connected.
    HScroll1()->setValue(10);
    QCOMPARE(Text2()->text(), QStringLiteral("#10 / 12"));
    QStringList counters;
    // Connected only now, the handler records the counter text at each change of position caused
    // by the second paste.
    connect(HScroll1(), &QScrollBar::valueChanged, this, [&] { counters << Text2()->text(); });
    Paste(Frames(1, 4));
    // The bound moved the position: the handler ran once, with the new count already in place.
    QCOMPARE(counters, QStringList{QStringLiteral("#4 / 4")});
    QCOMPARE(Text2()->text(), QStringLiteral("#4 / 4"));
    // This is the RSSI of frame 4, so the panel follows the clamped position.
    QCOMPARE(Text1(2)->text(), QStringLiteral("4"));
}

void TestForm1::noFramesThenFrames()
{
    Paste(Frames(1, 3));
    // Text without a frame drops the count to zero. The bar stays enabled, but its range maximum
    // and value fall to 0.
    Paste(QStringLiteral("nothing to decode"));
    QCOMPARE(store_.FrameCount(), 0);
    QVERIFY(HScroll1()->isEnabled());
    QCOMPARE(HScroll1()->maximum(), 0);
    QCOMPARE(HScroll1()->value(), 0);
    QCOMPARE(Text2()->text(), QStringLiteral("#0 / 0"));
    // The panel keeps the frame it showed.
    QCOMPARE(Text1(2)->text(), QStringLiteral("1"));
    // Frames again lift the minimum back to 1 and put the position on the first frame.
    Paste(Frames(1, 2));
    QCOMPARE(HScroll1()->minimum(), 1);
    QCOMPARE(HScroll1()->value(), 1);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 2"));
}

void TestForm1::scrollingShowsFrames()
{
    // The first frame is written out so that its fields differ from Frame(n). Its RSSI is 0x10 =
    // 16, and its Total Volt is 0x30 = 48, giving 48 * 0.0392 = 1.8816, shown as "1.88".
    Paste(QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW\r\n") + Frames(2, 12));
    QCOMPARE(PanelTexts(), QStringList({"0", "0", "16", "2.51", "1.88", "1900.80", "0", "0", "0",
                                        "1.57", "1.88", "2.20", "5.02", "0", "0", "0", "0"}));
    // The arrows sit at the ends of the bar.
    const QPoint rightArrow(HScroll1()->width() - 3, HScroll1()->height() / 2);
    const QPoint leftArrow(3, HScroll1()->height() / 2);
    // A click on the right arrow steps one frame up.
    QTest::mouseClick(HScroll1(), Qt::LeftButton, {}, rightArrow);
    QCOMPARE(Text2()->text(), QStringLiteral("#2 / 12"));
    QCOMPARE(QApplication::focusWidget(), HScroll1()); // a click gives the keys to the bar
    // The page step is 1, so a page step also moves just one frame, from 2 to 3.
    HScroll1()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(HScroll1()->value(), 3);
    QCOMPARE(Text2()->text(), QStringLiteral("#3 / 12"));
    // Frame 3 shows RSSI 3 and Total Volt 0x53 = 83 * 0.0392 = 3.2536, written "3.25". The other
    // channels keep their texts because their fields are the same in every frame.
    QCOMPARE(PanelTexts(), QStringList({"0", "0", "3", "2.51", "3.25", "1900.80", "0", "0", "0",
                                        "1.57", "1.88", "2.20", "5.02", "0", "0", "0", "0"}));
    QTest::mouseClick(HScroll1(), Qt::LeftButton, {}, leftArrow);
    QCOMPARE(Text2()->text(), QStringLiteral("#2 / 12"));
    QCOMPARE(Text1(2)->text(), QStringLiteral("2"));
}

void TestForm1::thumbReportsOnRelease()
{
    Paste(Frames(1, 12));
    QSignalSpy changes(HScroll1(), &QScrollBar::valueChanged);
    // setSliderDown(true) puts the thumb in the held state a mouse drag gives. While it is held,
    // moving the thumb to 5 and then to 7 leaves the shown frame at 1.
    HScroll1()->setSliderDown(true);
    HScroll1()->setSliderPosition(5);
    HScroll1()->setSliderPosition(7);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 12"));
    // Releasing gives a single valueChanged, for 7, so the panel goes straight to frame 7 and
    // never shows 5.
    HScroll1()->setSliderDown(false);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(Text2()->text(), QStringLiteral("#7 / 12"));
    QCOMPARE(Text1(2)->text(), QStringLiteral("7"));
}

void TestForm1::shrinkingShowsLastFrameKeepsHigherSlots()
{
    Paste(Frames(1, 8));
    HScroll1()->setValue(8);
    // Five frames with RSSI 21 to 25 replace eight, so position 8 lies above the new range.
    Paste(Frames(21, 25));
    // The scroll bar is pulled back to the new last frame, and the panel shows that frame.
    QCOMPARE(HScroll1()->value(), 5);
    QCOMPARE(Text2()->text(), QStringLiteral("#5 / 5"));
    QCOMPARE(Text1(2)->text(), QStringLiteral("25"));
    // The slots above the new count keep the earlier frames.
    QCOMPARE(store_.FrameCount(), 5);
    // Frame() numbers slots from 1, and Value[2] holds channel 2, the RSSI.
    QCOMPARE(store_.Frame(7)->Value[2], 7.0);
    QCOMPARE(store_.Frame(8)->Value[2], 8.0);
}

void TestForm1::selectingAChannel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("caption");
    // Each row gives the text to paste, the channel to click and the caption the chart box should
    // then carry. Where the channel has a unit, it follows in brackets.
    QTest::newRow("RSSI") << Frames(1, 12) << 2 << "RSSI";
    QTest::newRow("Total Volt") << Frames(1, 12) << 4 << "Total Volt [V]";
    QTest::newRow("Total Curr") << Frames(1, 12) << 5 << "Total Curr [mA]";
    QTest::newRow("Sat Time") << Frames(1, 12) << 0 << "Sat Time";
    QTest::newRow("LiIon Batt Volt") << Frames(1, 12) << 12 << "LiIon Batt Volt [V]";
    // Before any text: nothing to chart, the rest as ever.
    QTest::newRow("before any frame") << QString() << 9 << "COM (RX) Volt [V]";
}

void TestForm1::selectingAChannel()
{
    QFETCH(QString, text);
    QFETCH(int, channel);
    QFETCH(QString, caption);
    // Decoding frames selects channel 5, Total Curr, by itself. With no text nothing is selected,
    // as startUpState shows, so that check is skipped.
    if (!text.isEmpty()) {
        Paste(text);
        CheckSelected(5);
    }
    const QStringList texts = PanelTexts();
    // Clicking it again runs every step again.
    for (int click = 1; click <= 2; ++click) {
        // The second click lands on a button that is already checked.
        QTest::mouseClick(Option1(channel), Qt::LeftButton);
        CheckSelected(channel);
        QCOMPARE(Frame1()->title(), caption);
        QCOMPARE(PanelTexts(), texts); // selecting changes only colours
        const QList<QPointF> points = MSChart1()->Points();
        // There is one point per stored frame, at x = frame number counted from 1 and y = the
        // unrounded stored value. With no frames the list is empty.
        QCOMPARE(points.size(), store_.FrameCount());
        for (int frame = 1; frame <= store_.FrameCount(); ++frame) {
            QCOMPARE(points[frame - 1].x(), double(frame));
            QCOMPARE(points[frame - 1].y(), store_.Frame(frame)->Value[channel]);
        }
    }
}

void TestForm1::chartShrinksWithFewerFrames()
{
    Paste(Frames(1, 12));
    QCOMPARE(MSChart1()->Points().size(), 12);
    Paste(Frames(1, 3));
    QCOMPARE(MSChart1()->Points().size(), 3);
    // No frame at all leaves the chart as it was, caption and all.
    Paste(QString());
    QCOMPARE(MSChart1()->Points().size(), 3);
    // The caption is Total Curr because decoding the earlier pastes selected channel 5.
    QCOMPARE(Frame1()->title(), QStringLiteral("Total Curr [mA]"));
}

void TestForm1::editBringsBackTotalCurrent()
{
    Paste(Frames(1, 12));
    // Chooses channel 3, Solar Volt, as an operator would.
    QTest::mouseClick(Option1(3), Qt::LeftButton);
    CheckSelected(3);
    Text8()->moveCursor(QTextCursor::End);
    // One noise character at the end changes no frame. The decode still runs again and puts the
    // selection back on channel 5 and the chart back on Total Curr.
    QTest::keyClicks(Text8(), QStringLiteral("x"));
    CheckSelected(5);
    QCOMPARE(Frame1()->title(), QStringLiteral("Total Curr [mA]"));
    QCOMPARE(MSChart1()->Points().first().y(), store_.Frame(1)->Value[5]);
}

void TestForm1::panelRoundsChartDoesNot()
{
    // Total Volt field 0x50: 80 * 0.0392 = 3.136.
    Paste(QStringLiteral("M3 00 00 50 00 M5 00 00 00 00"));
    // The panel writes two decimals, so 3.136 shows as 3.14. The frame decodes without any
    // trailing mark.
    QCOMPARE(Text1(4)->text(), QStringLiteral("3.14"));
    QTest::mouseClick(Option1(4), Qt::LeftButton);
    // The chart keeps the full product, compared here as the same double expression.
    QCOMPARE(MSChart1()->Points().first().y(), 80 * 0.0392);
}

void TestForm1::chartTipNamesThePoint_data()
{
    // Each row gives the text, the channel clicked, the frame hovered and the expected tip "Frame
    // N: value unit". The first row's value is written without its binary tail.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("tip");
    // Field 0x44 of Total Curr is 68 * 0.0297 * 1000, 2019.6000000000001 in binary.
    QTest::newRow("Total Curr") << "M3 00 00 00 10 M5 00 00 00 00\nM3 00 00 00 44 M5 00 00 00 00"
                                << 5 << 2 << "Frame 2: 2019.6 mA";
    // Frame 3's Total Volt field 0x53 gives 83 * 0.0392 = 3.2536.
    QTest::newRow("Total Volt") << Frames(1, 12) << 4 << 3 << "Frame 3: 3.2536 V";
    // Channel 2 has no unit, so the tip ends at the value: frame 7 has RSSI 7.
    QTest::newRow("no unit") << Frames(1, 12) << 2 << 7 << "Frame 7: 7";
}

void TestForm1::chartTipNamesThePoint()
{
    QFETCH(QString, text);
    QFETCH(int, channel);
    QFETCH(int, frame);
    QFETCH(QString, tip);
    Paste(text);
    QTest::mouseClick(Option1(channel), Qt::LeftButton);
    Views::ChannelChart *chart = MSChart1();
    // Points are in frame order from 1, so frame - 1 indexes the hovered frame.
    const QPointF point = chart->Points().at(frame - 1);
    // mapToPosition places the value within the last series in scene coordinates. mapFromScene
    // then turns those into viewport coordinates for the mouse.
    const QPoint atPoint =
        chart->mapFromScene(chart->chart()->mapToPosition(point, chart->chart()->series().last()));
    QTest::mouseMove(chart->viewport(), atPoint);
    // QTRY_COMPARE keeps polling with the event loop running, since the tip appears only after the
    // hover has been handled.
    QTRY_COMPARE(QToolTip::text(), tip);
    // Away from every point the chart's own tip stands.
    const QPoint corner(2, 2);
    QTest::mouseMove(chart->viewport(), corner);
    // The tool tip event goes straight to the viewport at the corner, so the tip checked is the
    // one for that place.
    QHelpEvent help(QEvent::ToolTip, corner, chart->viewport()->mapToGlobal(corner));
    QApplication::sendEvent(chart->viewport(), &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("graphical value"));
}

void TestForm1::unchangedBoxesAreNotWritten()
{
    Paste(Frames(1, 12));
    Text8()->moveCursor(QTextCursor::End);
    QTest::qWait(100); // the chart lays itself out in steps of its own
    // Event filters go on the value boxes and their group box, on the counter, and on the chart's
    // viewport and group box. Each Paints count must stay 0 while nothing shown changes.
    PaintCounter values;
    PaintCounter counter;
    PaintCounter chart;
    for (int channel = 0; channel < 17; ++channel)
        Text1(channel)->installEventFilter(&values);
    Child<QGroupBox>(QStringLiteral("Frame2"))->installEventFilter(&values);
    Text2()->installEventFilter(&counter);
    MSChart1()->viewport()->installEventFilter(&chart);
    Frame1()->installEventFilter(&chart);
    const QStringList texts = PanelTexts();

    // A new line of noise and back: every frame, and so every value and the counter, stays.
    QTest::keyClick(Text8(), Qt::Key_Return);
    QTest::keyClicks(Text8(), QStringLiteral("vvv"));
    QTest::keyClick(Text8(), Qt::Key_Backspace);
    QTest::qWait(100);
    QCOMPARE(PanelTexts(), texts);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 12"));
    QCOMPARE(values.Paints, 0);
    QCOMPARE(counter.Paints, 0);
    QCOMPARE(chart.Paints, 0);

    // A frame fewer: the counter changes, and so do the values of the frame shown.
    Text8()->moveCursor(QTextCursor::Start);
    // An X before the first frame's marker loses that frame. Frame 1 is now the former frame 2,
    // and the count drops to 11.
    QTest::keyClick(Text8(), Qt::Key_X);
    QTest::qWait(100);
    QCOMPARE(Text2()->text(), QStringLiteral("#1 / 11"));
    QVERIFY(PanelTexts() != texts);
    QVERIFY(values.Paints > 0);
    QVERIFY(counter.Paints > 0);
    QVERIFY(chart.Paints > 0);
}

void TestForm1::boxCursorsStandAtTheStart()
{
    // Long values show their leading digits; a box the operator clicked into is set back too.
    Paste(Frames(1, 3));
    // Puts a cursor in the middle of a value box.
    Text1(5)->setCursorPosition(3);
    Text1(6)->setSelection(1, -1); // selected backwards: the cursor at the start
    Text8()->moveCursor(QTextCursor::End);
    // Both an edit of the text and a move to frame 2 come before the check. After them every box
    // has its cursor at 0 and no selection.
    QTest::keyClicks(Text8(), QStringLiteral(" "));
    HScroll1()->setValue(2);
    for (int channel = 0; channel < 17; ++channel) {
        QCOMPARE(Text1(channel)->cursorPosition(), 0);
        QVERIFY(!Text1(channel)->hasSelectedText());
    }
}

void TestForm1::oneDecodePerChangeOfText()
{
    // The mirror of the input text is found by object name, and each TextChanged it emits is
    // counted as one decode.
    auto *text = window_->findChild<Views::TextMirror *>(QStringLiteral("Text8Text"));
    QVERIFY(text);
    QSignalSpy decodes(text, &Views::TextMirror::TextChanged);
    // Built on the document, the highlighter has the document as its parent. It reformats every
    // block after each edit.
    auto *highlighter = new MarkHighlighter(Text8()->document());
    Paste(Frames(1, 5));
    // The whole paste, with the highlighter's bold runs, brings exactly one TextChanged.
    QCOMPARE(decodes.size(), 1);
    QCOMPARE(store_.FrameCount(), 5);
    // toRawText keeps the document's paragraph separators as they are, so the mirror holds the
    // text unconverted.
    QCOMPARE(text->Text(), Text8()->document()->toRawText());

    // Formatting the text, as a highlighter does after every edit and when asked, is no change
    // of it: the operator's choice of channel 3 stands, where a decode would choose channel 5.
    QTest::mouseClick(Option1(3), Qt::LeftButton);
    // rehighlight and an italic format over the whole document change formats only, and neither
    // adds a decode.
    highlighter->rehighlight();
    QTextCursor cursor(Text8()->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.mergeCharFormat(italic);
    QCOMPARE(decodes.size(), 1);
    CheckSelected(3);

    Text8()->moveCursor(QTextCursor::End);
    // Return is a real change: it brings a new decode, and the selection goes back to channel 5.
    QTest::keyClick(Text8(), Qt::Key_Return);
    QCOMPARE(decodes.size(), 2);
    CheckSelected(5);
    // Undo, setPlainText and clear each count as one change. Clearing leaves the mirror empty and
    // the store without frames.
    Text8()->undo();
    QCOMPARE(decodes.size(), 3);
    Text8()->setPlainText(Frames(1, 2));
    QCOMPARE(decodes.size(), 4);
    QCOMPARE(store_.FrameCount(), 2);
    Text8()->clear();
    QCOMPARE(decodes.size(), 5);
    QCOMPARE(store_.FrameCount(), 0);
    QCOMPARE(text->Text(), QString());
}

WINDOW_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
