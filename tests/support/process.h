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
    int exitCode = -1; // -1 when it did not start, did not end in time or crashed
    QByteArray out, err;
};

struct Invocation
{
    QString program;
    QStringList arguments;
    QByteArray input;                               // its standard input, then closed
    QString workingDirectory;                       // empty: this process's
    std::optional<QProcessEnvironment> environment; // none: this process's
    QString standardOutputFile;                     // instead of a pipe
    std::function<void()> childSetup;               // runs in the child before the program starts
    int timeoutMs = 60000;                          // then it is killed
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
    if (!invocation.workingDirectory.isEmpty())
        process.setWorkingDirectory(invocation.workingDirectory);
    if (invocation.environment)
        process.setProcessEnvironment(*invocation.environment);
    if (!invocation.standardOutputFile.isEmpty())
        process.setStandardOutputFile(invocation.standardOutputFile);
    if (invocation.childSetup)
        process.setChildProcessModifier(invocation.childSetup);
    process.start(invocation.program, invocation.arguments);
    if (!process.waitForStarted())
        return {};
    process.write(invocation.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(invocation.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace TestSupport
