// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-decode: decodes a beacon log, every frame of it, to CSV or JSON Lines.
#include "cli/batchdecoder.h"
#include "cli/output.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Names the program in every message and in the usage line, whatever path it was started by.
constexpr char Program[] = "varnok-decode";

// Exit codes as listed in the help epilogue; a read failure shares 2 with bad arguments.
enum ExitStatus { Success = 0, WriteFailed = 1, UsageOrReadFailed = 2 };

const char *const Description =
    "Decodes the VARNOK CW telemetry frames in FILE, every one of them, exactly as the window\n"
    "decodes them, and writes one row per frame: its number, the line of FILE it stands on, the\n"
    "cleaned frame and the 17 channel values. Without FILE, or with \"-\", standard input is\n"
    "read. FILE is read as UTF-8, or as UTF-16 when it starts with a byte-order mark; CR LF, LF\n"
    "and CR end a line.";

const char *const Epilogue =
    "\n"
    "Examples:\n"
    "  varnok-decode -o frames.csv beacon.txt\n"
    "  varnok-decode --format jsonl beacon.txt | jq '.channels[5].value'\n"
    "  varnok-decode --rejects beacon.txt > frames.csv\n"
    "\n"
    "Exit status:\n"
    "  0  the log was decoded, also when it holds no frame\n"
    "  1  the output could not be written; a file given with -o is left as it was\n"
    "  2  the arguments are wrong, or FILE cannot be read\n"
    "\n"
    "Report bugs at <https://www.example.org/varnok>.\n";

// Writes one diagnostic line to standard error, prefixed with the program name and converted to
// the locale's encoding.
void Say(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", Program, message.toLocal8Bit().constData());
}

// A message about a file: "varnok-decode: beacon.txt: No such file or directory".
int Fail(int status, const QString &file, const QString &reason)
{
    Say(file + QStringLiteral(": ") + reason);
    return status;
}

// Both the parser's errors and the checks below go through here, so each prints as "varnok-decode:
// reason; try --help" and gives status 2.
int UsageError(QString reason)
{
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1); // the parser ends its sentences with one
    Say(reason + QStringLiteral("; try --help"));
    return UsageOrReadFailed;
}

// Help and version go to standard output, and a failure to write them is one like any other.
int Print(const QByteArray &text)
{
    const bool written = std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()),
                                     stdout) == static_cast<std::size_t>(text.size());
    // The flush is checked too, because a full disk or a closed pipe may only show up when the
    // buffered text goes out.
    if (!written || std::fflush(stdout) != 0)
        return Fail(WriteFailed, QStringLiteral("standard output"),
                    QString::fromLocal8Bit(std::strerror(errno)));
    return Success;
}

