// SPDX-License-Identifier: GPL-3.0-or-later
// The S button of the real main window, with a stand-in converter that records its arguments.
#include "app/form1.h"
#include "tests/support/files.h"
#include "tests/support/windowtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <memory>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using App::Form1;

namespace {

const QStringList ConverterOptions = {"-out", "png",     "-transpcolor", "240",    "240",
                                      "240",  "-colors", "256",          "-quiet", "-D"};

// Blanks, shell characters and the letters "bmp": the path must reach the converter untouched,
// and only its final ".bmp" may become ".png".
const QString AwkwardFolder =
    QStringLiteral("shots bmp.bmp $(touch injected); 'q' \"d\" `touch b` & |");

using TestSupport::WriteFile;

struct BmpHeader
{
    QByteArray Magic;
    qint32 Width = 0, Height = 0;
    quint16 BitsPerPixel = 0;
};

BmpHeader ReadBmpHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(54);
    if (head.size() < 54)
        return {};
    return {head.left(2), qFromLittleEndian<qint32>(head.constData() + 18),
            qFromLittleEndian<qint32>(head.constData() + 22),
            qFromLittleEndian<quint16>(head.constData() + 28)};
}

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paths_data();
    void paths();
    void convertsWithStandIn();
    void bundledConverter();
    void noConverter_data();
    void noConverter();
    void pictureLeavesOutTheButton();
    void cannotSave_data();
    void cannotSave();
    void safeWriting_data();
    void safeWriting();

private:
    // A main window whose conf.ini names imagePath.
    void Open(const QString &imagePath, const Capture::Seams &seams = Capture::Seams());
    void ClickS() { QTest::mouseClick(Command1(), Qt::LeftButton); }
    QPushButton *Command1() const
    {
        return window_->findChild<QPushButton *>(QStringLiteral("Command1"));
    }
    QString Text7() const
    {
        return window_->findChild<QLineEdit *>(QStringLiteral("Text7"))->text();
    }
    // Only the stand-in's folder on PATH, or an empty folder when there is no stand-in.
    void PutConverterOnPath(bool standIn);

    std::unique_ptr<QTemporaryDir> dir_;
    Telemetry::FrameStore store_;
    std::unique_ptr<Form1> window_;
    QByteArray path_;
    QString record_;
};

void TestCapture::initTestCase()
{
    // The program's own folder is searched first: a converter there would spoil every case.
    QVERIFY(QStandardPaths::findExecutable(QStringLiteral("nconvert"),
                                           {QCoreApplication::applicationDirPath()})
                .isEmpty());
}

void TestCapture::init()
{
    path_ = qgetenv("PATH");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    record_ = dir_->filePath(QStringLiteral("arguments"));
}

void TestCapture::cleanup()
{
    window_.reset();
    qputenv("PATH", path_);
    dir_.reset();
}

