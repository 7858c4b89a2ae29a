// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/program.h"
#include "app/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt reports a window system it cannot open as a fatal error and aborts. The operator gets Qt's
// own report and then, in place of a core dump, what to do about it.
void StartUpMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg)
        return;
    std::fputs("varnok: no display could be opened. Start it from a desktop session, or without "
               "one under a virtual display:\n  xvfb-run -a varnok\n",
               stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("varnok"));
    QCoreApplication::setApplicationVersion(QLatin1String(VersionText));

    // --help and --version answer before any window system is opened, so that they work without
    // a display too. Qt's own options (-platform, -style ...) are known only to QApplication.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VARNOK CW Telemetry Decoder"));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // as Qt's own
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(arguments);
    if (parser.isSet(version) || parser.isSet(help)) {
        const QCoreApplication core(argc, argv); // names the program in the usage line
        if (parser.isSet(version))
            parser.showVersion(); // both print and exit
        parser.showHelp();
    }

    qInstallMessageHandler(StartUpMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    parser.process(app); // what QApplication left over: an unknown option ends here
    QApplication::setDesktopFileName(QStringLiteral("org.example.varnok"));
    App::Program::SetUp();
    Telemetry::FrameStore Frames; // the program's decoded frames, for the whole run
    App::Form1 window(Frames);
    window.show();
    return QApplication::exec();
}
