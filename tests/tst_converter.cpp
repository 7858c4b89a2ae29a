// SPDX-License-Identifier: GPL-3.0-or-later
// The converter that ships with the program, run as the screenshot button runs it, on BMPs that
// the program itself wrote: of the empty window and of the window with the sample log decoded.
#include "app/form1.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/windowtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using App::Form1;

namespace {

// The screenshot button names its picture by the day, so the fixed date set in initTestCase makes
// this name and the PNG's name known in advance.
const QString BmpName = QStringLiteral("varnok_11032014.bmp");
const QString PngName = QStringLiteral("varnok_11032014.png");
// Pixels of exactly this colour in the source must come out fully transparent whenever a case
// passes -transpcolor 240 240 240.
const QRgb InputBoxGrey = qRgb(240, 240, 240);

using TestSupport::ReadFile;
using TestSupport::Run;
using TestSupport::WriteFile;

// Runs the converter in folder; asUser: as an ordinary user even when the tests run as root, for
// whom every folder is writable.
Run Convert(const QString &folder, const QStringList &arguments, bool asUser = false)
{
    // The converter is started directly with the arguments as a list, in the folder that holds the
    // BMP, as the button starts it.
    TestSupport::Invocation invocation;
    invocation.Program = QStringLiteral(NCONVERT);
    invocation.Arguments = arguments;
    invocation.WorkingDirectory = folder;
    // Only root needs the switch; an ordinary user already meets the folder permissions.
    if (asUser && ::geteuid() == 0) {
        invocation.ChildSetup = [] {
            // The group is dropped before the user, because after setuid gives up root, setgid may
            // no longer be allowed; if either call fails, the setup ends with status 125 instead
            // of converting as root.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(125);
        };
    }
    return TestSupport::RunProgram(invocation);
}

// Entries of the folder other than those expected: a leftover temporary file shows here.
QStringList Others(const QString &folder, const QStringList &expected)
{
    // Hidden and System also list dot files, pipes and sockets, so a leftover of any kind shows
    // up; NoDotAndDotDot keeps . and .. out.
    QStringList others = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
    // Removing an expected name that is absent changes nothing, so a deleted BMP still gives an
    // empty list.
    for (const QString &name : expected)
        others.removeAll(name);
    return others;
}

} // namespace

class TestConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void converts_data();
    void converts();
    void keepsTheBmpOnFailure_data();
    void keepsTheBmpOnFailure();
    void refusesCommandLine_data();
    void refusesCommandLine();

private:
    // A fresh temporary folder is made for each case in init and deleted in cleanup, so one case's
    // files or permissions cannot reach the next.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_; // where each case's BMP stands
    // Filled once in initTestCase under the keys "empty window" and "decoded frames" and only read
    // by the cases.
    QHash<QString, QByteArray> bmps_;
};

void TestConverter::initTestCase()
{
    // The pictures are taken by the program's own screenshot button; nothing is converted yet.
    QTemporaryDir shots;
    QVERIFY(shots.isValid());
    const QString config = shots.filePath(QStringLiteral("conf.ini"));
    // The folder ends in a slash because the picture's name is appended to IMAGE_PATH as it
    // stands.
    QVERIFY(WriteFile(config, "IMAGE_PATH=" + QFile::encodeName(shots.path()) + "/\n"));
    Capture::Seams seams;
    seams.Today = [] { return QDate(2014, 3, 11); };
    // The start is reported as done while nothing runs, so each BMP stays behind for the cases
    // instead of being converted here.
    seams.StartProgram = [](const QString &, const QStringList &) { return true; };
    Telemetry::FrameStore store;
    Form1 window(store, config, seams);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *button = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(button);
    const QString bmp = shots.filePath(BmpName);

    QTest::mouseClick(button, Qt::LeftButton);
    // Both clicks write the same file name, so each BMP is read right after its click, before the
    // next one overwrites it.
    bmps_[QStringLiteral("empty window")] = ReadFile(bmp);

    const QByteArray log = ReadFile(QStringLiteral(SAMPLE_LOG));
    QVERIFY(!log.isEmpty());
    window.findChild<QPlainTextEdit *>(QStringLiteral("Text8"))
        ->setPlainText(QString::fromUtf8(log));
    // Decoding the sample log must have filled the store with frames, or the second picture would
    // show an empty window again.
    QVERIFY(store.FrameCount() > 30);
    QTest::mouseClick(button, Qt::LeftButton);
    bmps_[QStringLiteral("decoded frames")] = ReadFile(bmp);

    // Each stored picture must be a BMP of the window's full 663 by 574 size, which the pixel
    // checks in converts rely on.
    for (const QByteArray &bytes : std::as_const(bmps_)) {
        QVERIFY(bytes.startsWith("BM"));
        QCOMPARE(QImage::fromData(bytes, "BMP").size(), QSize(663, 574));
    }
}