void TestCapture::Open(const QString &imagePath, const Capture::Seams &seams)
{
    const QString config = dir_->filePath(QStringLiteral("conf.ini"));
    QVERIFY(WriteFile(config, "IMAGE_PATH=" + imagePath.toUtf8() + "\r\n"));
    window_ = std::make_unique<Form1>(store_, config, seams);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestCapture::PutConverterOnPath(bool standIn)
{
    const QString bin = dir_->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    if (standIn) {
        // Records each argument ending in a NUL byte; the rename makes the record appear whole.
        const QString script = bin + QStringLiteral("/nconvert");
        QVERIFY(WriteFile(script, "#!/bin/sh\n"
                                  "printf '%s\\0' \"$@\" > \"$VARNOK_RECORD.part\"\n"
                                  "/bin/mv \"$VARNOK_RECORD.part\" \"$VARNOK_RECORD\"\n"));
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("VARNOK_RECORD", QFile::encodeName(record_));
    }
    qputenv("PATH", QFile::encodeName(bin));
}

void TestCapture::paths_data()
{
    QTest::addColumn<QString>("imagePath");
    QTest::addColumn<QString>("bmp");
    QTest::addColumn<QString>("png");
    QTest::addColumn<QString>("converted"); // the path as the converter receives it
    QTest::newRow("folder") << "/shots/"
                            << "/shots/varnok_11032014.bmp"
                            << "/shots/varnok_11032014.png"
                            << "/shots/varnok_11032014.bmp";
    QTest::newRow("empty: the working directory") << ""
                                                  << "varnok_11032014.bmp"
                                                  << "varnok_11032014.png"
                                                  << "varnok_11032014.bmp";
    QTest::newRow("no trailing separator") << "/shots"
                                           << "/shotsvarnok_11032014.bmp"
                                           << "/shotsvarnok_11032014.png"
                                           << "/shotsvarnok_11032014.bmp";
    QTest::newRow("bmp in the folder") << "/bmp/BMP.bmp/"
                                       << "/bmp/BMP.bmp/varnok_11032014.bmp"
                                       << "/bmp/BMP.bmp/varnok_11032014.png"
                                       << "/bmp/BMP.bmp/varnok_11032014.bmp";
    QTest::newRow("relative, starting with -") << "-o x/"
                                               << "-o x/varnok_11032014.bmp"
                                               << "-o x/varnok_11032014.png"
                                               << "./-o x/varnok_11032014.bmp";
}

void TestCapture::paths()
{
    QFETCH(QString, imagePath);
    QFETCH(QString, bmp);
    QFETCH(QString, png);
    QFETCH(QString, converted);
    QCOMPARE(Capture::BmpPath(imagePath, QDate(2014, 3, 11)), bmp);
    QCOMPARE(Capture::PngPath(bmp), png);
    QCOMPARE(Capture::ConverterArguments(bmp), ConverterOptions + QStringList{converted});
}

void TestCapture::convertsWithStandIn()
{
    const QString shots = dir_->filePath(AwkwardFolder) + u'/';
    QVERIFY(QDir().mkpath(shots));
    PutConverterOnPath(true);
    Open(shots);

    const QDate before = QDate::currentDate();
    ClickS();
    const QDate after = QDate::currentDate();

    // The name carries the day of the capture (either one, should midnight fall in between).
    QString bmp = shots + QStringLiteral("varnok_") + before.toString(u"ddMMyyyy") + ".bmp";
    if (!QFile::exists(bmp))
        bmp = shots + QStringLiteral("varnok_") + after.toString(u"ddMMyyyy") + ".bmp";
    QVERIFY2(QFile::exists(bmp), qPrintable(bmp));
    const BmpHeader header = ReadBmpHeader(bmp);
    QCOMPARE(header.Magic, QByteArray("BM"));
    QCOMPARE(header.Width, 663);
    QCOMPARE(qAbs(header.Height), 574);
    QCOMPARE(header.BitsPerPixel, quint16(24));

    QString png = bmp;
    png.replace(png.size() - 3, 3, QStringLiteral("png"));
    QCOMPARE(Text7(), png + QStringLiteral(" converted and saved"));
    QVERIFY(Command1()->isVisible());

    // The converter runs on its own; wait for what it recorded.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), 30000);
    QFile record(record_);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QByteArray bytes = record.readAll();
    QVERIFY(bytes.endsWith('\0'));
    bytes.chop(1);
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments << QString::fromUtf8(argument);
    QCOMPARE(arguments, ConverterOptions + QStringList{bmp});
    // Nothing of the folder's name ran as a command.
    for (const QString &made : {QStringLiteral("injected"), QStringLiteral("b")}) {
        QVERIFY(!QFile::exists(made));
        QVERIFY(!QFile::exists(dir_->filePath(made)));
    }
}

void TestCapture::bundledConverter()
{
    const QString shots = dir_->filePath(QStringLiteral("shots")) + u'/';
    QVERIFY(QDir().mkpath(shots));
    PutConverterOnPath(false);
    Capture::Seams feature;
    // The build puts the converter where an installation has it, seen from the program.
    QCOMPARE(QFileInfo(feature.Bundled).canonicalFilePath(),
             QFileInfo(QStringLiteral(NCONVERT)).canonicalFilePath());
    feature.Today = [] { return QDate(2014, 3, 11); };
    int messages = 0;
    feature.ShowMessage = [&](QWidget *, const QString &, const QString &) { ++messages; };
    Open(shots, feature);

    ClickS();

    const QString bmp = shots + QStringLiteral("varnok_11032014.bmp");
    const QString png = shots + QStringLiteral("varnok_11032014.png");
    QCOMPARE(Text7(), png + QStringLiteral(" converted and saved"));
    QCOMPARE(messages, 0);
    // The converter runs on its own: the BMP goes once the PNG is complete.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(bmp), 30000);
    const QImage picture(png, "PNG");
    QCOMPARE(picture.size(), QSize(663, 574));
    QVERIFY(picture.colorCount() > 0 && picture.colorCount() <= 256);
    // The input box's light grey is the transparent colour.
    QCOMPARE(qAlpha(picture.pixel(Command1()->x() + 100, 40)), 0);
    QCOMPARE(qAlpha(picture.pixel(Command1()->geometry().center())), 255);
}

void TestCapture::noConverter_data()
{
    QTest::addColumn<QString>("bundled");
    QTest::newRow("none ships") << "";
    QTest::newRow("the shipped one is missing") << "missing/nconvert";
    QTest::newRow("the shipped one cannot run") << "not-executable/nconvert";
}

void TestCapture::noConverter()
{
    QFETCH(QString, bundled);
    const QString shots = dir_->filePath(QStringLiteral("shots")) + u'/';
    QVERIFY(QDir().mkpath(shots));
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("not-executable"))));
    QVERIFY(WriteFile(dir_->filePath(QStringLiteral("not-executable/nconvert")), "#!/bin/sh\n"));
    PutConverterOnPath(false);
    Capture::Seams feature;
    feature.Bundled = bundled.isEmpty() ? QString() : dir_->filePath(bundled);
    feature.Today = [] { return QDate(2014, 3, 5); };
    QStringList messages;
    feature.ShowMessage = [&](QWidget *parent, const QString &text, const QString &title) {
        QCOMPARE(parent, window_.get());
        // The operator reads the message with the BMP already reported.
        messages << text << title << Text7();
    };
    Open(shots, feature);
    // A second capture on the same day replaces the file.
    const QString bmp = shots + QStringLiteral("varnok_05032014.bmp");
    QVERIFY(WriteFile(bmp, "an older file"));

    ClickS();

    QCOMPARE(messages, QStringList({"nconvert.exe not found", "Error", bmp + " saved"}));
    QCOMPARE(Text7(), bmp + QStringLiteral(" saved"));
    QCOMPARE(ReadBmpHeader(bmp).Width, 663);
    QVERIFY(Command1()->isVisible());
}

