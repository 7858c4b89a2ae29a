// SPDX-License-Identifier: GPL-3.0-or-later
// The batch decoder inside: bytes to text wherever the reads are cut, and rows that read back as
// the frames the window's decoder finds.
#include "cli/batchdecoder.h"
#include "telemetry/formats.h"
#include "telemetry/verdict.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <tuple>

using Cli::NumberForm;

// Lets NumberForm be a column type of the data tables below, so that QTest::addColumn and QFETCH
// can carry it.
Q_DECLARE_METATYPE(NumberForm)

namespace {

// Joins the text of each piece in order, then what Finish returns, so that bytes still held when
// the input ends are part of the result; the rows below expect a sequence cut short at the end as
// one U+FFFD.
QString Decode(const QList<QByteArray> &pieces)
{
    Cli::TextDecoder decoder;
    QString text;
    for (const QByteArray &piece : pieces)
        text += decoder.Feed(piece);
    text += decoder.Finish();
    return text;
}

// RFC 4180 records, LF-terminated.
QList<QList<QByteArray>> ParseCsv(const QByteArray &csv)
{
    QList<QList<QByteArray>> records;
    QList<QByteArray> record;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote and a single quote ends the
            // quoting, so the field "b""c" reads as b"c.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                field += csv[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
        } else if (c == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // A record is returned only when its LF is seen: bytes after the last LF are left out, and a
    // CR before an LF stays in the last field.
    return records;
}

// Counts the digits of the mantissa, the part before any 'e', without point, sign and leading
// zeros; trailing zeros count. For example -0.00125e-3 gives -0.00125, then 000125, then 125:
// three digits.
int SignificantDigits(const QByteArray &number)
{
    QByteArray digits = number.left(number.indexOf('e') < 0 ? number.size() : number.indexOf('e'));
    digits.replace('.', "").replace('-', "");
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    return static_cast<int>(digits.size());
}

// One frame as the window's scanner reports it: Raw is the cleaned line, Line the scanner's line
// number, Values the channels decoded from it.
struct Frame
{
    QString Raw;
    qint64 Line = 0;
    std::array<double, Telemetry::ChannelCount> Values{};
};

// What the decoder of the window finds in the text, with the line of each frame.
QList<Frame> FramesOf(const QString &text)
{
    QList<Frame> frames;
    Telemetry::FrameScanner scanner;
    const auto collect = [&](QStringView cleaned) {
        // LineNumber is read at the moment the scanner reports the frame, so each frame carries
        // the line it was found on.
        Frame frame{cleaned.toString(), scanner.LineNumber(), {}};
        Telemetry::DecodeValues(cleaned, frame.Values);
        frames << frame;
        return true;
    };
    // Finish runs only when Feed returned true. The whole text goes in at once, unlike the batch
    // decoder's reads it is compared with.
    if (scanner.Feed(text, collect))
        scanner.Finish(collect);
    return frames;
}

// A beacon log as operators keep them: frames written in many ways, copying errors, noise,
// blank lines and every kind of line end.
QByteArray RandomLog(QRandomGenerator &random, int lines)
{
    const QString hexDigits = QStringLiteral("0123456789ABCDEFabcdef");
    const QString oddCharacters = QStringLiteral("Zz&xX\",\t\u00E9\u00DF\u20AC\U0001F600");
    const QStringList lineEnds{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                               QStringLiteral("\u2028")};
    // Picks one UTF-16 unit of the set; a pick that lands on the emoji's high surrogate yields the
    // whole emoji instead.
    const auto pick = [&random](const QString &from) {
        QString c = from.mid(random.bounded(from.size()), 1);
        if (c.at(0).isHighSurrogate())
            c = QStringLiteral("\U0001F600");
        return c;
    };
    QString log;
    for (int n = 0; n < lines; ++n) {
        // Kinds 0 to 5, six in ten, write a frame attempt, 6 to 8 a noise line with the call sign,
        // and 9 leaves the line blank; every kind then gets a random line end.
        const int kind = random.bounded(10);
        if (kind < 6) {
            // M3, four two-character fields, M5 in either case, four more; each character is a hex
            // digit of either case 19 times in 20, else an odd character, and a blank may follow
            // each field.
            QString frame = QStringLiteral("M3");
            for (int field = 0; field < 8; ++field) {
                if (field == 4)
                    frame += random.bounded(2) ? QStringLiteral("M5") : QStringLiteral("m5");
                for (int digit = 0; digit < 2; ++digit)
                    frame += random.bounded(20) ? pick(hexDigits) : pick(oddCharacters);
                if (random.bounded(2))
                    frame += QLatin1Char(' ');
            }
            // One attempt in three gets the call sign in lower case with a blank inside, at a
            // random place; upper-casing and taking out blanks turn it back into QK2TPW.
            if (random.bounded(3) == 0)
                frame.insert(random.bounded(frame.size() + 1), QStringLiteral("qk2 TPW"));
            // A removal happens one time in eight; only when none happens is an insertion tried,
            // also one time in eight.
            if (random.bounded(8) == 0) // a character lost or one too many
                frame.remove(random.bounded(frame.size()), 1);
            else if (random.bounded(8) == 0)
                frame.insert(random.bounded(frame.size() + 1), pick(hexDigits));
            log += frame;
        } else if (kind < 9) {
            log += QStringLiteral("de QK2TPW noise ") + pick(oddCharacters);
        }
        log += lineEnds[random.bounded(lineEnds.size())];
    }
    return log.toUtf8();
}

} // namespace

class TestBatchDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textDecoding_data();
    void textDecoding();
    void rowsReadBack_data();
    void rowsReadBack();
    void rejectsAreTheLinesJudged_data();
    void rejectsAreTheLinesJudged();
};

void TestBatchDecoder::initTestCase()
{
    // The rows have "." whatever the user's locale; German writes a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestBatchDecoder::textDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // r is U+FFFD, the character each stretch of bad bytes becomes.
    const QString r(QChar(0xFFFD));
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("AB\r\nC") << QStringLiteral("AB\r\nC");
    QTest::newRow("two, three and four bytes")
        << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << QStringLiteral("é€😀");
    QTest::newRow("highest code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << QStringLiteral("\U0010FFFF");
    QTest::newRow("cut short at the end") << QByteArray("A\xE2\x82") << "A" + r;
    // E2 82 begins a three-byte sequence that the LF cuts short: the two bytes give one U+FFFD,
    // and the LF and B are kept.
    QTest::newRow("cut short before a line end") << QByteArray("A\xE2\x82\nB") << "A" + r + "\nB";
    QTest::newRow("cut short before ASCII") << QByteArray("\xF0\x9F\x98X") << r + "X";
    QTest::newRow("cut short before a sequence")
        << QByteArray("\xE2\x82\xE2\x82\xAC") << r + QStringLiteral("€");
    // Bytes that can start no sequence each become one U+FFFD: six bytes, six replacements.
    QTest::newRow("bytes that start nothing")
        << QByteArray("\x80\xBF\xC0\xC1\xF5\xFF") << r.repeated(6);
    // E0 80 would be an overlong form, ED A0 a surrogate and F4 90 a code point above U+10FFFF, so
    // no prefix is valid and every byte is replaced alone: three, three and four replacements.
    QTest::newRow("overlong form") << QByteArray("\xE0\x80\xAF") << r.repeated(3);
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << r.repeated(3);
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << r.repeated(4);
    QTest::newRow("one invalid byte alone") << QByteArray("\xFF") << r;
    // A UTF-8 byte-order mark is dropped only at the very start; later, EF BB BF is the character
    // U+FEFF.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "A")
                                           << QStringLiteral("A");
    QTest::newRow("later byte-order mark is a character")
        << QByteArray("A\xEF\xBB\xBF") << QStringLiteral("A\uFEFF");
    // The length is given because the bytes hold NUL bytes, where a QByteArray built without one
    // would stop. FF FE selects little endian, FE FF big endian, and the mark itself gives no
    // character.
    QTest::newRow("UTF-16 little endian") << QByteArray("\xFF\xFE"
                                                        "A\0\xAC\x20\r\0\n\0",
                                                        10)
                                          << QStringLiteral("A€\r\n");
    QTest::newRow("UTF-16 big endian")
        << QByteArray("\xFE\xFF\0A\x20\xAC\0\r\0\n", 10) << QStringLiteral("A€\r\n");
    QTest::newRow("UTF-16 surrogate pair")
        << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QStringLiteral("😀");
    QTest::newRow("UTF-16 unpaired high surrogate") << QByteArray("\xFF\xFE\x3D\xD8"
                                                                  "A\0",
                                                                  6)
                                                    << r + "A";
    QTest::newRow("UTF-16 high surrogate at the end") << QByteArray("\xFF\xFE\x3D\xD8") << r;
    QTest::newRow("UTF-16 lone low surrogate") << QByteArray("\xFF\xFE\x00\xDE"
                                                             "A\0",
                                                             6)
                                               << r + "A";
    QTest::newRow("UTF-16 odd byte at the end") << QByteArray("\xFF\xFE"
                                                              "A\0B",
                                                              5)
                                                << "A" + r;
    // A high surrogate with nothing after it and a trailing odd byte each give one U+FFFD.
    QTest::newRow("UTF-16 high surrogate and odd byte at the end") << QByteArray("\xFF\xFE\x3D\xD8"
                                                                                 "B",
                                                                                 5)
                                                                   << r + r;
    QTest::newRow("UTF-16 byte-order mark only") << QByteArray("\xFF\xFE") << QString();
}

void TestBatchDecoder::textDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Decode({bytes}), text);
    // Every cut into two pieces, empty first and last pieces included, then one byte per piece:
    // the text must not depend on where reads end, even inside a byte-order mark or a surrogate
    // pair.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        QCOMPARE(Decode({bytes.first(cut), bytes.sliced(cut)}), text);
    QList<QByteArray> single;
    for (const char byte : bytes)
        single << QByteArray(1, byte);
    QCOMPARE(Decode(single), text);
}

