// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built varnok-decode as an operator or a script would: files, pipes, a terminal,
// output files that cannot be written, interruptions.
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The header every CSV run prints first, even for an empty log: frame, line, raw, then one column
// per channel ch0 to ch16 with the unit in brackets where the channel has one.
const QByteArray Header =
    "frame,line,raw,ch0 Sat Time,ch1 Sat Mode,ch2 RSSI,ch3 Solar Volt [V],ch4 Total Volt [V],"
    "ch5 Total Curr [mA],ch6 Mode,ch7 reboots,ch8 RX time of CDH,ch9 COM (RX) Volt [V],"
    "ch10 CDH Volt [V],ch11 Camera Volt [V],ch12 LiIon Batt Volt [V],ch13 Solar Curr [mA],"
    "ch14 Solar Volt [V],ch15 System Curr [mA],ch16 Total Volt [V]\n";
// A frame as a log shows it, with blanks and a trailing word that the decoder drops: the raw
// column gets ExampleRaw, 20 characters, M3 and four two-digit hex fields, then M5 and four more.
const QByteArray ExampleLine = "M3 10 20 30 40 M5 50 60 70 80 QK2TPW";
const QByteArray ExampleRaw = "M310203040M550607080";
// The 17 channel values of ExampleLine, ch0 to ch16. By ValuesOfField's factors, field 20 (hex) =
// 32 gives 32 × 0.0784 = 2.5088 in ch3, and field 40 = 64 gives 64 × 29.7 = 1900.8 in ch5.
const QByteArray ExampleValues = "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,5.0176,"
                                 "0,0,0,0";

// Used both to build big.txt and to check that a finished output file holds the header plus
// exactly this many rows.
constexpr int BigLogFrames = 20000;

// Bytes of the first read of a file: what a broken byte at the end of a read is about.
constexpr int ReadBytes = 256 * 1024;

// One expected CSV row ending in LF. raw goes in as given, so a row whose raw text needs quoting
// is written out literally instead.
QByteArray Row(int frame, int line, const QByteArray &raw, const QByteArray &values)
{
    // Frame and line are separate counts: blank or noise lines raise line but not frame.
    return QByteArray::number(frame) + ',' + QByteArray::number(line) + ',' + raw + ',' + values +
           '\n';
}

// units / 10^decimals as the shortest exact decimal: Decimal(20196, 1) is "2019.6".
QByteArray Decimal(qint64 units, int decimals)
{
    // scale is 10^decimals. For decimals 0 it stays 1, the fraction becomes "0", the loop chops it
    // to empty, and the whole number alone is returned.
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Leading zeros keep the point in place: Decimal(784, 4) gets "0784" and returns "0.0784", not
    // "0.784".
    QByteArray fraction = QByteArray::number(units % scale).rightJustified(decimals, '0');
    // Trailing zeros go, giving the shortest form: 7840 ten-thousandths is "0.784".
    while (fraction.endsWith('0'))
        fraction.chop(1);
    const QByteArray whole = QByteArray::number(units / scale);
    return fraction.isEmpty() ? whole : whole + '.' + fraction;
}

// The values of a frame with the same field f in all eight places, from the beacon's factors
// written as whole numbers: 0.0784 is 784 ten-thousandths.
QByteArray ValuesOfField(int f)
{
    // v4 uses 0.0392 and v9 uses 0.0196. With f = 16: ch2 is 16, ch3 1.2544, ch4 and ch12 0.6272,
    // ch5 475.2, and ch9 to ch11 0.3136. Every other channel stays 0.
    const QByteArray v4 = Decimal(f * 392, 4), v9 = Decimal(f * 196, 4);
    return "0,0," + QByteArray::number(f) + ',' + Decimal(f * 784, 4) + ',' + v4 + ',' +
           Decimal(f * 297, 1) + ",0,0,0," + v9 + ',' + v9 + ',' + v9 + ',' + v4 + ",0,0,0,0";
}

using TestSupport::Run;
using TestSupport::WriteFile;

// What a test wants from one run of the decoder. Decode turns it into a TestSupport::Invocation.
struct Invocation
{
    // Passed after the program name, in order.
    QStringList Arguments;
    // Bytes fed to the program's standard input.
    QByteArray Input;
    QString StandardOutputFile;       // instead of a pipe
    std::function<void()> ChildSetup; // runs in the child before the program starts
    bool AsUnprivilegedUser = false;  // root writes everywhere: drop that for the run
};