void TestCapture::pictureLeavesOutTheButton()
{
    PutConverterOnPath(false);
    Capture::Seams seams;
    seams.Today = [] { return QDate(2014, 3, 11); };
    seams.ShowMessage = [](QWidget *, const QString &, const QString &) {};
    seams.Bundled.clear(); // the BMP is looked at, not converted
    Open(dir_->path() + u'/', seams);
    ClickS();

    const QImage picture(dir_->filePath(QStringLiteral("varnok_11032014.bmp")));
    QCOMPARE(picture.size(), QSize(663, 574));
    // Where the button stands the picture shows the bare window: one colour, the same as the
    // margin to its left. A render with the button would not.
    const QRect button = Command1()->geometry();
    const auto uniform = [&](const QImage &image) {
        const QRgb background = image.pixel(2, button.center().y());
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x) {
                if (image.pixel(x, y) != background)
                    return false;
            }
        }
        return true;
    };
    QVERIFY(uniform(picture));
    QVERIFY(!uniform(window_->centralWidget()->grab().toImage()));
    // The rest is the client area: the input box's light grey stands at its place.
    QCOMPARE(picture.pixel(Command1()->x() + 100, 40), qRgb(240, 240, 240));
}

void TestCapture::cannotSave_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("missing folder") << "missing/";
    // A folder below a plain file cannot exist at all.
    QTest::newRow("below a plain file") << "plain-file/";
    QTest::newRow("read-only folder") << "read-only/";
}

void TestCapture::cannotSave()
{
    QFETCH(QString, folder);
    QVERIFY(WriteFile(dir_->filePath(QStringLiteral("plain-file")), "not a folder"));
    const QString readOnly = dir_->filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkpath(readOnly));
    const auto readAndSearch = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(readOnly, readAndSearch));
    QVERIFY(QFile::setPermissions(dir_->path(), readAndSearch | QFileDevice::WriteOwner));
    PutConverterOnPath(true);
    const QString imagePath = dir_->filePath(folder);
    Capture::Seams feature;
    int starts = 0;
    const auto start = feature.StartProgram;
    feature.StartProgram = [&](const QString &program, const QStringList &arguments) {
        ++starts;
        return start(program, arguments);
    };
    int messages = 0;
    feature.ShowMessage = [&](QWidget *, const QString &, const QString &) { ++messages; };
    Open(imagePath, feature);

    // Root may write into any folder; file access is checked as an ordinary user instead.
    TestSupport::FileAccessAsNobody asNobody;
    ClickS();
    asNobody.End();

    const QString bmp = Capture::BmpPath(imagePath, QDate::currentDate());
    QCOMPARE(Text7(), bmp + QStringLiteral(" could not be saved"));
    QCOMPARE(starts, 0);
    QCOMPARE(messages, 0);
    QVERIFY(Command1()->isVisible());
    QVERIFY(!QFile::exists(bmp));
}

void TestCapture::safeWriting_data()
{
    QTest::addColumn<QString>("standing"); // what stands at the BMP's name before the capture
    QTest::addColumn<bool>("saved");

    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("an earlier BMP") << "earlier" << true;
    QTest::newRow("a link to another file") << "link" << true;
    QTest::newRow("a link to nowhere") << "dangling link" << true;
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("a directory") << "directory" << false;
    QTest::newRow("a read-only file") << "read-only" << false;
    QTest::newRow("a NUL in the path") << "nul" << false;
    QTest::newRow("a full disk") << "full" << false;
}

