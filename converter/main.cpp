// SPDX-License-Identifier: GPL-3.0-or-later
// nconvert: the converter the screenshot button starts when the operator has installed none.
// It accepts the command line the program gives it: -out png -transpcolor R G B -colors N
// -quiet -D FILE.
#include "converter/conversion.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // No display is needed: reading and writing pictures works without one.
    QCoreApplication application(argc, argv);
    const Converter::Outcome outcome = Converter::Run(QCoreApplication::arguments().mid(1));
    if (!outcome.Message.isEmpty())
        std::fprintf(stderr, "nconvert: %s\n", outcome.Message.toLocal8Bit().constData());
    if (!outcome.Report.isEmpty())
        std::printf("%s\n", outcome.Report.toLocal8Bit().constData());
    return outcome.ExitStatus;
}