// Copies each field into the support library's invocation and runs the built program. The
// unprivileged case hands program and arguments to TestSupport::AsNobody before the other fields
// are copied.
Run Decode(const Invocation &invocation)
{
    TestSupport::Invocation run;
    // VARNOK_DECODE is a string literal defined when the test is compiled: the path of the built
    // program.
    run.Program = QStringLiteral(VARNOK_DECODE);
    run.Arguments = invocation.Arguments;
    if (invocation.AsUnprivilegedUser)
        TestSupport::AsNobody(run.Program, run.Arguments);
    run.Input = invocation.Input;
    run.StandardOutputFile = invocation.StandardOutputFile;
    run.ChildSetup = invocation.ChildSetup;
    return TestSupport::RunProgram(run);
}

// The usual case: only arguments and input, output on a pipe, no child setup, own privileges.
Run Decode(const QStringList &arguments, const QByteArray &input = {})
{
    return Decode(Invocation{arguments, input, {}, {}, false});
}

// FIXTURES is another compile-time string literal. The CLI fixtures sit in its cli folder.
QString Fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/cli/") + QLatin1String(name);
}

// Writes the byte-order mark first, so the decoder must detect the encoding from it. Then each
// UTF-16 code unit follows in the chosen order: é (U+00E9) becomes E9 00 little endian and 00 E9
// big endian.
QByteArray Utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// A file that cannot be opened yields a marker text instead of empty bytes, so it can never match
// an expected earlier result or header.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The channel captions and units as a reader of the output sees them.
const char *const Captions[] = {"Sat Time",        "Sat Mode",      "RSSI",       "Solar Volt",
                                "Total Volt",      "Total Curr",    "Mode",       "reboots",
                                "RX time of CDH",  "COM (RX) Volt", "CDH Volt",   "Camera Volt",
                                "LiIon Batt Volt", "Solar Curr",    "Solar Volt", "System Curr",
                                "Total Volt"};
// One unit per channel, indexed like Captions. Empty where the header shows no bracketed unit.
const char *const Units[] = {"",  "",  "",  "V", "V",  "mA", "",   "", "",
                             "V", "V", "V", "V", "mA", "V",  "mA", "V"};

} // namespace

// Runs the built decoder as a child process for every case and checks its exit code, standard
// output and standard error byte for byte or by prefix. The _data slots feed rows to the slot of
// the same name.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all slots. It makes the shared big.txt that the outputFile rows read.
    void initTestCase();
    void decodes_data();
    void decodes();
    void jsonLinesMatchTheCsv();
    void outputFile_data();
    void outputFile();
    void interruptedRunLeavesFileAsItWas_data();
    void interruptedRunLeavesFileAsItWas();
    void conventions_data();
    void conventions();
    void saysWhenReadingATerminal();
    void keepsEveryFrame();
    void listsRejects();

private:
    // Shared by outputFile, interruptedRunLeavesFileAsItWas and listsRejects; QTemporaryDir
    // removes it with the test object.
    QTemporaryDir dir_;
};

void TestCli::initTestCase()
{
    // Every later path is built from dir_, so nothing can run without it.
    QVERIFY(dir_.isValid());
    // An unprivileged run must reach the files made here.
    QVERIFY(QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) |
                                                   QFileDevice::ExeOther | QFileDevice::ReadOther));
    // A log long enough that its rows go out in several blocks before a failure.
    const QString big = dir_.filePath(QStringLiteral("big.txt"));
    // 20000 CR LF lines, each a frame: the output then has frame and line numbers both running 1
    // to 20000, which outputFile checks on its last row.
    QVERIFY(WriteFile(big, (ExampleLine + "\r\n").repeated(BigLogFrames)));
    // The decoder run as another user must be able to read the log, not only reach the folder.
    QVERIFY(QFile::setPermissions(big, QFile::permissions(big) | QFileDevice::ReadOther));
}