void TestBatchDecoder::rowsReadBack_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<NumberForm>("numbers");

    // Every value of every channel, in a frame that holds one field value in all eight places.
    QByteArray everyField;
    // One line per value 0 to 255 in lower-case hex padded to two digits: f = 10 gives
    // M30a0a0a0aM50a0a0a0a and CR LF.
    for (int f = 0; f < 256; ++f) {
        const QByteArray hex = QByteArray::number(f, 16).rightJustified(2, '0');
        everyField += "M3" + hex.repeated(4) + "M5" + hex.repeated(4) + "\r\n";
    }
    QTest::newRow("every field value") << everyField << NumberForm::Readable;
    QTest::newRow("every field value, exact") << everyField << NumberForm::Exact;
    // Eight seeded logs, each checked in both number forms from the same bytes.
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        QRandomGenerator random(seed);
        const QByteArray log = RandomLog(random, 2000);
        QTest::addRow("random log %u", seed) << log << NumberForm::Readable;
        QTest::addRow("random log %u, exact", seed) << log << NumberForm::Exact;
    }
}

void TestBatchDecoder::rowsReadBack()
{
    QFETCH(QByteArray, log);
    QFETCH(NumberForm, numbers);

    QByteArray csv;
    // The sink appends every block of rows to csv and returns true.
    Cli::BatchDecoder decoder({Cli::OutputFormat::Csv, numbers, {}}, [&csv](QByteArrayView rows) {
        csv += rows;
        return true;
    });
    // In pieces of random size, as reads from a pipe come.
    QRandomGenerator random(static_cast<quint32>(log.size()));
    for (qsizetype from = 0; from < log.size();) {
        const qsizetype size = random.bounded(1, 5000);
        QVERIFY(decoder.Feed(QByteArrayView(log).sliced(from, qMin(size, log.size() - from))));
        from += size;
    }
    QVERIFY(decoder.Finish());

    // The reference: the window's scanner on the whole decoded text at once.
    const QList<Frame> frames = FramesOf(QString::fromUtf8(log));
    QVERIFY(!frames.isEmpty());
    const QList<QList<QByteArray>> records = ParseCsv(csv);
    // One header record, then one record per frame, in the scanner's order.
    QCOMPARE(records.size(), frames.size() + 1);
    QCOMPARE(records[0].size(), 3 + Telemetry::ChannelCount);
    QCOMPARE(decoder.Frames(), frames.size());
    const QLocale c = QLocale::c();
    for (qsizetype n = 0; n < frames.size(); ++n) {
        const QList<QByteArray> &record = records[n + 1];
        const Frame &frame = frames[n];
        QCOMPARE(record.size(), 3 + Telemetry::ChannelCount);
        // Columns: a count from 1, the scanner's line number, the cleaned frame, then one value
        // per channel.
        QCOMPARE(record[0].toLongLong(), n + 1);
        QCOMPARE(record[1].toLongLong(), frame.Line);
        QCOMPARE(QString::fromUtf8(record[2]), frame.Raw);
        for (std::size_t channel = 0; channel < frame.Values.size(); ++channel) {
            const QByteArray &text = record[3 + static_cast<qsizetype>(channel)];
            bool ok = false;
            const double value = text.toDouble(&ok);
            QVERIFY2(ok, text.constData());
            const double decoded = frame.Values[channel];
            // Exact numbers must parse back to the very double that was decoded.
            if (numbers == NumberForm::Exact) {
                QCOMPARE(value, decoded);
                continue;
            }
            // Readable numbers may be rounded, but not so far that the channel's display format,
            // in the C locale, shows anything else.
            const Telemetry::DisplayFormat format = Telemetry::Channels[channel].Format;
            QCOMPARE(Telemetry::FormatValue(value, format, c),
                     Telemetry::FormatValue(decoded, format, c));
            // Readable: no trailing zero after the point, at most 15 significant digits.
            QVERIFY2(!text.contains('.') || !text.endsWith('0'), text.constData());
            QVERIFY2(SignificantDigits(text) <= 15, text.constData());
        }
    }
}

