// SPDX-License-Identifier: GPL-3.0-or-later
// The About box, opened through the main window's "Info" command, and the program's lifetime
// with both windows open, driven in the application's own event loop.
#include "app/form1.h"
#include "app/info.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>

using App::Form1;
using App::Info;

namespace {

const QString VersionLine = QStringLiteral("Version 0.1    (11 March 2014)");

// Every About box that exists, open or not yet deleted.
QList<Info *> AboutBoxes()
{
    QList<Info *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *info = qobject_cast<Info *>(widget))
            boxes << info;
    }
    return boxes;
}

void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestInfo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionLine();
    void window();
    void looks();
    void addressesAreNotLinks();
    void textsFitTheirLabels();
    void placesAfterEnlarging_data();
    void placesAfterEnlarging();
    void pictureBelowTitle();
    void secondInfoBringsTheSameBoxBack();
    void reopeningBuildsItAfresh();
    void exitEndsTheProgramWithTheAboutBox();
    void closingTheMainWindowKeepsTheAboutBox();

private:
    void TriggerMenu(const char *name) const
    {
        auto *action = form_->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
    // Opens the About box with "Info" and returns it.
    Info *OpenAboutBox() const
    {
        TriggerMenu("MnuInfo");
        const QList<Info *> boxes = AboutBoxes();
        return boxes.size() == 1 ? boxes.first() : nullptr;
    }
    template <typename T> static T *Child(const QWidget *window, const char *name)
    {
        T *child = window->findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }

    Telemetry::FrameStore store_;
    QPointer<Form1> form_;
};