void TestConverter::init()
{
    // The BMP sits in a subfolder, so the read-only case can lock that subfolder while the
    // temporary folder above it stays owner-writable.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = dir_->filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(folder_));
}

void TestConverter::cleanup()
{
    // Folders a case made read-only must be removable again.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Resetting deletes the temporary folder and everything in it, which needs the permissions
    // restored on the line before.
    dir_.reset();
}

void TestConverter::converts_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("colors");       // most colours allowed; 0: no palette
    QTest::addColumn<bool>("transparent"); // the input box's grey becomes transparent
    QTest::addColumn<bool>("deleted");     // the BMP is gone afterwards
    QTest::addColumn<bool>("quiet");

    // The same ten options, in the same order, as the screenshot button passes; the BMP's path is
    // appended in converts.
    const QStringList button = {"-out", "png",     "-transpcolor", "240",    "240",
                                "240",  "-colors", "256",          "-quiet", "-D"};
    for (const char *picture : {"empty window", "decoded frames"})
        QTest::addRow("as the button asks, %s", picture)
            << picture << button << 256 << true << true << true;
    QTest::newRow("16 colours") << "decoded frames"
                                << QStringList{"-out", "png",     "-transpcolor", "240",    "240",
                                               "240",  "-colors", "16",           "-quiet", "-D"}
                                << 16 << true << true << true;
    QTest::newRow("2 colours") << "decoded frames"
                               << QStringList{"-out",    "png", "-transpcolor", "240", "240", "240",
                                              "-colors", "2",   "-quiet",       "-D"}
                               << 2 << true << true << true;
    // Without -D the BMP must still exist afterwards, so this row expects deleted false.
    QTest::newRow("another order, the BMP kept")
        << "decoded frames" << QStringList{"-quiet", "-colors", "256",  "-transpcolor", "240",
                                           "240",    "240",     "-out", "png"}
        << 256 << true << false << true;
    // Without -colors the PNG keeps every colour, so the pixel difference must be exactly zero.
    QTest::newRow("no colour limit")
        << "decoded frames"
        << QStringList{"-out", "png", "-transpcolor", "240", "240", "240", "-quiet", "-D"} << 0
        << true << true << true;
    QTest::newRow("no transparent colour")
        << "decoded frames" << QStringList{"-out", "png", "-colors", "256", "-quiet", "-D"} << 256
        << false << true << true;
    QTest::newRow("not quiet") << "empty window"
                               << QStringList{"-out", "png",     "-transpcolor", "240", "240",
                                              "240",  "-colors", "256",          "-D"}
                               << 256 << true << true << false;
}