QByteArray HelpText(const QCommandLineParser &parser)
{
    // The parser names the program by its path, or not at all when there is no application
    // object; the usage line names it as users type it.
    QString text = parser.helpText();
    // Replaces the whole first line, up to but excluding its newline, with a usage line of its
    // own.
    text.replace(0, text.indexOf(QLatin1Char('\n')),
                 QStringLiteral("Usage: %1 [options] [FILE]").arg(QLatin1String(Program)));
    return text.toLocal8Bit() + Epilogue;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // The arguments are turned into text only for the parser; argv itself is kept so that FILE can
    // be opened by its bytes.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the rows to OUT instead of standard output. OUT is replaced only "
                       "once every row is written; until then it stays as it was."),
        QStringLiteral("OUT"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("csv (the default): a header and one row per frame; jsonl: one JSON "
                       "object per frame, with each channel's number, caption, unit and value."),
        QStringLiteral("FORMAT"), QStringLiteral("csv"));
    const QCommandLineOption exact(
        QStringLiteral("exact"),
        QStringLiteral("Write each value as the shortest text of its exact 64-bit value "
                       "(2019.6000000000001) instead of up to 15 significant digits (2019.6)."));
    const QCommandLineOption rejects(
        QStringLiteral("rejects"),
        QStringLiteral("List on standard error each line meant as a frame that is not one (a near "
                       "miss), and each frame with a field that is not two hex digits: the line "
                       "number, the reason and the line as written."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    parser.addOptions({output, format, exact, rejects, help, version});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The beacon log; \"-\" is standard input."),
                                 QStringLiteral("[FILE]"));

    // parse() reports errors instead of ending the program, so help, version and errors are
    // handled below with the exit statuses above.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // Help is checked before version and before every other option, so it is printed even
    // alongside a bad --format.
    if (parser.isSet(help))
        return Print(HelpText(parser));
    if (parser.isSet(version))
        return Print(QByteArray(Program) + ' ' + VARNOK_VERSION + '\n');

    Cli::BatchOptions options;
    // The option's default is "csv", which leaves options.Format unchanged; any value other than
    // csv or jsonl is a usage error.
    const QString formatName = parser.value(format);
    if (formatName == QLatin1String("jsonl"))
        options.Format = Cli::OutputFormat::JsonLines;
    else if (formatName != QLatin1String("csv"))
        return UsageError(QStringLiteral("unknown format '%1': csv or jsonl").arg(formatName));
    if (parser.isSet(exact))
        options.Numbers = Cli::NumberForm::Exact;
    const QStringList files = parser.positionalArguments();
    // At most one FILE; with none, files.value(0, "-") below falls back to standard input.
    if (files.size() > 1)
        return UsageError(QStringLiteral("more than one FILE given"));
    const QString outPath = parser.isSet(output) ? parser.value(output) : QStringLiteral("-");
    // An explicitly empty -o value is refused here instead of being passed to Output::Open.
    if (outPath.isEmpty())
        return UsageError(QStringLiteral("-o needs a file name"));

    const QString path = files.value(0, QStringLiteral("-"));
    const bool fromStdin = path == QLatin1String("-");
    const QString source = fromStdin ? QStringLiteral("standard input") : path;
    std::FILE *in = stdin;
    if (!fromStdin) {
        // The name exactly as it was given: a file name need not be text in the locale's encoding.
        in = std::fopen(argv[arguments.indexOf(path, 1)], "rb");
        if (!in)
            return Fail(UsageOrReadFailed, source, QString::fromLocal8Bit(std::strerror(errno)));
    } else if (::isatty(STDIN_FILENO)) {
        Say(QStringLiteral("reading the log from standard input; end it with Ctrl-D"));
    }

    if (parser.isSet(rejects)) {
        // "beacon.txt:12: starts with M5 instead of M3: "M5 10 20 30 40 M3 50 60 70 80"", as
        // compilers and grep name a line, so that an editor can jump to it.
        const QString where = fromStdin ? QStringLiteral("(standard input)") : path;
        options.OnReject = [where](std::int64_t line, QStringView reason, QStringView text) {
            // Joined, not arg()-ed: a file name or a line may hold "%1".
            QString message = where;
            message.append(QLatin1Char(':')).append(QString::number(line));
            message.append(QLatin1String(": ")).append(reason).append(QLatin1String(": \""));
            message.append(text).append(QLatin1String("\"\n"));
            // The whole message, newline included, is converted to the locale's encoding in one
            // piece and written to standard error.
            const QByteArray bytes = message.toLocal8Bit();
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        };
    }

    const QString target =
        outPath == QLatin1String("-") ? QStringLiteral("standard output") : outPath;
    // The output is opened before any input is read, so a bad OUT path fails with status 1 before
    // any decoding is done.
    Cli::Output out;
    if (!out.Open(outPath))
        return Fail(WriteFailed, target, out.ErrorString());
    // The result's Failure decides the exit: a read failure gives 2, a write failure gives 1, and
    // only None goes on to Commit.
    const Cli::DecodeResult result = Cli::DecodeStream(in, out.Device(), options);
    // Standard input is left open; only a file opened here is closed.
    if (!fromStdin)
        std::fclose(in);
    switch (result.Failure) {
    case Cli::DecodeFailure::None:
        break;
    case Cli::DecodeFailure::Read:
        // The output file, if any, is left as it was: it is not committed.
        return Fail(UsageOrReadFailed, source, result.Error);
    case Cli::DecodeFailure::Write:
        return Fail(WriteFailed, target, result.Error);
    }
    // Commit runs only after a complete decode; for a regular file this is the moment it is
    // replaced, and a failure here still gives status 1.
    if (!out.Commit())
        return Fail(WriteFailed, target, out.ErrorString());
    return Success;
}