// Each row runs the decoder with its arguments and standard input and expects the whole standard
// output exactly.
void TestCli::decodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    // Each fixture: a noise line, frames on lines 2, 4 and 5 with a blank line 3; the last one
    // carries a word too many.
    const QByteArray fixtureRows =
        Header + Row(1, 2, ExampleRaw, ExampleValues) + Row(2, 4, ExampleRaw, ExampleValues);
    // The three fixtures differ in line ends, yet expect the same rows and line numbers, so CR
    // alone, LF alone and CR LF must each count as one line end.
    QTest::newRow("CR LF file") << QStringList{Fixture("crlf.txt")} << QByteArray() << fixtureRows;
    QTest::newRow("LF file") << QStringList{Fixture("lf.txt")} << QByteArray() << fixtureRows;
    QTest::newRow("CR file") << QStringList{Fixture("cr.txt")} << QByteArray() << fixtureRows;
    // An empty log still yields the header, not empty output.
    QTest::newRow("empty file") << QStringList{Fixture("empty.txt")} << QByteArray() << Header;
    QTest::newRow("standard input as -") << QStringList{QStringLiteral("-")} << ExampleLine + "\r\n"
                                         << Header + Row(1, 1, ExampleRaw, ExampleValues);
    // LF CR is two line ends with an empty line between them; CR LF is one.
    QTest::newRow("LF CR and CR LF")
        << QStringList() << ExampleLine + "\n\r" + ExampleLine + "\r\n\n" + ExampleLine
        << Header + Row(1, 1, ExampleRaw, ExampleValues) + Row(2, 3, ExampleRaw, ExampleValues) +
               Row(3, 5, ExampleRaw, ExampleValues);
    // The raw text holds a comma and double quotes, so the field is quoted and each inner quote
    // doubled, as CSV does. Its unusual characters also make ch2 read 0.
    QTest::newRow("quoting")
        << QStringList{Fixture("quoting.txt")} << QByteArray()
        << Header + "1,1,\"M3,\"\"203040M5\"\"0607080\",0,0,0,2.5088,1.8816,1900.8,0,0,0,0,"
                    "1.8816,2.1952,5.0176,0,0,0,0\n";

    // Builds one line per byte value 00 to ff in all eight fields, written in lowercase hex, and
    // the rows expected for them.
    QByteArray everyField, everyFieldRows = Header;
    for (int f = 0; f < 256; ++f) {
        const QByteArray hex = QByteArray::number(f, 16).rightJustified(2, '0');
        everyField += "M3" + hex.repeated(4) + "M5" + hex.repeated(4) + '\n';
        // The raw column is expected in uppercase, and frame equals line because no line is
        // skipped.
        everyFieldRows +=
            Row(f + 1, f + 1, ("M3" + hex.repeated(4) + "M5" + hex.repeated(4)).toUpper(),
                ValuesOfField(f));
    }
    // Without --exact each value must be the shortest decimal. For example, hex 33 = 51 in field 3
    // gives 51 × 392 = 19992 ten-thousandths, so the output is 1.9992, where --exact prints
    // 1.9991999999999999.
    QTest::newRow("every field value, 15 digits") << QStringList() << everyField << everyFieldRows;
    // Fields 33, 44 and 66 give values that are not exact in binary.
    QTest::newRow("--exact") << QStringList{QStringLiteral("--exact")}
                             << QByteArray("M3 10 20 33 44 M5 66 60 70 80\n")
                             << Header +
                                    Row(1, 1, "M310203344M566607080",
                                        "0,0,16,2.5088,1.9991999999999999,2019.6000000000001,0,0,0,"
                                        "1.9991999999999999,1.8816,2.1952,5.0176,0,0,0,0");

    // A broken UTF-8 sequence is one U+FFFD wherever it stands. "\xE2\x82" is the start of a
    // three-byte sequence; "\xEF\xBF\xBD" is U+FFFD in the output.
    const QByteArray cutShortRow =
        Header + Row(1, 1, "M310203040M55060708\xEF\xBF\xBD",
                     "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,0.3136,0,0,0,0");
    // The broken sequence becomes one character, so the line keeps 20 characters and stays a
    // frame. Its last field "8" plus the replacement is read as 8: ch12 is 8 × 0.0392 = 0.3136.
    QTest::newRow("cut-short sequence before a line end")
        << QStringList() << QByteArray("M310203040M55060708\xE2\x82\n") << cutShortRow;
    // With no line end after it, the pending bytes at end of input must still come out as the same
    // single U+FFFD.
    QTest::newRow("cut-short sequence at the end")
        << QStringList() << QByteArray("M310203040M55060708\xE2\x82") << cutShortRow;
    // A four-byte sequence cut after three bytes, followed by CR LF, also gives exactly one
    // U+FFFD.
    QTest::newRow("cut-short four-byte sequence")
        << QStringList() << QByteArray("M310203040M55060708\xF0\x9F\x98\r\n") << cutShortRow;
    // The byte after the cut-short sequence must survive. The last field, replacement then "8",
    // has no leading hex digit, so ch12 is 0.
    QTest::newRow("cut-short sequence inside the line")
        << QStringList()
        << QByteArray("M310203040M5506070\xE2\x82"
                      "8\n")
        << Header + Row(1, 1,
                        "M310203040M5506070\xEF\xBF\xBD"
                        "8",
                        "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,0,0,0,0,0");
    // A byte that can never appear in UTF-8 is likewise one U+FFFD, and the following "0" is kept.
    QTest::newRow("invalid byte inside the line")
        << QStringList()
        << QByteArray("M310203040M5506070\xFF"
                      "0\n")
        << Header + Row(1, 1,
                        "M310203040M5506070\xEF\xBF\xBD"
                        "0",
                        "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,0,0,0,0,0");
    // C0 can start no sequence, so it and the byte after it are broken on their own.
    QTest::newRow("overlong form is two broken bytes")
        << QStringList() << QByteArray("M310203040M5506070\xC0\x80\n")
        << Header + Row(1, 1, "M310203040M5506070\xEF\xBF\xBD\xEF\xBF\xBD",
                        "0,0,16,2.5088,1.8816,1900.8,0,0,0,1.568,1.8816,2.1952,0,0,0,0,0");
    QTest::newRow("UTF-8 byte-order mark") << QStringList() << "\xEF\xBB\xBF" + ExampleLine + "\n"
                                           << Header + Row(1, 1, ExampleRaw, ExampleValues);
    const QString log = QStringLiteral("noise \u00E9\r\n") + QString::fromLatin1(ExampleLine) +
                        QStringLiteral("\r\n\r\nm3 10 20 30 40 m5 50 60 70 80\r\n");
    const QByteArray logRows =
        Header + Row(1, 2, ExampleRaw, ExampleValues) + Row(2, 4, ExampleRaw, ExampleValues);
    // Both byte orders must decode to the same rows, chosen only by the mark Utf16 writes.
    QTest::newRow("UTF-16 little endian") << QStringList() << Utf16(log, true) << logRows;
    QTest::newRow("UTF-16 big endian") << QStringList() << Utf16(log, false) << logRows;

    // A broken byte that ends one read must not take the first byte of the next with it: not a
    // line end, which would merge a frame into the line before it...
    for (const int shift : {-2, -1, 0, 1}) {
        const QByteArray input =
            QByteArray(ReadBytes - 2 + shift, 'x') + "\n\xE9\n" + ExampleLine + '\n';
        // The shifts move E9 from two bytes before the read's end to one byte after it, around the
        // boundary.
        QTest::addRow("broken byte at read end %+d, then a line end", shift)
            << QStringList() << input << Header + Row(1, 3, ExampleRaw, ExampleValues);
    }
    // ...nor a character of a 21-character line, which would pass for a frame.
    for (const int shift : {-1, 0, 1}) {
        // The line is 29 bytes, ending in "8" and a broken E9. The sizes put E9 on the last byte
        // of the first read when shift is 0, and the "0" after it starts the next read.
        const QByteArray line = "M3 10 20 30 40 M5 50 60 70 8\xE9";
        // After blanks go, this line has 21 characters: 19, the replacement and "0". If the "0"
        // were swallowed it would be 20 and pass for a frame, so only the header may come out.
        const QByteArray input =
            QByteArray(ReadBytes - 1 - line.size() + shift, 'x') + '\n' + line + "0\n";
        QTest::addRow("broken byte at read end %+d, inside a line", shift)
            << QStringList() << input << Header;
    }
}