void TestConverter::converts()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, options);
    QFETCH(int, colors);
    QFETCH(bool, transparent);
    QFETCH(bool, deleted);
    QFETCH(bool, quiet);

    const QString bmp = QDir(folder_).filePath(BmpName);
    const QString png = QDir(folder_).filePath(PngName);
    QVERIFY(WriteFile(bmp, bmps_[picture]));
    // RGB32 makes each source pixel comparable to the PNG's pixel as plain opaque RGB.
    const QImage source =
        QImage::fromData(bmps_[picture], "BMP").convertToFormat(QImage::Format_RGB32);

    const Run run = Convert(folder_, options + QStringList{bmp});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    // With -quiet nothing may be printed; without it the output must name the PNG's path.
    if (quiet)
        QCOMPARE(run.Out, QByteArray());
    else
        QVERIFY2(run.Out.contains(QFile::encodeName(png)), run.Out.constData());

    QCOMPARE(QFile::exists(bmp), !deleted);
    // Only the BMP and the PNG may remain; any temporary file the converter left would appear
    // here.
    QCOMPARE(Others(folder_, {BmpName, PngName}), QStringList());
    QImage result(png, "PNG");
    QCOMPARE(result.size(), QSize(663, 574));
    // A colour limit must give an 8-bit indexed PNG whose palette stays within that limit.
    if (colors > 0) {
        QCOMPARE(result.format(), QImage::Format_Indexed8);
        QVERIFY(result.colorCount() <= colors);
    }

    QSet<QRgb> used;
    int transparentPixels = 0;
    qint64 difference = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb before = source.pixel(x, y);
            const QRgb after = result.pixel(x, y);
            used.insert(after);
            // Where no transparent colour is given, grey pixels take the opaque branch below like
            // any other.
            if (transparent && before == InputBoxGrey) {
                if (qAlpha(after) != 0)
                    QFAIL(qPrintable(QStringLiteral("not transparent at %1, %2").arg(x).arg(y)));
                ++transparentPixels;
                continue;
            }
            if (qAlpha(after) != 255)
                QFAIL(qPrintable(QStringLiteral("not opaque at %1, %2").arg(x).arg(y)));
            difference += qAbs(qRed(before) - qRed(after)) + qAbs(qGreen(before) - qGreen(after)) +
                          qAbs(qBlue(before) - qBlue(after));
        }
    }
    if (transparent)
        QVERIFY(transparentPixels > 10000); // at least the input box
    if (colors > 0)
        QVERIFY(used.size() <= colors);
    // Fewer colours shift some of them, but the picture stays the picture: the window's
    // antialiased text has a few hundred colours, most of them rare.
    const double perChannel = double(difference) / (3.0 * source.width() * source.height());
    if (colors == 0)
        QCOMPARE(perChannel, 0.0);
    else if (colors == 256)
        QVERIFY2(perChannel < 0.25, qPrintable(QString::number(perChannel)));
    else if (colors == 16)
        QVERIFY2(perChannel < 2.0, qPrintable(QString::number(perChannel)));
    else
        QVERIFY2(perChannel < 32.0, qPrintable(QString::number(perChannel)));
}

void TestConverter::keepsTheBmpOnFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("unwritable folder") << "read-only";
    QTest::newRow("a directory at the PNG's name") << "directory";
    QTest::newRow("a BMP cut short") << "truncated";
    QTest::newRow("a BMP without pixels") << "header only";
    QTest::newRow("not a picture") << "text";
}

