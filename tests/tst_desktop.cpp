// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on desktops as operators have them: any fonts, a dark or light theme, any
// locale, the keyboard alone, and a window that rests when nothing happens.
#include "app/form1.h"
#include "telemetry/decoder.h"
#include "telemetry/formats.h"
#include "tests/support/paintcounter.h"
#include "tests/support/windowtest.h"
#include "views/channelchart.h"

#include <QAccessible>
#include <QApplication>
#include <QCategoryAxis>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

using App::Form1;

namespace {

// Frame n: RSSI n, Total Volt field 0x50 + n, Total Curr field 0x40 (1900.80 mA).
QString Frame(int n)
{
    return QStringLiteral("M3 %1 20 %2 40 M5 50 60 70 80 QK2TPW")
        .arg(n, 2, 16, QLatin1Char('0'))
        .arg(0x50 + n, 2, 16, QLatin1Char('0'));
}

QString Frames(int first, int last)
{
    QStringList lines;
    for (int n = first; n <= last; ++n)
        lines << Frame(n);
    return lines.join(u'\n');
}

// The "darker" colour scheme of qt6ct, role by role: light text on dark grey.
QPalette DarkPalette()
{
    const char *const colours[] = {
        "#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
        "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
        "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(QLatin1String(colours[role])));
    return palette;
}

// WCAG 2 contrast ratio, 1 to 21.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours a widget paints in area (its own coordinates): the commonest one is the
// background, the one that stands out most from it the text.
struct Painted
{
    QColor Background, Text;
};

Painted PaintedColours(QWidget *widget, const QRect &area)
{
    const QImage image = widget->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect pixels(
        QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
        QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1));
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    Painted painted;
    int most = 0;
    for (const auto &[rgb, count] : counts) {
        if (count > most) {
            most = count;
            painted.Background = QColor(rgb);
        }
    }
    double best = 0;
    for (const auto &entry : counts) {
        const double contrast = Contrast(QColor(entry.first), painted.Background);
        if (contrast > best) {
            best = contrast;
            painted.Text = QColor(entry.first);
        }
    }
    return painted;
}

// Pixels where a widget painted with text differs from the same widget painted without it.
QRect Ink(QWidget *widget, const std::function<void(const QString &)> &setText, const QString &text)
{
    setText(QString());
    const QImage blank = widget->grab().toImage();
    setText(text);
    const QImage written = widget->grab().toImage();
    QRect ink;
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            if (written.pixel(x, y) != blank.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// What of a widget its parent shows: its rectangle less the later siblings drawn over it.
QRegion Uncovered(const QWidget *widget, const QRect &inside)
{
    QRegion region(inside);
    const QObjectList siblings = widget->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && above->isVisible())
            region -= above->geometry().translated(-widget->pos());
    }
    return region;
}

QRect LineEditContents(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
}

// The ink of text in font where nothing limits it.
QSize FreeInk(const QFont &font, const QString &text)
{
    QLabel reference;
    reference.setFont(font);
    const QFontMetrics metrics(font);
    reference.resize(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    return Ink(
               &reference, [&reference](const QString &t) { reference.setText(t); }, text)
        .size();
}

// Empty when widget shows text whole inside area; else what is wrong. The text must show as much
// ink as the font draws where nothing limits it, all of it where nothing covers it.
QString Clipped(QWidget *widget, const QRect &area,
                const std::function<void(const QString &)> &setText, const QString &text)
{
    const QRect ink = Ink(widget, setText, text);
    const QSize drawn = FreeInk(widget->font(), text);
    const double ratio = widget->devicePixelRatioF();
    const QRect inkPoints(
        QPoint(qFloor(ink.left() / ratio), qFloor(ink.top() / ratio)),
        QPoint(qCeil((ink.right() + 1) / ratio) - 1, qCeil((ink.bottom() + 1) / ratio) - 1));
    const QString where = widget->objectName() + QStringLiteral(" \u00AB") + text +
                          QStringLiteral("\u00BB in ") + QFontInfo(widget->font()).family();
    // A pixel's slack for where the glyphs fall on the pixel grid.
    if (ink.width() < drawn.width() - 1 || ink.height() < drawn.height() - 1)
        return QStringLiteral("%1: %2 x %3 pixels of ink shown, %4 x %5 drawn")
            .arg(where)
            .arg(ink.width())
            .arg(ink.height())
            .arg(drawn.width())
            .arg(drawn.height());
    if (!(QRegion(inkPoints) - Uncovered(widget, area)).isEmpty())
        return QStringLiteral("%1: ink at (%2, %3, %4 x %5) outside what shows")
            .arg(where)
            .arg(inkPoints.x())
            .arg(inkPoints.y())
            .arg(inkPoints.width())
            .arg(inkPoints.height());
    return {};
}

QString WidestIn(const QFont &font, const QStringList &texts)
{
    const QFontMetricsF metrics(font);
    return *std::max_element(texts.cbegin(), texts.cend(), [&](const QString &a, const QString &b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

// Every text a channel's value box can show: the value of each two-digit field in the
// channel's display format.
QStringList ChannelTexts(int channel, const QLocale &locale)
{
    QStringList texts;
    std::array<double, Telemetry::ChannelCount> values{};
    for (int field = 0; field <= 0xFF; ++field) {
        const QString fields = QStringLiteral("%1").arg(field, 2, 16, QLatin1Char('0')).repeated(4);
        Telemetry::DecodeValues(QStringLiteral("M3") + fields.toUpper() + QStringLiteral("M5") +
                                    fields.toUpper(),
                                values);
        const auto c = static_cast<std::size_t>(channel);
        texts << *Telemetry::FormatValue(values[c], Telemetry::Channels[c].Format, locale);
    }
    return texts;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void textsFit_data();
    void textsFit();
    void contrast_data();
    void contrast();
    void numbersInEveryLocale_data();
    void numbersInEveryLocale();
    void keyboardOnly();
    void tabLeavesTheInputBox();
    void restsAfterALongLine();
    void screenReaderNames();

private:
    void Open()
    {
        store_ = Telemetry::FrameStore(); // every case starts with a new program
        window_ = std::make_unique<Form1>(store_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    template <typename T = QWidget> T *Child(const QString &name) const
    {
        T *child = window_->findChild<T *>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    template <typename T = QWidget> T *Child(const char *name, int channel) const
    {
        return Child<T>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(channel));
    }
    void Paste(const QString &text) const
    {
        auto *input = Child<QPlainTextEdit>(QStringLiteral("Text8"));
        input->selectAll();
        input->insertPlainText(text);
    }
    QString Counter() const { return Child<QLineEdit>(QStringLiteral("Text2"))->text(); }

    Telemetry::FrameStore store_; // outlives the window, as the program's does
    std::unique_ptr<Form1> window_;
};

void TestDesktop::cleanup()
{
    window_.reset();
    QLocale::setDefault(QLocale::c());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestDesktop::textsFit_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Arabic") << "ar_EG";
}

// Each text control with the widest text it can show, in the face the font system resolved.
void TestDesktop::textsFit()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    Open();

    const auto lineEdit = [](QLineEdit *edit) {
        // Written as the window writes it, cursor and scrolling as they then stand.
        return [edit](const QString &text) { edit->setText(text); };
    };
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        auto *box = Child<QLineEdit>("Text1", channel);
        const QString widest = WidestIn(box->font(), ChannelTexts(channel, QLocale(locale)));
        const QString clipped = Clipped(box, LineEditContents(box), lineEdit(box), widest);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    QStringList counters;
    for (int count = 0; count <= Telemetry::FrameStore::SlotCount; ++count)
        for (int position = 0; position <= count; ++position)
            counters << Telemetry::FormatFrameCounter(position, count);
    auto *counter = Child<QLineEdit>(QStringLiteral("Text2"));
    QString clipped;
    for (const QString &text :
         {WidestIn(counter->font(), counters), QStringLiteral("#100 / 100")}) {
        clipped = Clipped(counter, LineEditContents(counter), lineEdit(counter), text);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    // Captions, units and the button: each control with its own text.
    QList<QPair<QWidget *, std::function<void(const QString &)>>> captioned;
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        auto *option = Child<QRadioButton>("Option1", channel);
        captioned.append({option, [option](const QString &text) { option->setText(text); }});
        auto *unit = Child<QLabel>("Label2", channel);
        captioned.append({unit, [unit](const QString &text) { unit->setText(text); }});
    }
    auto *button = Child<QPushButton>(QStringLiteral("Command1"));
    captioned.append({button, [button](const QString &text) { button->setText(text); }});
    for (const auto &[widget, setText] : captioned) {
        const QString text = widget->property("text").toString();
        if (text.isEmpty())
            continue;
        clipped = Clipped(widget, widget->rect(), setText, text);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    // Frame titles: "Telemetry" and every chart caption.
    auto *chartFrame = Child<QGroupBox>(QStringLiteral("Frame1"));
    const auto title = [chartFrame](const QString &text) { chartFrame->setTitle(text); };
    for (int channel = 0; channel < Telemetry::ChannelCount; ++channel) {
        const auto &info = Telemetry::Channels[static_cast<std::size_t>(channel)];
        QString caption = QString::fromLatin1(info.Caption).trimmed();
        if (*info.Unit)
            caption += QStringLiteral(" [") + QLatin1String(info.Unit) + u']';
        clipped = Clipped(chartFrame, chartFrame->rect(), title, caption);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }
    auto *grid = Child<QGroupBox>(QStringLiteral("Frame2"));
    clipped = Clipped(
        grid, grid->rect(), [grid](const QString &text) { grid->setTitle(text); },
        QStringLiteral("Telemetry"));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
}

void TestDesktop::contrast_data()
{
    QTest::addColumn<bool>("darkAtStart");
    QTest::addColumn<bool>("darkLater");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << true;
    QTest::newRow("turned dark while open") << false << true;
    QTest::newRow("turned light while open") << true << false;
}

// Text and background of the controls with numbers, as painted, at least 4.5 : 1.
void TestDesktop::contrast()
{
    QFETCH(bool, darkAtStart);
    QFETCH(bool, darkLater);
    const QPalette light = QApplication::style()->standardPalette();
    QApplication::setPalette(darkAtStart ? DarkPalette() : light);
    Open();
    Paste(QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW\n") + Frames(2, 12));
    QApplication::setPalette(darkLater ? DarkPalette() : light);
    QCoreApplication::processEvents(); // the widgets learn of it by posted events
    QTest::mouseClick(Child<QRadioButton>("Option1", 4), Qt::LeftButton);

    auto *input = Child<QPlainTextEdit>(QStringLiteral("Text8"));
    auto *plain = Child<QLineEdit>("Text1", 5);
    auto *highlighted = Child<QLineEdit>("Text1", 4);
    auto *counter = Child<QLineEdit>(QStringLiteral("Text2"));
    const struct
    {
        const char *What;
        QWidget *Widget;
        QRect Area;
    } shown[] = {
        {"input box", input->viewport(), input->viewport()->rect()},
        {"value box", plain, LineEditContents(plain).adjusted(1, 1, -1, -1)},
        {"highlighted value box", highlighted,
         LineEditContents(highlighted).adjusted(1, 1, -1, -1)},
        {"frame counter", counter, counter->rect()},
    };
    for (const auto &control : shown) {
        const Painted painted = PaintedColours(control.Widget, control.Area);
        const double contrast = Contrast(painted.Text, painted.Background);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4 : 1")
                                .arg(QLatin1String(control.What), painted.Text.name(),
                                     painted.Background.name())
                                .arg(contrast)));
    }
    // The counter stands on the window's own background.
    QCOMPARE(PaintedColours(counter, counter->rect()).Background,
             window_->palette().color(QPalette::Window));

    // The chart follows the theme: dark under a dark palette, light otherwise, and its labels
    // read on it.
    auto *chart = Child<Views::ChannelChart>(QStringLiteral("MSChart1"));
    const QColor chartBackground = chart->grab().toImage().pixelColor(3, 3);
    QCOMPARE(chartBackground.lightness() < 128, darkLater);
    for (QAbstractAxis *axis : chart->chart()->axes()) {
        const QColor labels = axis->labelsBrush().color();
        QVERIFY2(Contrast(labels, chartBackground) >= 4.5,
                 qPrintable(labels.name() + QStringLiteral(" on ") + chartBackground.name()));
    }
}

void TestDesktop::numbersInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("point");
    QTest::newRow("C") << "C"
                       << ".";
    QTest::newRow("German") << "de_DE"
                            << ",";
    QTest::newRow("Arabic, Egypt") << "ar_EG" << QStringLiteral("\u066B");
    QTest::newRow("Persian") << "fa_IR" << QStringLiteral("\u066B");
    QTest::newRow("Bengali") << "bn_BD"
                             << ".";
}

// Digits are 0-9 wherever the window shows a number; the locale gives the decimal separator.
void TestDesktop::numbersInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, point);
    QLocale::setDefault(QLocale(locale));
    Open();
    Paste(QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 QK2TPW\n") + Frames(2, 12));

    QCOMPARE(Child<QLineEdit>("Text1", 5)->text(), QStringLiteral("1900") + point + "80");
    QCOMPARE(Child<QLineEdit>("Text1", 2)->text(), QStringLiteral("16"));
    QCOMPARE(Counter(), QStringLiteral("#1 / 12"));

    QTest::mouseClick(Child<QRadioButton>("Option1", 4), Qt::LeftButton);
    auto *chart = Child<Views::ChannelChart>(QStringLiteral("MSChart1"));
    const QRegularExpression number(QStringLiteral("^-?[0-9]+(") +
                                    QRegularExpression::escape(point) +
                                    QStringLiteral("[0-9]+)?$"));
    const QStringList labels = chart->FrameLabels() + chart->ValueLabels();
    QVERIFY(labels.size() >= 4);
    for (const QString &label : labels)
        QVERIFY2(number.match(label).hasMatch(), qPrintable(label));
    QVERIFY(chart->ValueLabels().first().contains(point)); // Total Volt ticks have decimals
    QCOMPARE(chart->PointTip(chart->Points().at(2)),
             QStringLiteral("Frame 3: 3") + point + QStringLiteral("2536 V"));
}

// The whole window from the keyboard: paste, choose a channel, step through the frames.
void TestDesktop::keyboardOnly()
{
    Open();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto press = [&focus](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focus(), key, modifiers);
    };
    QCOMPARE(focus(), Child(QStringLiteral("Text8")));
    QApplication::clipboard()->setText(Frames(1, 12));
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(store_.FrameCount(), 12);
    QCOMPARE(Counter(), QStringLiteral("#1 / 12"));

    // The option buttons are one stop, the selected channel's; the arrows go in channel order.
    press(Qt::Key_Tab);
    QCOMPARE(focus(), Child("Option1", 5));
    auto *caption = Child<QGroupBox>(QStringLiteral("Frame1"));
    const auto selected = [this](int channel) {
        for (int i = 0; i < Telemetry::ChannelCount; ++i) {
            if (Child<QRadioButton>("Option1", i)->isChecked() != (i == channel))
                return false;
        }
        return Child<QLineEdit>("Text1", channel)->palette().color(QPalette::Base) ==
               QColor(255, 255, 192);
    };
    press(Qt::Key_Down); // 6 stands at the top of the next column, not below 5
    QCOMPARE(focus(), Child("Option1", 6));
    QVERIFY(selected(6));
    QCOMPARE(caption->title(), QStringLiteral("Mode"));
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    QCOMPARE(focus(), Child("Option1", 4));
    QVERIFY(selected(4));
    QCOMPARE(caption->title(), QStringLiteral("Total Volt [V]"));
    QCOMPARE(Child<Views::ChannelChart>(QStringLiteral("MSChart1"))->Points().at(2).y(),
             store_.Frame(3)->Value[4]);

    // On to the scroll bar past the status line and the "S" button; the chart takes no focus.
    QWidgetList stops;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        stops << focus();
    }
    QCOMPARE(stops, (QWidgetList{Child(QStringLiteral("Text7")), Child(QStringLiteral("Command1")),
                                 Child(QStringLiteral("HScroll1"))}));

    auto *scroll = Child<QScrollBar>(QStringLiteral("HScroll1"));
    QSignalSpy changes(scroll, &QScrollBar::valueChanged);
    const struct
    {
        Qt::Key Key;
        int Frame;
    } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_End, 12},     {Qt::Key_Left, 11},
                 {Qt::Key_Home, 1},  {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}};
    for (const auto &step : steps) {
        changes.clear();
        press(step.Key);
        QCOMPARE(changes.size(), 1); // one change of the position, as a click would make
        QCOMPARE(Counter(), QStringLiteral("#%1 / 12").arg(step.Frame));
        QCOMPARE(Child<QLineEdit>("Text1", 2)->text(), QString::number(step.Frame)); // RSSI
        QCOMPARE(Child<QLineEdit>("Text1", 4)->text(),
                 *Telemetry::FormatTwoDecimal((0x50 + step.Frame) * 0.0392, QLocale()));
    }
    changes.clear();
    press(Qt::Key_Left); // at the first frame already
    QCOMPARE(changes.size(), 0);
    QCOMPARE(Counter(), QStringLiteral("#1 / 12"));

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focus(), Child(QStringLiteral("Command1")));
}