// Every decodes row must succeed silently: nothing on standard error and exit code 0.
void TestCli::decodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run run = Decode(arguments, input);
    QCOMPARE(run.Err, QByteArray()); // standard input is a pipe here: no notice
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, output);
}

// Runs the same input as CSV and as JSON lines and checks each JSON object against its CSV row and
// the channel tables.
void TestCli::jsonLinesMatchTheCsv()
{
    // Frames whose raw text needs escaping in JSON: quotes, backslash, a tab, a control
    // character, a character outside ASCII.
    const QByteArray input = "noise\n" + ExampleLine + "\nM3\"\\\t\x01\xC3\xA9" +
                             "000M550607080\nM3 10 20 33 44 M5 66 60 70 80\n";
    // The CSV run serves as the reference for the channel values.
    const Run csv = Decode({}, input);
    // The JSON lines run.
    const Run jsonl = Decode({QStringLiteral("--format"), QStringLiteral("jsonl")}, input);
    QCOMPARE(csv.ExitCode, 0);
    QCOMPARE(jsonl.ExitCode, 0);
    // Every object ends with LF, the last one included.
    QVERIFY(jsonl.Out.endsWith('\n'));
    // trimmed drops the final LF, so no empty piece remains, and mid(1) drops the header.
    const QList<QByteArray> rows = csv.Out.trimmed().split('\n').mid(1);
    const QList<QByteArray> objects = jsonl.Out.trimmed().split('\n');
    QCOMPARE(objects.size(), 3);
    QCOMPARE(rows.size(), objects.size());

    // The escaping frame's é is expected as É: uppercasing the raw text reaches letters outside
    // ASCII, while the quote, backslash, tab and control character stay as they are.
    const QStringList raws{QString::fromLatin1(ExampleRaw),
                           QStringLiteral("M3\"\\\t\u0001\u00C9000M550607080"),
                           QStringLiteral("M310203344M566607080")};
    const QList<int> lines{2, 3, 4};
    for (int n = 0; n < objects.size(); ++n) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(objects[n], &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject object = document.object();
        // QJsonObject::keys is sorted, so this fixes the exact set of keys. The order in the text
        // is not checked.
        QCOMPARE(object.keys(), (QStringList{QStringLiteral("channels"), QStringLiteral("frame"),
                                             QStringLiteral("line"), QStringLiteral("raw")}));
        QCOMPARE(object.value(QLatin1String("frame")).toInt(), n + 1);
        QCOMPARE(object.value(QLatin1String("line")).toInt(), lines[n]);
        QCOMPARE(object.value(QLatin1String("raw")).toString(), raws[n]);
        const QJsonArray channels = object.value(QLatin1String("channels")).toArray();
        // One entry per channel, ch0 to ch16.
        QCOMPARE(channels.size(), 17);
        // The CSV's values, after frame, line and a raw field that may be quoted.
        const QList<QByteArray> values = rows[n].split(',').mid(rows[n].count(',') - 16);
        for (int c = 0; c < 17; ++c) {
            const QJsonObject channel = channels[c].toObject();
            QCOMPARE(channel.keys(),
                     (QStringList{QStringLiteral("caption"), QStringLiteral("number"),
                                  QStringLiteral("unit"), QStringLiteral("value")}));
            // The default -1 keeps a missing number from passing for channel 0.
            QCOMPARE(channel.value(QLatin1String("number")).toInt(-1), c);
            QCOMPARE(channel.value(QLatin1String("caption")).toString(),
                     QLatin1String(Captions[c]));
            QCOMPARE(channel.value(QLatin1String("unit")).toString(), QLatin1String(Units[c]));
            // The value must be a JSON number, not a string holding digits.
            QVERIFY(channel.value(QLatin1String("value")).isDouble());
            // The CSV text is parsed to double here and compared with the JSON value.
            QCOMPARE(channel.value(QLatin1String("value")).toDouble(), values[c].toDouble());
        }
    }
}

