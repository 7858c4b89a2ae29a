// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-decode on hostile files: huge, binary, endless lines, unreadable. It either decodes or
// says why it cannot read, with exit status 2; it never crashes.
#include "tests/support/process.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// One line holding a single decodable frame; each copy of it in a file is expected to give one row
// of output.
const QByteArray AFrame = "M3 10 20 30 40 M5 50 60 70 80 QK2TPW";

struct Run
{
    // Stays -1 when the process fails to start or does not exit normally, so the comparison with 0
    // then fails.
    int ExitCode = -1;
    qint64 Rows = -1; // lines of standard output, the header included
    QByteArray Err;
};

Run Decode(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted())
        return run;
    // Count rows as they come instead of keeping hundreds of megabytes of CSV.
    qint64 rows = 0;
    // Keeps reading while the process runs or output remains buffered, so rows written just before
    // exit are still counted.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        // The one-second wait only bounds each pass; the loop checks the process state again
        // afterwards.
        process.waitForReadyRead(1000);
        rows += process.readAllStandardOutput().count('\n');
    }
    // A crash reports -1 instead of an exit code, so a crashing decoder cannot pass.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Rows = rows;
    run.Err = process.readAllStandardError();
    return run;
}

// Writes the block the given number of times and fails if the file cannot be opened or any write
// comes up short.
bool WriteRepeated(const QString &path, const QByteArray &block, qint64 times)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 n = 0; n < times; ++n) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

} // namespace

class TestHostileCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void fileWithoutReadPermission();

private:
    QTemporaryDir dir_;
};

void TestHostileCli::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QString d = dir_.path();
    // Each 79-byte block holds one noise line and one frame, so 250,000 blocks make about 20 MB
    // and 250,000 frames.
    QVERIFY(WriteRepeated(d + "/20mb.txt",
                          "de QK2TPW noise noise noise noise noise\r\n" + AFrame + "\r\n", 250000));
    QByteArray binary(1 << 20, Qt::Uninitialized);
    // A fixed seed makes the random file the same on every run.
    QRandomGenerator generator(11);
    for (char &byte : binary)
        byte = static_cast<char>(generator.bounded(256));
    QVERIFY(WriteRepeated(d + "/binary.txt", binary, 1));
    QVERIFY(WriteRepeated(d + "/40000lines.txt", "x\n", 40000));
    QVERIFY(WriteRepeated(d + "/40000frames.txt", AFrame + '\n', 40000));
    // The frame follows a million-character line and has no trailing newline.
    QVERIFY(WriteRepeated(d + "/longline.txt", QByteArray(1000000, 'M') + '\n' + AFrame, 1));
    QVERIFY(WriteRepeated(d + "/blanks.txt", QByteArray(1000000, ' ') + AFrame + '\n', 1));
    // Each 68-byte block holds one frame and one noise line, so 1,600,000 blocks give about 109
    // MB.
    QVERIFY(
        WriteRepeated(d + "/100mb.txt", AFrame + "\r\nnoise line of the beacon log\r\n", 1600000));
}

void TestHostileCli::decodes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("frames");
    QTest::newRow("20 MB") << "20mb.txt" << qint64(250000);
    QTest::newRow("binary") << "binary.txt" << qint64(0);
    QTest::newRow("40,000 lines") << "40000lines.txt" << qint64(0);
    QTest::newRow("40,000 frames, all of them") << "40000frames.txt" << qint64(40000);
    QTest::newRow("a line of 1,000,000 characters") << "longline.txt" << qint64(1);
    QTest::newRow("1,000,000 blanks before a frame") << "blanks.txt" << qint64(1);
    QTest::newRow("100 MB") << "100mb.txt" << qint64(1600000);
}

void TestHostileCli::decodes()
{
    QFETCH(QString, file);
    QFETCH(qint64, frames);
    const Run run = Decode(QStringLiteral(VARNOK_DECODE), {dir_.filePath(file)});
    QCOMPARE(run.ExitCode, 0);
    // One row more than the frame count, for the header.
    QCOMPARE(run.Rows, frames + 1);
    QVERIFY(run.Err.isEmpty());
}

void TestHostileCli::fileWithoutReadPermission()
{
    const QString path = dir_.filePath(QStringLiteral("locked.txt"));
    QVERIFY(WriteRepeated(path, AFrame + '\n', 1));
    // Leaves only owner write permission, so the file cannot be read.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QString program = QStringLiteral(VARNOK_DECODE);
    QStringList arguments{path};
    // AsNobody may change the program and arguments so that the decoder runs as another user; a
    // false result skips the test.
    if (!TestSupport::AsNobody(program, arguments))
        QSKIP("running as root without setpriv: no way to lack a permission");
    // Nobody may still reach the file's folder.
    QVERIFY(QFile::setPermissions(dir_.path(),
                                  QFile::permissions(dir_.path()) | QFileDevice::ExeOther));
    const Run run = Decode(program, arguments);
    QCOMPARE(run.ExitCode, 2);
    QVERIFY(run.Err.contains("Permission denied"));
}

QTEST_GUILESS_MAIN(TestHostileCli)
#include "tst_hostile_cli.moc"