void TestConverter::keepsTheBmpOnFailure()
{
    QFETCH(QString, fault);
    const QString bmp = QDir(folder_).filePath(BmpName);
    const QString png = QDir(folder_).filePath(PngName);
    QByteArray bytes = bmps_[QStringLiteral("decoded frames")];
    // Keeps the first third of the decoded-frames BMP, so the header promises pixels the file does
    // not hold.
    if (fault == u"truncated")
        bytes.truncate(bytes.size() / 3);
    else if (fault == u"header only")
        bytes.truncate(54);
    else if (fault == u"text")
        bytes = "M3 10 20 30 40 M5 50 60 70 80 QK2TPW\n";
    QVERIFY(WriteFile(bmp, bytes));
    QStringList expected = {BmpName};
    if (fault == u"directory") {
        // A directory already at the PNG's path keeps the converter from writing it; the directory
        // is expected to remain.
        QVERIFY(QDir().mkpath(png));
        expected << PngName;
    }
    bool asUser = false;
    if (fault == u"read-only") {
        // Readable and searchable by everybody, writable by nobody.
        const auto readAndSearch = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // The top folder stays writable by its owner so that cleanup can remove it, but others may
        // only read and search it to reach the BMP.
        QVERIFY(QFile::setPermissions(dir_->path(), readAndSearch | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(bmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther));
        // With the shots folder read-only, the converter can neither write the PNG or a temporary
        // file nor delete the BMP; asUser is needed because root ignores these permissions.
        QVERIFY(QFile::setPermissions(folder_, readAndSearch));
        asUser = true;
    }

    const Run run = Convert(
        folder_,
        {"-out", "png", "-transpcolor", "240", "240", "240", "-colors", "256", "-quiet", "-D", bmp},
        asUser);
    // Exit status 1 marks a failed conversion, apart from the status 2 that refusesCommandLine
    // expects for a rejected command line.
    QVERIFY2(run.ExitCode == 1, run.Err.constData());
    QVERIFY(run.Err.startsWith("nconvert: "));
    QCOMPARE(run.Out, QByteArray());
    // Even with -D given, a failed conversion must leave the BMP byte for byte as it was.
    QCOMPARE(ReadFile(bmp), bytes);
    QCOMPARE(QFileInfo(png).isDir(), fault == u"directory");
    QCOMPARE(Others(folder_, expected), QStringList());
}

void TestConverter::refusesCommandLine_data()
{
    QTest::addColumn<QStringList>("options"); // the BMP's path follows them
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown option")
        << QStringList{"-out", "png", "-resize", "10"} << QByteArray("unknown option -resize");
    QTest::newRow("another format") << QStringList{"-out", "jpeg"} << QByteArray("-out");
    QTest::newRow("no format") << QStringList{"-colors", "256"} << QByteArray("-out png");
    QTest::newRow("no colours") << QStringList{"-out", "png", "-colors", "0"}
                                << QByteArray("-colors");
    QTest::newRow("too many colours")
        << QStringList{"-out", "png", "-colors", "257"} << QByteArray("-colors");
    QTest::newRow("colour out of range")
        << QStringList{"-out", "png", "-transpcolor", "240", "256", "240"}
        << QByteArray("-transpcolor");
    // The path is taken as the third number: no file is left.
    QTest::newRow("two colour values")
        << QStringList{"-out", "png", "-transpcolor", "240", "240"} << QByteArray("-transpcolor");
    QTest::newRow("option twice") << QStringList{"-out", "png", "-quiet", "-quiet"}
                                  << QByteArray("twice");
    QTest::newRow("two files") << QStringList{"-out", "png", "other.bmp"} << QByteArray("one FILE");
}

void TestConverter::refusesCommandLine()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    const QString bmp = QDir(folder_).filePath(BmpName);
    const QByteArray bytes = bmps_[QStringLiteral("empty window")];
    QVERIFY(WriteFile(bmp, bytes));

    // -D is passed in every row, so a refused command line is also shown to leave the BMP where it
    // is.
    const Run run = Convert(folder_, options + QStringList{QStringLiteral("-D"), bmp});
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(run.Err.contains(message), run.Err.constData());
    // Every refusal also prints the usage line along with its own message.
    QVERIFY(run.Err.contains("usage: nconvert -out png"));
    QCOMPARE(ReadFile(bmp), bytes);
    // Nothing besides the BMP may appear, not even a PNG; in the two-colour-values row the path is
    // taken as a colour value, so no file is named at all.
    QCOMPARE(Others(folder_, {BmpName}), QStringList());
}

WINDOW_TEST_MAIN(TestConverter)
#include "tst_converter.moc"