void TestCapture::safeWriting()
{
    QFETCH(QString, standing);
    QFETCH(bool, saved);

    // Everybody may write into the folder: as root the capture runs as an ordinary user.
    const QString shots = dir_->filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(shots));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(dir_->path(), all));
    QVERIFY(QFile::setPermissions(shots, all));
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther;

    // The operator's own file, which a link at the name points to.
    const QString operatorFile = dir_->filePath(QStringLiteral("operator.txt"));
    const QByteArray operatorBytes = "the operator's own file\n";
    QVERIFY(WriteFile(operatorFile, operatorBytes));
    QVERIFY(QFile::setPermissions(operatorFile, readWrite));
    const QString nowhere = dir_->filePath(QStringLiteral("nowhere.txt"));

    QString imagePath = shots + u'/';
    // With the NUL the system would see only the part before it: this file.
    const QString beforeNul = shots + QStringLiteral("/shots");
    if (standing == u"nul") {
        imagePath = beforeNul + QChar(0) + QStringLiteral("/elsewhere/");
        QVERIFY(WriteFile(beforeNul, operatorBytes));
    }
    const QString bmp = imagePath + QStringLiteral("varnok_11032014.bmp");
    const QByteArray name = QFile::encodeName(bmp);
    QByteArray before; // what stood at the name as a file
    if (standing == u"earlier" || standing == u"read-only") {
        before = "an earlier picture";
        QVERIFY(WriteFile(bmp, before));
        QVERIFY(QFile::setPermissions(bmp, standing == u"earlier"
                                               ? readWrite
                                               : QFileDevice::ReadOwner | QFileDevice::ReadOther));
    } else if (standing == u"link") {
        QVERIFY(QFile::link(operatorFile, bmp));
    } else if (standing == u"dangling link") {
        QVERIFY(QFile::link(nowhere, bmp));
    } else if (standing == u"fifo") {
        // Writable by everybody, so that only the way of writing keeps it from blocking.
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        QCOMPARE(::chmod(name.constData(), 0666), 0);
    } else if (standing == u"directory") {
        QVERIFY(QDir().mkpath(bmp));
    }

    PutConverterOnPath(false);
    Capture::Seams feature;
    feature.Today = [] { return QDate(2014, 3, 11); };
    int starts = 0;
    feature.StartProgram = [&](const QString &, const QStringList &) { return ++starts, true; };
    int messages = 0;
    feature.ShowMessage = [&](QWidget *, const QString &, const QString &) { ++messages; };
    Open(imagePath, feature);

    TestSupport::FileAccessAsNobody asNobody;
    rlimit fileSize{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &fileSize), 0);
    if (standing == u"full") {
        // Writes beyond 64 KiB fail as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = fileSize;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ClickS();
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    std::signal(SIGXFSZ, SIG_DFL);
    asNobody.End();

    const QString png = imagePath + QStringLiteral("varnok_11032014.png");
    QCOMPARE(Text7(), saved ? png + QStringLiteral(" converted and saved")
                            : bmp + QStringLiteral(" could not be saved"));
    QCOMPARE(starts, saved ? 1 : 0);
    QCOMPARE(messages, 0);
    QVERIFY(Command1()->isVisible());

    struct stat status
    {
    };
    const bool exists = ::lstat(name.constData(), &status) == 0;
    if (saved) {
        // A regular file with the whole picture: a link is replaced, not followed.
        QVERIFY(exists && S_ISREG(status.st_mode));
        QCOMPARE(ReadBmpHeader(bmp).Width, 663);
        QCOMPARE(QFileInfo(bmp).size(), qint64(54 + 574 * 1992));
    } else if (standing == u"fifo") {
        QVERIFY(exists && S_ISFIFO(status.st_mode));
    } else if (standing == u"directory") {
        QVERIFY(exists && S_ISDIR(status.st_mode));
    } else if (standing == u"read-only") {
        QVERIFY(exists && S_ISREG(status.st_mode));
    } else if (standing != u"nul") { // the name a NUL cuts short is checked below
        QVERIFY(!exists);
    }
    if (!before.isEmpty() && !saved) {
        QFile kept(bmp);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }
    // Nobody's file is touched through a link or a cut name, and nothing half-written stays.
    QFile target(operatorFile);
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), operatorBytes);
    QVERIFY(!QFile::exists(nowhere));
    if (standing == u"nul") {
        QFile cut(beforeNul);
        QVERIFY(cut.open(QIODevice::ReadOnly));
        QCOMPARE(cut.readAll(), operatorBytes);
    }
    QDirIterator leftovers(shots, {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    QVERIFY2(!leftovers.hasNext(), qPrintable(leftovers.hasNext() ? leftovers.next() : QString()));
}

WINDOW_TEST_MAIN(TestCapture)
#include "tst_capture.moc"
