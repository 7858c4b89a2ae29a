// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one of the programs as a test starts it from outside, and keeps what it said.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <unistd.h>

namespace TestSupport {

struct Run
{
    int ExitCode = -1; // -1 when it did not start, did not end in time or crashed
    QByteArray Out, Err;
};

struct Invocation
{
    QString Program;
    QStringList Arguments;
    QByteArray Input;                               // its standard input, then closed
    QString WorkingDirectory;                       // empty: this process's
    std::optional<QProcessEnvironment> Environment; // none: this process's
    QString StandardOutputFile;                     // instead of a pipe
    std::function<void()> ChildSetup;               // runs in the child before the program starts
    int TimeoutMs = 60000;                          // then it is killed
};

// Root reads and writes every file. As root, changes program and arguments so that the program
// runs as the ordinary user nobody (through setpriv); false when there is no way to.
inline bool AsNobody(QString &program, QStringList &arguments)
{
    if (::geteuid() != 0)
        return true;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return false;
    arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), program} +
                arguments;
    program = setpriv;
    return true;
}

inline Run RunProgram(const Invocation &invocation)
{
    QProcess process;
    if (!invocation.WorkingDirectory.isEmpty())
        process.setWorkingDirectory(invocation.WorkingDirectory);
    if (invocation.Environment)
        process.setProcessEnvironment(*invocation.Environment);
    if (!invocation.StandardOutputFile.isEmpty())
        process.setStandardOutputFile(invocation.StandardOutputFile);
    if (invocation.ChildSetup)
        process.setChildProcessModifier(invocation.ChildSetup);
    process.start(invocation.Program, invocation.Arguments);
    if (!process.waitForStarted())
        return {};
    process.write(invocation.Input);
    process.closeWriteChannel();
    if (!process.waitForFinished(invocation.TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace TestSupport