// One row per way of writing the output with -o. Each says what is in place beforehand and which
// exit code must follow.
void TestCli::outputFile_data()
{
    QTest::addColumn<QString>("outPath"); // relative to the test's folder unless absolute
    QTest::addColumn<bool>("existing");   // the file holds an earlier result
    QTest::addColumn<QString>("inputPath");
    QTest::addColumn<bool>("lockedFolder");
    QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
    QTest::addColumn<int>("exitCode");

    // Relative to dir_. Every row reads big.txt except the last.
    const QString log = QStringLiteral("big.txt");
    QTest::newRow("new file") << "new/frames.csv" << false << log << false << qint64(0) << 0;
    QTest::newRow("existing file")
        << "existing/frames.csv" << true << log << false << qint64(0) << 0;
    // Only a run without root's rights can be refused by the folder's permissions.
    QTest::newRow("folder that cannot be written")
        << "locked/frames.csv" << true << log << true << qint64(0) << 1;
    // The child's 100000-byte file size limit sits far below 20000 rows of about 100 bytes each,
    // so writing fails partway.
    QTest::newRow("file system full")
        << "full/frames.csv" << true << log << false << qint64(100000) << 1;
    // Writes to /dev/full fail with ENOSPC. An absolute path also means no folder is prepared.
    QTest::newRow("/dev/full") << "/dev/full" << false << log << false << qint64(0) << 1;
    // A plain file stands where the output's folder should be.
    QTest::newRow("folder below a file")
        << "file.txt/frames.csv" << false << log << false << qint64(0) << 1;
    // The output path itself is an existing folder.
    QTest::newRow("a folder") << "folder" << false << log << false << qint64(0) << 1;
    // The input is the fixtures folder, which cannot be read as a log: exit 2, and the existing
    // output must stay as it was.
    QTest::newRow("input cannot be read")
        << "unread/frames.csv" << true << QStringLiteral(FIXTURES) << false << qint64(0) << 2;
}

