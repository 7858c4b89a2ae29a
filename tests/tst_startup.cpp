// SPDX-License-Identifier: GPL-3.0-or-later
// The program started from outside: what it answers on the command line and without a display.
#include "tests/support/process.h"

#include <QProcess>
#include <QTest>

namespace {

// An environment without any hint where a display is.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

struct Run
{
    int Code; // -1 for a crash
    QString Out, Err;
};

Run Varnok(const QStringList &arguments)
{
    TestSupport::Invocation invocation;
    invocation.Program = QStringLiteral(VARNOK);
    invocation.Arguments = arguments;
    invocation.Environment = WithoutDisplay();
    invocation.TimeoutMs = 30000;
    const TestSupport::Run run = TestSupport::RunProgram(invocation);
    return {run.ExitCode, QString::fromLocal8Bit(run.Out), QString::fromLocal8Bit(run.Err)};
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void noDisplay();
    void findsTheDisplayItself();
    void unknownOption();
};

void TestStartup::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--version") << QStringList{"--version"} << "varnok 0.1\n";
    QTest::newRow("-v") << QStringList{"-v"} << "varnok 0.1\n";
    QTest::newRow("--help") << QStringList{"--help"} << "--version";
    QTest::newRow("-h") << QStringList{"-h"} << "--help";
    // Qt's own options do not get in the way.
    QTest::newRow("-style and --help") << QStringList{"-style", "fusion", "--help"} << "Usage:";
}

// Printed and done, with no window and no display.
void TestStartup::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = Varnok(arguments);
    QCOMPARE(run.Code, 0);
    QVERIFY2(run.Out.contains(expected), qPrintable(run.Out));
}

// Qt says what failed; the program adds what to do, and ends without a crash.
void TestStartup::noDisplay()
{
    const Run run = Varnok({});
    QCOMPARE(run.Code, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("varnok: no display could be opened")),
             qPrintable(run.Err));
    QVERIFY(run.Err.contains(QStringLiteral("xvfb-run")));
}

// No variable names the platform, yet one given on the command line serves: the program asks
// Qt, not the environment.
void TestStartup::findsTheDisplayItself()
{
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    process.start(QStringLiteral(VARNOK),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(process.waitForStarted());
    // The window is open and waits for the operator: the program does not end by itself.
    QVERIFY2(!process.waitForFinished(2000), process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished();
}

void TestStartup::unknownOption()
{
    const Run run = Varnok(
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")});
    QCOMPARE(run.Code, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("Unknown option 'bogus'")), qPrintable(run.Err));
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