void TestDesktop::tabLeavesTheInputBox()
{
    Open();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto *input = Child<QPlainTextEdit>(QStringLiteral("Text8"));
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("M3 10 20 30 40 M5 50 60 70 80"));
    QCOMPARE(store_.FrameCount(), 1);
    // A typed tab moves on and leaves the frame line as it was.
    QTest::keyClick(input, Qt::Key_Tab);
    QVERIFY(!input->hasFocus());
    QCOMPARE(input->toPlainText(), QStringLiteral("M3 10 20 30 40 M5 50 60 70 80"));
    QCOMPARE(store_.FrameCount(), 1);
    // A pasted tab is a character of its line like any other.
    Paste(QStringLiteral("a\tb"));
    QCOMPARE(input->toPlainText(), QStringLiteral("a\tb"));
}

// At rest the window paints nothing, whatever the input box holds: in a very long line the
// cursor stands still, in short ones it blinks as the desktop says.
void TestDesktop::restsAfterALongLine()
{
    Open();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto *input = Child<QPlainTextEdit>(QStringLiteral("Text8"));
    input->setFocus();
    TestSupport::PaintCounter counter;
    input->viewport()->installEventFilter(&counter);
    const int blink = QGuiApplication::styleHints()->cursorFlashTime();
    QVERIFY(blink > 0);
    const auto paintsAtRest = [&] {
        QTest::qWait(200); // the paints of the change itself
        counter.Paints = 0;
        QTest::qWait(blink); // two blinks, when the cursor blinks
        return counter.Paints;
    };

    // Pasted over everything from the clipboard, as an operator does; the view follows the cursor.
    const auto paste = [input](const QString &text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    };
    paste(Frame(1));
    QVERIFY(paintsAtRest() > 0); // the cursor blinks
    paste(QString(200000, u'M'));
    QCOMPARE(paintsAtRest(), 0);
    paste(Frame(1));
    QVERIFY(paintsAtRest() > 0); // and blinks again
}

void TestDesktop::screenReaderNames()
{
    Open();
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(name(Child("Text1", 5)), QStringLiteral("Total Curr, mA"));
    QCOMPARE(name(Child("Text1", 12)), QStringLiteral("LiIon Batt Volt, V"));
    QCOMPARE(name(Child("Text1", 0)), QStringLiteral("Sat Time"));
    QCOMPARE(name(Child("Label2", 5)), QStringLiteral("mA"));
    for (const int channel : {0, 1, 2, 6, 7, 8})
        QCOMPARE(name(Child("Label2", channel)), QString());
}

WINDOW_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