void TestCli::outputFile()
{
    QFETCH(QString, outPath);
    QFETCH(bool, existing);
    QFETCH(QString, inputPath);
    QFETCH(bool, lockedFolder);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(int, exitCode);

    const bool absolute = QDir::isAbsolutePath(outPath);
    const QString path = absolute ? outPath : dir_.filePath(outPath);
    const QString folder = QFileInfo(path).absolutePath();
    const QString input = QDir(dir_.path()).absoluteFilePath(inputPath);
    const QByteArray before = "frame,line,raw\n1,1,an earlier complete result\n";
    // file.txt is written as a plain file in the folder's place, and "folder" is made as a folder.
    // Other relative paths get their folder; an absolute path is left alone.
    if (outPath.startsWith(QLatin1String("file.txt/")))
        QVERIFY(WriteFile(folder, before));
    else if (outPath == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (!absolute)
        QVERIFY(QDir().mkpath(folder));
    if (existing) {
        QVERIFY(WriteFile(path, before));
        // Unusual permissions, so a successful run can be seen to keep them when it replaces the
        // file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::WriteOther));
    }
    // Snapshots taken before the run for the later permission and listing checks.
    const QFileDevice::Permissions permissionsBefore = QFile::permissions(path);
    const QStringList entriesBefore =
        QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    Invocation invocation{{QStringLiteral("-o"), path, input}, {}, {}, {}, false};
    if (lockedFolder) {
        // Root ignores the folder's permissions, and without setpriv there is no way to run as
        // another user, so the row cannot test anything.
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv: no way to lack a permission");
        // Read and search but no write, for owner and others: no new file can be made in the
        // folder.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        invocation.AsUnprivilegedUser = true;
    }
    if (fileSizeLimit > 0) {
        // Runs only in the child, so the test process keeps its own limits. Soft and hard limits
        // are equal.
        invocation.ChildSetup = [fileSizeLimit] {
            // Past the limit, a write fails with EFBIG as on a full disk, instead of a signal.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
    }
    const Run run = Decode(invocation);
    if (lockedFolder) {
        // Gives the folder write permission again so the temporary directory can be removed after
        // the run.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    }

    QCOMPARE(run.ExitCode, exitCode);
    // With -o, standard output stays empty whether the run succeeds or fails.
    QCOMPARE(run.Out, QByteArray());
    if (exitCode == 0) {
        QCOMPARE(run.Err, QByteArray());
        const QByteArray rows = ReadAll(path);
        // A full result: the header and 20000 rows, the last with frame and line both 20000.
        QVERIFY(rows.startsWith(Header));
        QCOMPARE(rows.count('\n'), BigLogFrames + 1);
        QVERIFY(rows.endsWith(Row(BigLogFrames, BigLogFrames, ExampleRaw, ExampleValues)));
        if (existing)
            QCOMPARE(QFile::permissions(path), permissionsBefore);
    } else {
        // Exit 2 names the input, any other failure the output. The message is one line in the
        // form "varnok-decode: path: reason".
        const QString who = exitCode == 2 ? input : path;
        QVERIFY2(run.Err.startsWith("varnok-decode: " + QFile::encodeName(who) + ": "),
                 run.Err.constData());
        QCOMPARE(run.Err.count('\n'), 1);
        // On failure the earlier result stays byte for byte.
        if (existing)
            QCOMPARE(ReadAll(path), before);
        if (absolute) // a device stays a device
            QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile());
    }
    // Only when the folder exists, which excludes file.txt and /dev/full.
    if (!absolute && QFileInfo(folder).isDir()) {
        // Nothing else in the folder: no temporary file left behind.
        QStringList expected = entriesBefore;
        // A successful run adds just the new output file. Every other row must leave the folder's
        // listing unchanged.
        if (exitCode == 0 && !existing)
            expected << QFileInfo(path).fileName();
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), expected);
    }
}

void TestCli::interruptedRunLeavesFileAsItWas_data()
{
    // SIGKILL cannot be caught, so for that row the earlier file must survive without any cleanup
    // by the decoder.
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("killed") << int(SIGKILL);
}

void TestCli::interruptedRunLeavesFileAsItWas()
{
    QFETCH(int, signal);
    // A folder per signal, so leftovers of one row cannot show up in another's listing.
    const QString folder = dir_.filePath(QStringLiteral("interrupted%1").arg(signal));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/frames.csv");
    const QByteArray before = "an earlier complete result\n";
    QVERIFY(WriteFile(path, before));

    QProcess process;
    // No input file is given, so the decoder reads standard input, which the test keeps open.
    process.start(QStringLiteral(VARNOK_DECODE), {QStringLiteral("-o"), path});
    QVERIFY(process.waitForStarted());
    // Enough frames for several blocks of rows; the input stays open, so the run is in the
    // middle of writing its output when the signal comes.
    process.write((ExampleLine + '\n').repeated(40000));
    QVERIFY(process.waitForBytesWritten(30000));
    // Wait until rows have reached the temporary file: the decoder's open file in the folder
    // other than the frames.csv it must not touch.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
    // Records whether the file being written has a name in the folder; it decides the final
    // listing check.
    bool namedTemporary = false;
    const auto writing = [&] {
        const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
        // Looks for an open file under the folder, other than frames.csv, that already holds
        // bytes.
        for (const QFileInfo &fd : QDir(fds).entryInfoList(all)) {
            const QString target = fd.symLinkTarget();
            // stat on the fd's path follows the link, so st_size is the size of the open file
            // itself.
            struct stat file;
            if (target.startsWith(folder + QLatin1Char('/')) && target != path &&
                ::stat(QFile::encodeName(fd.filePath()).constData(), &file) == 0 &&
                file.st_size > 0) {
                // The link target still starts with the folder when the file has no name, but
                // exists() then fails: such a temporary file cannot be left behind.
                namedTemporary = QFileInfo::exists(target);
                return true;
            }
        }
        return false;
    };
    // Polls until rows are being written, for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(writing(), 30000);
    // While rows are being written elsewhere, frames.csv still holds the earlier result.
    QCOMPARE(ReadAll(path), before);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(30000));
    // The run must end by the signal itself: QProcess reports CrashExit, not a normal exit, for
    // all three.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);

    QCOMPARE(ReadAll(path), before);
    // Where the file system has unnamed temporary files, nothing at all is left behind.
    if (!namedTemporary) {
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("frames.csv")});
    }
}

