// SPDX-License-Identifier: GPL-3.0-or-later
// conf.ini as the operator writes it, read by the real main window at start-up.
#include "app/form1.h"
#include "settings/config.h"
#include "tests/support/files.h"
#include "tests/support/windowtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using App::Form1;

namespace {

QString Fixture(const QString &name)
{
    return QStringLiteral(FIXTURES "/config/") + name;
}

// The screenshot button's seams for a capture on 11 March 2014 that converts nothing: the
// converter cannot be started, and the message about it goes nowhere.
Capture::Seams OnTheDay()
{
    Capture::Seams seams;
    seams.Today = [] { return QDate(2014, 3, 11); };
    seams.ShowMessage = [](QWidget *, const QString &, const QString &) {};
    seams.StartProgram = [](const QString &, const QStringList &) { return false; };
    return seams;
}

// The window's ImagePath, seen from outside: a click on the screenshot button (the button is
// clicked from code where it is hidden) names the picture in the status line. A relative path
// puts the picture into the current folder.
QString PictureNamed(Form1 &window)
{
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QString status = window.findChild<QLineEdit *>(QStringLiteral("Text7"))->text();
    for (const QLatin1String end :
         {QLatin1String(" could not be saved"), QLatin1String(" saved")}) {
        if (status.endsWith(end))
            return status.chopped(end.size());
    }
    return QStringLiteral("no picture: ") + status;
}

// The current folder changed for as long as it lives.
class InFolder
{
public:
    explicit InFolder(const QString &path) : before_(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~InFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

const QString PictureName = QStringLiteral("varnok_11032014.bmp");

using TestSupport::WriteFile;

// Hands out its bytes in small pieces, then fails instead of reporting the end.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (position_ == bytes_.size())
            return -1;
        const qint64 size = std::min<qint64>({maxSize, 7, bytes_.size() - position_});
        std::copy_n(bytes_.constData() + position_, size, data);
        position_ += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void programFolderByDefault();
    void lookup_data();
    void lookup();
    void windowReadsUserSettings();
    void notARegularFile_data();
    void notARegularFile();
    void hugeLinesAndGarbage();
    void readFailureKeepsEarlierLines();
    void unreadableFile();
};

void TestConfig::startUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("imagePath");
    QTest::addColumn<bool>("buttonVisible");

    QTest::newRow("no file") << "missing.ini"
                             << "" << true;
    QTest::newRow("zero bytes") << "empty.ini"
                                << "" << true;
    // The case of keys and of YES does not matter; the folder keeps its case.
    QTest::newRow("lower-case key and value") << "lower-case.ini"
                                              << "/home/op/Shots/" << true;
    QTest::newRow("blanks around key and value") << "blanks.ini"
                                                 << "/tmp/my shots/" << true;
    QTest::newRow("SCREENSHOT=NO") << "screenshot-no.ini"
                                   << "" << false;
    QTest::newRow("SCREENSHOT=Y") << "screenshot-y.ini"
                                  << "" << false;
    QTest::newRow("SCREENSHOT=TRUE") << "screenshot-true.ini"
                                     << "" << false;
    QTest::newRow("SCREENSHOT= (empty)") << "screenshot-empty.ini"
                                         << "" << false;
    QTest::newRow("last line wins: NO then YES") << "no-then-yes.ini"
                                                 << "/second/" << true;
    QTest::newRow("last line wins: YES then NO") << "yes-then-no.ini"
                                                 << "" << false;
    QTest::newRow("value with =") << "value-with-equals.ini"
                                  << "/srv/a=b/" << true;
    QTest::newRow("comment and blank-then-#") << "comments.ini"
                                              << "/kept/" << true;
    QTest::newRow("tab before =") << "tab-before-equals.ini"
                                  << "" << true;
    QTest::newRow("last line without line end") << "no-final-line-end.ini"
                                                << "/no-end/" << false;
    QTest::newRow("CR only") << "cr.ini"
                             << "/cr/" << false;
    QTest::newRow("LF only") << "lf.ini"
                             << "/lf/" << false;
    QTest::newRow("comments, other keys, brackets") << "example.ini"
                                                    << "/srv/Shots/" << true;
    QTest::newRow("UTF-8") << "utf8.ini" << QStringLiteral("/home/op/Bilder für Größe/") << true;
}

void TestConfig::startUp()
{
    QFETCH(QString, file);
    QFETCH(QString, imagePath);
    QFETCH(bool, buttonVisible);

    // No picture is written outside the test's own folder.
    QVERIFY(imagePath.isEmpty() || !QFileInfo::exists(imagePath));
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const InFolder inWork(work.path());

    Telemetry::FrameStore store;
    Form1 window(store, Fixture(file), OnTheDay());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *button = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(button);
    QCOMPARE(button->isVisible(), buttonVisible);
    QCOMPARE(PictureNamed(window), imagePath + PictureName);
    // The canvas is prepared whatever the file says.
    if (imagePath.isEmpty())
        QCOMPARE(QImage(work.filePath(PictureName)).size(), QSize(663, 574));
}

void TestConfig::programFolderByDefault()
{
    // No configuration folder holds a file either.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(empty.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(empty.path()));
    QCOMPARE(Settings::FindConfigPath(), QCoreApplication::applicationDirPath() + "/conf.ini");
    const InFolder inEmpty(empty.path());
    Telemetry::FrameStore store;
    Form1 window(store, Settings::FindConfigPath(), OnTheDay());
    // Read from nowhere: the defaults.
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("Command1"))->isVisibleTo(&window));
    QCOMPARE(PictureNamed(window), PictureName);
}