void TestBatchDecoder::rejectsAreTheLinesJudged_data()
{
    QTest::addColumn<QByteArray>("log");
    // Four seeded logs of 3000 lines each.
    for (const quint32 seed : {11u, 12u, 13u, 14u}) {
        QRandomGenerator random(seed);
        QTest::addRow("random log %u", seed) << RandomLog(random, 3000);
    }
}

// Every near miss and suspicious field, with the line number of the decoder's `line` column,
// whatever the size of the pieces: a CR LF cut between two pieces is still one line end.
void TestBatchDecoder::rejectsAreTheLinesJudged()
{
    QFETCH(QByteArray, log);

    using Reject = std::tuple<std::int64_t, QString, QString>;
    QList<Reject> expected;
    std::int64_t lineNumber = 0;
    // The expected rejects: the decoded text cut as the decoder cuts it, lines counted from 1 with
    // CR LF as one end, each line judged alone; a near miss gives one reject with its reason, a
    // frame one per field warning, each with the line as written.
    Telemetry::ForEachLine(QString::fromUtf8(log), [&](qsizetype, QStringView line) {
        ++lineNumber;
        const Telemetry::Verdict verdict = Telemetry::JudgeLine(line);
        if (verdict.Kind == Telemetry::LineKind::NearMiss)
            expected.append({lineNumber, verdict.Reason, line.toString()});
        for (const Telemetry::FieldWarning &warning : verdict.Warnings)
            expected.append({lineNumber, warning.Reason, line.toString()});
    });
    // More than ten rejects in all; the check below asks for at least one field warning, whose
    // reasons begin with field.
    QVERIFY(expected.size() > 10); // the log has both kinds
    QVERIFY(std::any_of(expected.cbegin(), expected.cend(), [](const Reject &reject) {
        return std::get<1>(reject).startsWith(QLatin1String("field"));
    }));

    QList<Reject> found;
    Cli::BatchOptions options;
    options.OnReject = [&found](std::int64_t line, QStringView reason, QStringView text) {
        found.append({line, reason.toString(), text.toString()});
    };
    // Rows are thrown away: only the rejects reported through OnReject are compared.
    Cli::BatchDecoder decoder(options, [](QByteArrayView) { return true; });
    QRandomGenerator random(static_cast<quint32>(log.size()));
    for (qsizetype from = 0; from < log.size();) {
        const qsizetype size = random.bounded(1, 40); // small: many line ends fall on a cut
        QVERIFY(decoder.Feed(QByteArrayView(log).sliced(from, qMin(size, log.size() - from))));
        from += size;
    }
    QVERIFY(decoder.Finish());
    // Same line numbers, reasons and texts, in the same order.
    QCOMPARE(found, expected);
}

// No window is opened, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestBatchDecoder)
#include "tst_batchdecoder.moc"