// Rows for the usual command-line behaviour: help and version text, output that cannot be written,
// and wrong arguments or files.
void TestCli::conventions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standardOutput"); // a file instead of a pipe
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArrayList>("outputHas");
    QTest::addColumn<QByteArray>("error"); // the start of standard error, all of it one line

    const QString full = QStringLiteral("/dev/full");
    // Pieces that must each appear somewhere in the help text, in any order.
    const QByteArrayList help{"Usage: varnok-decode [options] [FILE]\n",
                              "-o, --output <OUT>",
                              "--format <FORMAT>",
                              "--exact",
                              "--rejects",
                              "--version",
                              "\n  varnok-decode -o frames.csv beacon.txt\n",
                              "Exit status:\n",
                              "\n  1  the output could not be written",
                              "\n  2  the arguments are wrong, or FILE cannot be read",
                              "Report bugs at <https://www.example.org/varnok>"};
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QString() << 0
                               << QByteArrayList{"varnok-decode 0.1\n"} << QByteArray();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString() << 0 << help
                            << QByteArray();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QString() << 0 << help
                        << QByteArray();
    // /dev/full as standard output: printing fails, the error names "standard output", and the
    // exit code is 1, for help, version and rows alike.
    QTest::newRow("--help into a full output")
        << QStringList{QStringLiteral("--help")} << full << 1 << QByteArrayList()
        << QByteArray("varnok-decode: standard output: No space left on device\n");
    QTest::newRow("--version into a full output")
        << QStringList{QStringLiteral("--version")} << full << 1 << QByteArrayList()
        << QByteArray("varnok-decode: standard output: No space left on device\n");
    QTest::newRow("rows into a full output")
        << QStringList{Fixture("crlf.txt")} << full << 1 << QByteArrayList()
        << QByteArray("varnok-decode: standard output: No space left on device\n");
    // A FILE that cannot be read gives exit 2 and the operating system's reason after the path.
    QTest::newRow("missing file") << QStringList{QStringLiteral("/nonexistent/beacon.txt")}
                                  << QString() << 2 << QByteArrayList()
                                  << QByteArray("varnok-decode: /nonexistent/beacon.txt: No such "
                                                "file or directory\n");
    QTest::newRow("a folder") << QStringList{QStringLiteral(FIXTURES)} << QString() << 2
                              << QByteArrayList()
                              << QByteArray("varnok-decode: " FIXTURES ": Is a directory\n");
    QTest::newRow("below a plain file")
        << QStringList{Fixture("lf.txt") + QStringLiteral("/x")} << QString() << 2
        << QByteArrayList()
        << QByteArray("varnok-decode: " FIXTURES "/cli/lf.txt/x: Not a directory\n");
    // After "--", "--version" is a file name, so the run fails on a missing file instead of
    // printing the version.
    QTest::newRow("-- ends the options")
        << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << QString() << 2
        << QByteArrayList() << QByteArray("varnok-decode: --version: No such file or directory\n");
    // Only the start of the message is fixed. Anything else must follow on the same single line.
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--frames")} << QString() << 2 << QByteArrayList()
        << QByteArray("varnok-decode: Unknown option 'frames'");
    QTest::newRow("two files") << QStringList{Fixture("lf.txt"), Fixture("cr.txt")} << QString()
                               << 2 << QByteArrayList()
                               << QByteArray("varnok-decode: more than one FILE given");
    QTest::newRow("unknown format")
        << QStringList{QStringLiteral("--format"), QStringLiteral("xml")} << QString() << 2
        << QByteArrayList() << QByteArray("varnok-decode: unknown format 'xml'");
    // An explicitly empty name is refused with exit 2 before any file is touched.
    QTest::newRow("-o with an empty name")
        << QStringList{QStringLiteral("-o"), QString(), Fixture("lf.txt")} << QString() << 2
        << QByteArrayList() << QByteArray("varnok-decode: -o needs a file name");
    // -o as the last argument has no value.
    QTest::newRow("-o without a file")
        << QStringList{QStringLiteral("-o")} << QString() << 2 << QByteArrayList()
        << QByteArray("varnok-decode: Missing value after '-o'");
}