void TestConfig::lookup_data()
{
    // Where a varnok/conf.ini stands: beside the program, in the user's configuration folder,
    // in the first or the second of the system's. "folder" is a directory named conf.ini.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("found");

    QTest::newRow("beside the program wins")
        << QStringList{"beside", "user", "system1"} << "beside";
    QTest::newRow("the user's before the system's") << QStringList{"user", "system1"} << "user";
    QTest::newRow("the system's, first folder first")
        << QStringList{"system1", "system2"} << "system1";
    QTest::newRow("the system's, second folder") << QStringList{"system2"} << "system2";
    QTest::newRow("a folder beside the program is no file")
        << QStringList{"beside folder", "user"} << "user";
    QTest::newRow("a folder in the user's place is no file")
        << QStringList{"user folder", "system1"} << "system1";
    QTest::newRow("none: the path beside, with the defaults") << QStringList{} << "beside";
}

void TestConfig::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QHash<QString, QString> paths = {
        {"beside", dir.filePath("bin/conf.ini")},
        {"user", dir.filePath("home/.config/varnok/conf.ini")},
        {"system1", dir.filePath("etc/xdg/varnok/conf.ini")},
        {"system2", dir.filePath("usr/share/xdg/varnok/conf.ini")},
    };
    QVERIFY(QDir().mkpath(dir.filePath("bin")));
    for (const QString &file : files) {
        if (file.endsWith(u" folder")) {
            QVERIFY(QDir().mkpath(paths[file.section(u' ', 0, 0)]));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(paths[file]).path()));
        QVERIFY(WriteFile(paths[file], "SCREENSHOT=NO\n"));
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home/.config")));
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(dir.filePath("etc/xdg") + u':' + dir.filePath("usr/share/xdg")));

    QCOMPARE(Settings::FindConfigPath(dir.filePath("bin")), paths[found]);
}

void TestConfig::windowReadsUserSettings()
{
    // The program's own folder has no conf.ini: the one in the user's folder is read.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + "/conf.ini"));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(QStringLiteral("varnok/conf.ini"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("varnok"))));
    QVERIFY(WriteFile(config, "image_path = /home/op/Shots/\r\nSCREENSHOT=no\r\n"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath(QStringLiteral("none"))));

    QCOMPARE(Settings::FindConfigPath(), config);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/home/op/Shots/")));
    Telemetry::FrameStore store;
    Form1 window(store, Settings::FindConfigPath(), OnTheDay());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("Command1"))->isVisible());
    QCOMPARE(PictureNamed(window), QStringLiteral("/home/op/Shots/") + PictureName);
}

void TestConfig::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    // A pipe would block the start-up on open; an endless device would never reach its end.
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("link to an endless device") << "device";
}

void TestConfig::notARegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("conf.ini"));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("conf.ini")));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

    const Settings::ConfigValues values = Settings::ReadConfig(path);
    QVERIFY(!values.ImagePath);
    QVERIFY(!values.Screenshot);
}

void TestConfig::hugeLinesAndGarbage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("conf.ini"));

    // Every byte value but the line ends, as a short line and as one beyond the limit.
    QByteArray garbage;
    for (int value = 0; value < 256; ++value) {
        if (value != '\r' && value != '\n')
            garbage += char(value);
    }
    QByteArray bytes = "IMAGE_PATH=/before/\n";
    // A line far longer than any setting, with a key that would match.
    bytes += "IMAGE_PATH=/" + QByteArray(10 * 1024 * 1024, 'x') + "/\r\n";
    bytes += garbage + '\n' + garbage.repeated(1000) + "\nSCREENSHOT=NO\r";
    // Over-long only through its blanks: ignored all the same.
    bytes += "SCREENSHOT=YES" + QByteArray(Settings::MaxLineBytes, ' ');
    QVERIFY(WriteFile(path, bytes));

    const Settings::ConfigValues values = Settings::ReadConfig(path);
    QCOMPARE(values.ImagePath, QStringLiteral("/before/"));
    QCOMPARE(values.Screenshot, false);
}

void TestConfig::readFailureKeepsEarlierLines()
{
    FailingDevice device("IMAGE_PATH=/early/\r\nSCREENSHOT=NO\r\nIMAGE_PATH=/cut");
    QVERIFY(device.open(QIODevice::ReadOnly));
    const Settings::ConfigValues values = Settings::ReadConfig(device);
    QCOMPARE(values.ImagePath, QStringLiteral("/early/"));
    QCOMPARE(values.Screenshot, false);
}

void TestConfig::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("conf.ini"));
    QVERIFY(WriteFile(path, "IMAGE_PATH=/secret/\nSCREENSHOT=NO\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Root reads every file; checking file access as an ordinary user takes its permission away.
    TestSupport::FileAccessAsNobody asNobody;
    Telemetry::FrameStore store;
    Form1 window(store, path, OnTheDay());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    asNobody.End();
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("Command1"))->isVisible());
    const InFolder inDir(dir.path());
    QCOMPARE(PictureNamed(window), PictureName);
}

WINDOW_TEST_MAIN(TestConfig)
#include "tst_config.moc"