void TestInfo::init()
{
    form_ = new Form1(store_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestInfo::cleanup()
{
    delete form_.data();
    RunDeferredDeletes();
    // The main window takes an open About box with it; any left over is removed so that the
    // next test starts clean.
    const QList<Info *> leftOver = AboutBoxes();
    qDeleteAll(leftOver);
    QVERIFY(leftOver.isEmpty());
}

void TestInfo::versionLine()
{
    const Info *about = OpenAboutBox();
    QVERIFY(about);
    const auto *label = Child<QLabel>(about, "Label2");
    QCOMPARE(label->text(), VersionLine);
    QCOMPARE(label->textFormat(), Qt::PlainText); // the four blanks stay four blanks
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const auto *frame = Child<QFrame>(about, "Frame1");
    QCOMPARE(label->parentWidget(), frame);
    QCOMPARE(frame->frameShape(), QFrame::Box); // an outline only, no caption
}

void TestInfo::window()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(about->isWindow());
    QCOMPARE(about->parentWidget(), nullptr); // no owner: either window can be in front
    QVERIFY(!about->isModal());
    QVERIFY(form_->isEnabled());
    QCOMPARE(about->windowTitle(), QStringLiteral("Info"));
    QCOMPARE(about->size(), QSize(507, 274));
    // The program's icon, drawn for small title bars and large launchers alike.
    for (const QIcon &icon : {about->windowIcon(), form_->windowIcon()}) {
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    }

    // Resizable, with minimise and maximise boxes.
    QCOMPARE(about->minimumSize(), QSize(0, 0));
    QCOMPARE(about->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = about->windowFlags();
    QVERIFY(!flags.testFlag(Qt::CustomizeWindowHint) ||
            (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) ==
                (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Centred on the screen, give or take the window frame around the client area.
    const QPoint centre = about->screen()->availableGeometry().center();
    const QSize frame = about->frameGeometry().size() - about->size();
    const QPoint offset = about->geometry().center() - centre;
    QVERIFY2(std::abs(offset.x()) <= frame.width() + 1 &&
                 std::abs(offset.y()) <= frame.height() + 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestInfo::looks()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    QCOMPARE(about->palette().color(about->backgroundRole()), QColor(Qt::white));
    QVERIFY(about->autoFillBackground());
    // White as drawn: in the window below the addresses, and inside the version frame.
    const QImage drawn = about->grab().toImage();
    for (const QPoint &point : {QPoint(40, 230), QPoint(14, 110), QPoint(200, 140)})
        QCOMPARE(drawn.pixelColor(point), QColor(Qt::white));

    const auto *title = Child<QLabel>(about, "Label1");
    QCOMPARE(title->text(), QStringLiteral("VARNOK CW Telemetry Decoder"));
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pointSizeF(), 13.5);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0, 64, 0));

    const auto *notice = Child<QLabel>(about, "Label3");
    QVERIFY(notice->text().contains(QStringLiteral("2014")));
    QVERIFY(notice->text().contains(QStringLiteral("QF7ZX")));

    const auto *callSign = Child<QLabel>(about, "Label8");
    QCOMPARE(callSign->text(), QStringLiteral("QF7ZX"));
    QVERIFY(callSign->font().bold());
    QCOMPARE(callSign->palette().color(QPalette::WindowText), QColor(Qt::black));

    QCOMPARE(Child<QLabel>(about, "Label6")->text(), QStringLiteral("Homepage:"));
    QCOMPARE(Child<QLabel>(about, "Label7")->text(), QStringLiteral("e-mail:"));
    QVERIFY(Child<QLabel>(about, "Label4")->text().contains(QStringLiteral("example.org")));
    QVERIFY(Child<QLabel>(about, "Label5")->text().endsWith(QStringLiteral("@example.org")));
    for (const char *name : {"Label4", "Label5"}) {
        const auto *address = Child<QLabel>(about, name);
        QVERIFY2(address->font().underline(), name);
        QVERIFY2(!address->font().bold(), name);
        QCOMPARE(address->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    for (const char *name : {"Label2", "Label3", "Label6", "Label7"}) {
        const auto *label = Child<QLabel>(about, name);
        QVERIFY2(!label->font().bold() && !label->font().underline(), name);
        QCOMPARE(label->font().pointSizeF(), 8.25);
    }
}

void TestInfo::addressesAreNotLinks()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const int windows = QApplication::topLevelWidgets().size();
    for (const char *name : {"Label4", "Label5"}) {
        auto *address = Child<QLabel>(about, name);
        QCOMPARE(address->textFormat(), Qt::PlainText);
        QVERIFY(!address->openExternalLinks());
        QSignalSpy activated(address, &QLabel::linkActivated);
        QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(10, address->height() / 2));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(address->text(), name == QByteArray("Label4")
                                      ? QStringLiteral("www.example.org")
                                      : QStringLiteral("qf7zx@example.org"));
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

void TestInfo::textsFitTheirLabels()
{
    // The labels have fixed sizes; a text wider than its label would be cut off.
    const Info *about = OpenAboutBox();
    QVERIFY(about);
    const QList<QLabel *> labels = about->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 9); // Label1 to Label8 and Image1
    for (const QLabel *label : labels) {
        if (label->objectName() == QLatin1String("Image1"))
            continue;
        const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
        QVERIFY2(text.width() <= label->width() && text.height() <= label->height(),
                 qPrintable(QStringLiteral("%1: text %2 x %3 in %4 x %5")
                                .arg(label->objectName())
                                .arg(text.width())
                                .arg(text.height())
                                .arg(label->width())
                                .arg(label->height())));
    }
}

void TestInfo::placesAfterEnlarging_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("place"); // pixels, in the control's container

    QTest::newRow("Label1") << QByteArray("Label1") << QRect(8, 16, 353, 25);
    QTest::newRow("Label3") << QByteArray("Label3") << QRect(8, 56, 217, 17);
    QTest::newRow("Label8") << QByteArray("Label8") << QRect(8, 80, 49, 17);
    QTest::newRow("Frame1") << QByteArray("Frame1") << QRect(8, 104, 209, 41);
    QTest::newRow("Label2 in Frame1") << QByteArray("Label2") << QRect(8, 16, 193, 17);
    QTest::newRow("Label6") << QByteArray("Label6") << QRect(8, 152, 57, 17);
    QTest::newRow("Label4") << QByteArray("Label4") << QRect(72, 152, 121, 17);
    QTest::newRow("Label7") << QByteArray("Label7") << QRect(8, 176, 41, 17);
    QTest::newRow("Label5") << QByteArray("Label5") << QRect(72, 176, 121, 17);
    QTest::newRow("Image1") << QByteArray("Image1") << QRect(216, 0, 300, 264);
}

void TestInfo::placesAfterEnlarging()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, place);

    Info *about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QWidget *control = Child<QWidget>(about, name.constData());
    QCOMPARE(control->geometry(), place);

    about->resize(1000, 700);
    QCOMPARE(about->size(), QSize(1000, 700));
    QCoreApplication::processEvents();
    QCOMPARE(control->geometry(), place);

    about->showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(control->geometry(), place);
}

