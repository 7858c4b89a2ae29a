// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built varnok-decode on small files, as an operator would from a shell.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Header = "frame,raw,ch0,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12,ch13,"
                          "ch14,ch15,ch16\n";
const QByteArray ExampleValues = "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,5.0176,"
                                 "0,0,0,0\n";

struct Run
{
    int exitCode = -1;
    QByteArray out, err;
};

Run Decode(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(VARNOK_DECODE), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString Fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/cli/") + QLatin1String(name);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void decodesFile_data();
    void decodesFile();
    void readsStandardInput();
    void failures_data();
    void failures();
    void help();
    void keepsEveryFrame();
};

void TestCli::decodesFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("csv");

    const QByteArray twoExamples = Header + "1,M310203040M550607080," + ExampleValues +
                                   "2,M310203040M550607080," + ExampleValues;
    QTest::newRow("CR LF") << Fixture("crlf.txt") << twoExamples;
    QTest::newRow("LF") << Fixture("lf.txt") << twoExamples;
    QTest::newRow("CR") << Fixture("cr.txt") << twoExamples;
    QTest::newRow("empty") << Fixture("empty.txt") << Header;
    QTest::newRow("quoting") << Fixture("quoting.txt")
                             << Header + "1,\"M3,\"\"203040M5\"\"0607080\",0,0,0,2.5088,1.8816,"
                                         "1900.8,0,0,0,0,1.8816,2.1952,5.0176,0,0,0,0\n";
    // An invalid byte and a sequence cut off at the end each become one U+FFFD.
    QTest::newRow("invalid UTF-8")
        << Fixture("invalid_utf8.txt")
        << Header +
               "1,M310203040M5506070\xEF\xBF\xBD"
               "0,0,0,16,2.5088,1.8816,1900.8,0,0,0,"
               "1.568,1.8816,2.1952,0,0,0,0,0\n" +
               "2,M310203040M55060708\xEF\xBF\xBD,0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,"
               "1.8816,2.1952,0.3136,0,0,0,0\n";
}

void TestCli::decodesFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, csv);
    const Run run = Decode({file});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, csv);
    QVERIFY(run.err.isEmpty());
}

void TestCli::readsStandardInput()
{
    const QByteArray input = "M3 10 20 30 40 M5 50 60 70 80 QK2TPW\r\n";
    const QByteArray expected = Header + "1,M310203040M550607080," + ExampleValues;
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("-")}}) {
        const Run run = Decode(arguments, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
    }
}

void TestCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("missing file") << QStringList{QStringLiteral("/nonexistent/beacon.txt")};
    QTest::newRow("directory") << QStringList{QStringLiteral(FIXTURES)};
    QTest::newRow("two files") << QStringList{Fixture("lf.txt"), Fixture("cr.txt")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frames")};
}

void TestCli::failures()
{
    QFETCH(QStringList, arguments);
    const Run run = Decode(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    // One line that says what went wrong.
    QVERIFY(run.err.startsWith("varnok-decode: "));
    QCOMPARE(run.err.count('\n'), 1);
}

void TestCli::help()
{
    const Run run = Decode({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("Usage: varnok-decode [FILE]"));
}

void TestCli::keepsEveryFrame()
{
    // No limit of 100 here, and chunk boundaries fall inside lines.
    QByteArray input;
    for (int n = 0; n < 30000; ++n)
        input += "M3 10 20 30 40 M5 50 60 70 80 QK2TPW\n";
    const Run run = Decode({}, input);
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> rows = run.out.split('\n');
    QCOMPARE(rows.size(), 30000 + 2); // header, rows, and the empty piece after the last LF
    QCOMPARE(rows[30000], "30000,M310203040M550607080," + ExampleValues.chopped(1));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