// Standard output must contain every listed piece, or be empty when none is listed. Standard error
// must start with the row's text and be exactly one line, or be empty.
void TestCli::conventions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardOutput);
    QFETCH(int, exitCode);
    QFETCH(QByteArrayList, outputHas);
    QFETCH(QByteArray, error);
    const Run run = Decode(Invocation{arguments, {}, standardOutput, {}, false});
    QCOMPARE(run.ExitCode, exitCode);
    for (const QByteArray &part : outputHas)
        QVERIFY2(run.Out.contains(part), part.constData());
    if (outputHas.isEmpty())
        QCOMPARE(run.Out, QByteArray());
    QVERIFY2(run.Err.startsWith(error), run.Err.constData());
    QCOMPARE(run.Err.count('\n'), error.isEmpty() ? 0 : 1);
}

// Runs the decoder with a pseudo-terminal as standard input. Then the decoder must tell the user
// how to end the input, on standard error, and still decode what is typed.
void TestCli::saysWhenReadingATerminal()
{
    // posix_openpt, grantpt and unlockpt must all succeed before the slave side named by ptsname
    // can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    QProcess process;
    // QProcess opens the slave side by path as the child's standard input.
    process.setStandardInputFile(QString::fromLocal8Bit(::ptsname(master)));
    process.start(QStringLiteral(VARNOK_DECODE), QStringList());
    QVERIFY(process.waitForStarted());
    // A frame typed at the terminal, then Ctrl-D at the start of a line ends the input.
    const QByteArray typed = ExampleLine + "\n\x04";
    // The terminal turns Ctrl-D at the start of a line into end of input for the reading program.
    QCOMPARE(::write(master, typed.constData(), typed.size()), ssize_t(typed.size()));
    // The master is closed before checking the result, so a failed wait does not leave it open.
    const bool finished = process.waitForFinished(30000);
    ::close(master);
    QVERIFY(finished);
    QCOMPARE(process.exitCode(), 0);
    // The notice must be exactly this one line.
    QCOMPARE(process.readAllStandardError(),
             QByteArray("varnok-decode: reading the log from standard input; end it with "
                        "Ctrl-D\n"));
    QCOMPARE(process.readAllStandardOutput(), Header + Row(1, 1, ExampleRaw, ExampleValues));
}

void TestCli::keepsEveryFrame()
{
    // No limit of 100 here, and read boundaries fall inside lines.
    const Run run = Decode({}, (ExampleLine + '\n').repeated(30000));
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> rows = run.Out.split('\n');
    // A count of 30002 means every frame came through.
    QCOMPARE(rows.size(), 30000 + 2); // header, rows, and the empty piece after the last LF
    // Index 0 is the header, so index 30000 is the last row, whose frame and line must both be
    // 30000.
    QCOMPARE(rows[30000] + '\n', Row(30000, 30000, ExampleRaw, ExampleValues));
}

// The rows stay as they are; standard error names each line meant as a frame that is not one,
// and each frame with a field that is not two hex digits, as an editor can jump to it.
void TestCli::listsRejects()
{
    const QByteArray log = "de QK2TPW = 73\r\n"                         // noise: nothing said
                           "M3 10 20 30 4 M5 50 60 70 80\r\n"           // one character lost
                           + ExampleLine + "\r\n"                       // a frame: nothing said
                           + "M3 10 20 5O 40 M5 50 60 70 80 QK2TPW\r\n" // a frame with O for 0
                           + "M5 10 20 30 40 M3 50 60 70 80\r\n";       // marks swapped
    const QString path = dir_.filePath(QStringLiteral("rejects.txt"));
    QVERIFY(WriteFile(path, log));

    // Rejects never change the exit code.
    const Run run = Decode({QStringLiteral("--rejects"), path});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, Header + Row(1, 3, ExampleRaw, ExampleValues) +
                          Row(2, 4, "M310205O40M550607080",
                              "0,0,16,2.5088,0.196,1900.8,0,0,0,1.568,1.8816,2.1952,5.0176,0,0,"
                              "0,0"));
    const QByteArray where = path.toUtf8();
    // Each message is path:line:, the reason, then the line as read without its CR, in double
    // quotes. There is one per rejected line, in line order, and the noise line is not named.
    QCOMPARE(run.Err, where +
                          ":2: 19 characters after removing blanks and the call sign: 1 "
                          "missing: \"M3 10 20 30 4 M5 50 60 70 80\"\n" +
                          where +
                          ":4: field 3 is 5O: O is not a hex digit (read as 5): \"M3 10 "
                          "20 5O 40 M5 50 60 70 80 QK2TPW\"\n" +
                          where +
                          ":5: starts with M5 instead of M3: \"M5 10 20 30 40 M3 50 60 "
                          "70 80\"\n");

    // From standard input the place is named as grep names it; without the option, nothing.
    QVERIFY(Decode({QStringLiteral("--rejects")}, log)
                .Err.startsWith("(standard input):2: 19 characters"));
    // Without --rejects, standard error stays empty for the same log.
    QCOMPARE(Decode({path}).Err, QByteArray());
}

// Builds a main without a GUI, which is all these process-driving tests need.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