void TestInfo::pictureBelowTitle()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const auto *image = Child<QLabel>(about, "Image1");
    QCOMPARE(image->pixmap().size(), QSize(300, 264)); // shown at its own size
    QVERIFY(!image->hasScaledContents());

    // Where the title and the notice reach into the picture, they are the ones on top.
    QCOMPARE(about->childAt(300, 28), Child<QLabel>(about, "Label1"));
    QCOMPARE(about->childAt(220, 64), Child<QLabel>(about, "Label3"));
    QCOMPARE(about->childAt(400, 100), image);
}

void TestInfo::secondInfoBringsTheSameBoxBack()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QPointer<Info> first = about;

    about->showMinimized();
    QVERIFY(about->isMinimized());
    form_->activateWindow();
    QCoreApplication::processEvents();

    QCOMPARE(OpenAboutBox(), first.data()); // still exactly one About box, the same one
    QVERIFY(!first.isNull());
    QVERIFY(about->isVisible());
    QVERIFY(!about->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), about);
    QCOMPARE(Child<QLabel>(about, "Label2")->text(), VersionLine);
}

void TestInfo::reopeningBuildsItAfresh()
{
    Info *about = OpenAboutBox();
    QVERIFY(about);
    const QPointer<Info> first = about;
    // A mark that only this instance carries: a box that was merely hidden would show it again.
    Child<QLabel>(about, "Label2")->setText(QStringLiteral("stale"));

    QVERIFY(about->close());
    RunDeferredDeletes();
    QVERIFY(first.isNull()); // closing unloads it
    QVERIFY(AboutBoxes().isEmpty());
    QVERIFY(form_->isVisible());

    const Info *again = OpenAboutBox();
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(Child<QLabel>(again, "Label2")->text(), VersionLine);
}

void TestInfo::exitEndsTheProgramWithTheAboutBox()
{
    const QPointer<Info> about = OpenAboutBox();
    QVERIFY(about);

    QObject step; // the steps die with this test, whatever happens
    bool aboutOpenAtExit = false;
    QTimer::singleShot(0, &step, [&] {
        aboutOpenAtExit = about && about->isVisible() && form_->isVisible();
        TriggerMenu("MenuFileExit");
    });
    QCOMPARE(QApplication::exec(), 0); // "Exit" ended the event loop, and with it the program
    QVERIFY(aboutOpenAtExit);

    // What is left when the program's main routine returns: its main window goes, and takes
    // the About box with it.
    delete form_.data();
    QVERIFY(about.isNull());
}

void TestInfo::closingTheMainWindowKeepsTheAboutBox()
{
    const QPointer<Info> about = OpenAboutBox();
    QVERIFY(about);
    QVERIFY(QApplication::quitOnLastWindowClosed());

    QObject step;
    bool runningAfterMainClosed = false, aboutStillOpen = false, mainClosed = false;
    QTimer::singleShot(0, &step, [&] {
        const bool closed = form_->close(); // as with the close box
        QTimer::singleShot(0, &step, [&, closed] {
            // Reached only if closing the main window left the event loop running.
            runningAfterMainClosed = true;
            mainClosed = closed && form_ && !form_->isVisible();
            aboutStillOpen = about && about->isVisible();
            if (about)
                about->close(); // the last window: the program ends now
        });
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(runningAfterMainClosed);
    QVERIFY(mainClosed);
    QVERIFY(aboutStillOpen);
    QVERIFY(form_); // closing hides the main window; the program's main routine still owns it
    RunDeferredDeletes();
    QVERIFY(about.isNull());
}

WINDOW_TEST_MAIN(TestInfo)
#include "tst_info.moc"
