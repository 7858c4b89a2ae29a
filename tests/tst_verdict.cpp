// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"
#include "telemetry/verdict.h"
#include "tests/support/scannedframes.h"

#include <QTest>
#include <random>

using Telemetry::LineKind;
using Telemetry::Verdict;

// Registering the enum as a metatype lets it serve as a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(Telemetry::LineKind)

namespace {

// The cleaned line as the decoder is meant to see it, written independently of its cleaner.
QString Cleaned(const QString &line)
{
    // Upper case by code point: QString::toUpper() would make a lone surrogate U+FFFD.
    QString text;
    // Upper-cases the line one code point at a time. A surrogate pair is upper-cased as a two-unit
    // string, and a lone surrogate is copied as it stands, so it survives into the comparison with
    // the decoder.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            // The i++ in the call and the loop's ++i together step over both halves of the pair.
            text += QStringView(line).sliced(i++, 2).toString().toUpper();
            continue;
        }
        text += line[i].isSurrogate() ? line[i] : line[i].toUpper();
    }
    // Blanks go before the call sign, so "QK2 TPW" closes up and is removed too. Upper-casing
    // comes first, so "qk2tpw" matches as well. A tab is kept and counts as a character.
    text.remove(u' ');
    text.remove(QChar(0x00A0));
    // Removal makes one left-to-right pass over the line. "QKQK2TPW2TPW" loses its inner call sign
    // and keeps the "QK2TPW" that closes up behind it, as the near-miss row "call sign closing up"
    // expects.
    return text.remove(QStringLiteral("QK2TPW"));
}

// Kinds are compared by name so that a failing QCOMPARE prints a word rather than an enum value.
QString KindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Frame:
        return QStringLiteral("frame");
    case LineKind::NearMiss:
        return QStringLiteral("near miss");
    case LineKind::Noise:
        return QStringLiteral("noise");
    }
    // Reached only for a value outside the three named kinds; such a kind prints as an empty name.
    return QString();
}

// Lines as operators and decoder programs paste them: frames in their usual forms, the same
// spoilt by copying errors, and noise; drawn from characters the cleaner treats specially.
class LineGenerator
{
public:
    // A fixed seed makes each data row generate the same text on every run, because std::mt19937's
    // output sequence is fixed by the C++ standard.
    explicit LineGenerator(std::uint32_t seed) : random_(seed) {}

    QString Line()
    {
        // About a quarter of the lines are unspoilt frames, roughly 375 of the 1500 per text,
        // which the frames > 300 check relies on. Half are spoilt once or twice, and a quarter are
        // noise.
        switch (Below(4)) {
        case 0:
            return FrameLine();
        case 1:
            return Spoil(FrameLine());
        case 2:
            return Spoil(Spoil(FrameLine()));
        default:
            return Noise();
        }
    }

    QString LineEnd()
    {
        static const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\n"),
                                       QStringLiteral("\r"), QStringLiteral("\u2028"),
                                       QStringLiteral("\u2029")};
        // These are the five line ends that the decoder's line cutting splits on, including U+2028
        // and U+2029.
        return ends[Below(5)];
    }

private:
    // Returns a value from 0 to n - 1; n must be positive, or the modulo divides by zero.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    // Picks one UTF-16 unit, so the sets must be non-empty and hold no surrogate pairs.
    QChar From(const QString &set) { return set[Below(static_cast<int>(set.size()))]; }

    QString FrameLine()
    {
        static const QString hex = QStringLiteral("0123456789ABCDEFabcdef");
        // A call sign opens about one frame line in three.
        QString line = Below(3) == 0 ? QStringLiteral("QK2TPW ") : QString();
        for (int field = 0; field < 8; ++field) {
            // "M3 " precedes field 0, and a lower-case "m5 " precedes field 4. Once blanks and
            // call signs are removed, every frame line cleans to 20 characters: two marks and
            // sixteen hex digits.
            if (field == 0 || field == 4)
                line += field == 0 ? QStringLiteral("M3 ") : QStringLiteral("m5 ");
            line += From(hex);
            // One field in six gets a blank between its digits, which the underline must still
            // cover.
            if (Below(6) == 0)
                line += u' ';
            line += From(hex);
            line += Below(4) == 0 ? QString() : QStringLiteral(" ");
        }
        // Half the frame lines end with a call sign, written either closed up or split and
        // lower-case.
        if (Below(2) == 0)
            line += Below(2) == 0 ? QStringLiteral("QK2TPW") : QStringLiteral("qk2 tpw");
        return line;
    }

    QString Spoil(QString line)
    {
        // Characters a copying operator or a decoder program gets wrong, and ones that the
        // cleaner treats in a way of its own: tab, no-break space, dotless i (upper case I),
        // long s (upper case S), a letter outside the basic plane, a lone surrogate.
        static const QStringList wrong = {"E",
                                          "T",
                                          "O",
                                          "S",
                                          "H",
                                          "V",
                                          "I",
                                          "M",
                                          "N",
                                          "A",
                                          "5",
                                          "3",
                                          "\t",
                                          "%",
                                          QStringLiteral("\u00A0"),
                                          QStringLiteral("\u0131"),
                                          QStringLiteral("\u017F"),
                                          QStringLiteral("\U0001D41A"),
                                          QString(QChar(0xD800))};
        // Without this guard an empty line would reach Below(0) and divide by zero.
        if (line.isEmpty())
            return line;
        // The edit position is a UTF-16 index, so a deletion, insertion or replacement can split
        // an existing surrogate pair. Inserting the lone surrogate from the list leaves an
        // unpaired half too.
        const int at = Below(static_cast<int>(line.size()));
        const QString &sign = wrong[Below(static_cast<int>(wrong.size()))];
        // One edit, chosen evenly from three: delete the character at that position, insert the
        // sign before it, or replace it with the sign.
        switch (Below(3)) {
        case 0:
            return line.remove(at, 1);
        case 1:
            return line.insert(at, sign);
        default:
            return line.replace(at, 1, sign);
        }
    }

    QString Noise()
    {
        static const QString signs =
            QStringLiteral("ETIANMSURWDKGOHVFLPJBXCYZQ0123456789/? M3M5QK2TPW\t");
        QString line;
        // Between 0 and 39 characters, so noise can be empty or about as long as a frame.
        const int length = Below(40);
        for (int i = 0; i < length; ++i)
            line += From(signs);
        return line;
    }

    std::mt19937 random_;
};

} // namespace

class TestVerdict : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls each _data function before the test of the same name and runs that test once per
    // row it adds.
    void copyingErrors_data();
    void copyingErrors();
    void agreesWithDecoder_data();
    void agreesWithDecoder();
    void linesCutAsTheDecoderCuts_data();
    void linesCutAsTheDecoderCuts();
};

void TestVerdict::copyingErrors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("underlined"); // each warned field as it was written

    // These helpers add rows with no field warnings: only lines judged a frame can carry warnings.
    const auto frame = [](const char *name, const QString &line) {
        QTest::newRow(name) << line << LineKind::Frame << QString() << QStringList()
                            << QStringList();
    };
    const auto nearMiss = [](const char *name, const QString &line, const QString &reason) {
        QTest::newRow(name) << line << LineKind::NearMiss << reason << QStringList()
                            << QStringList();
    };
    const auto noise = [](const char *name, const QString &line) {
        QTest::newRow(name) << line << LineKind::Noise << QString() << QStringList()
                            << QStringList();
    };

    // Unspoilt frames clean to exactly 20 characters, and every near-miss reason below counts
    // against that number.
    frame("as sent", "M3 10 20 30 40 M5 50 60 70 80 QK2TPW");
    // 26 characters with the call sign: a frame only because the call sign goes.
    frame("call sign first", "QK2TPW M3 A0 B1 C2 D3 M5 E4 F5 06 17");
    frame("call sign on both sides, one with a blank inside",
          "QK2 TPW m3 a0 b1 c2 d3 m5 e4 f5 06 17 qk2tpw");
    // Only the text up to the first line end is judged; the "x" after U+2028 must not count.
    frame("stops at the first line end", QStringLiteral("M310203040M550607080\u2028x"));

    // The warning names the field by its 1-based number. Its Start and End must cover the field in
    // the written line.
    QTest::newRow("letter O for digit 0")
        << "M3 12 34 5O 56 M5 78 9A BC DE QK2TPW" << LineKind::Frame << QString()
        << QStringList{QStringLiteral("field 3 is 5O: O is not a hex digit (read as 5)")}
        << QStringList{QStringLiteral("5O")};
    // The underline spans the field as written, including the blank between its digits, so it
    // reads "5 o" rather than the cleaned "5O".
    QTest::newRow("letter o for digit 0, a blank inside the field")
        << "m3 12 34 5 o 56 m5 78 9a bc de" << LineKind::Frame << QString()
        << QStringList{QStringLiteral("field 3 is 5O: O is not a hex digit (read as 5)")}
        << QStringList{QStringLiteral("5 o")};
    // 5 (.....) heard as S (...) at the last field.
    QTest::newRow("two fields miscopied")
        << "M3 1O 20 30 40 M5 50 60 70 S0 QK2TPW" << LineKind::Frame << QString()
        << QStringList{QStringLiteral("field 1 is 1O: O is not a hex digit (read as 1)"),
                       QStringLiteral("field 8 is S0: S is not a hex digit (read as 0)")}
        << QStringList{QStringLiteral("1O"), QStringLiteral("S0")};

    nearMiss("one digit missed", "M3 10 20 30 4 M5 50 60 70 80 QK2TPW",
             "19 characters after removing blanks and the call sign: 1 missing");
    nearMiss("two fields lost in fading", "M3 10 20 M5 50 60 70 80 QK2TPW",
             "16 characters after removing blanks and the call sign: 4 missing");
    nearMiss("a spurious E in a field", "M3 10 20 3E0 40 M5 50 60 70 80 QK2TPW",
             "21 characters after removing blanks and the call sign: 1 too many");
    nearMiss("a word before the call sign", "M3 10 20 30 40 M5 50 60 70 80 DE QK2TPW",
             "22 characters after removing blanks and the call sign: 2 too many");
    nearMiss("a tab after the frame", "M3 10 20 30 40 M5 50 60 70 80\t",
             "21 characters after removing blanks and the call sign: 1 too many; a tab counts "
             "as a character");
    // An ideographic space from an input method is not a blank either.
    nearMiss("ideographic space", QStringLiteral("M3 10 20 30 40\u3000M5 50 60 70 80"),
             "21 characters after removing blanks and the call sign: 1 too many; the space U+3000 "
             "counts as a character");
    // A digit missed before M5 and an E from a noise crash after it: 20 characters all the same.
    nearMiss("digit missed and spurious E", "M3 10 20 30 4 M5 50 6E0 70 80 QK2TPW",
             "M5 expected at characters 11–12, found at 10–11");
    // 3 (...--) heard as 5 (.....), or as V (...-).
    nearMiss("3 heard as 5", "M5 10 20 30 40 M5 50 60 70 80 QK2TPW",
             "starts with M5 instead of M3");
    nearMiss("3 heard as V", "MV 10 20 30 40 M5 50 60 70 80 QK2TPW",
             "starts with MV instead of M3");
    // 5 (.....) heard as H (....).
    nearMiss("5 heard as H", "M3 10 20 30 40 MH 50 60 70 80 QK2TPW",
             "M5 expected at characters 11–12, which are MH");
    // W (.--) heard as A (.-); T missed: the call sign stays and the line is too long.
    nearMiss("call sign with W heard as A", "M3 10 20 30 40 M5 50 60 70 80 QK2TPA",
             "26 characters after removing blanks and the call sign: 6 too many; QK2TPA is not "
             "the call sign QK2TPW");
    nearMiss("call sign with a letter missed", "M3 10 20 30 40 M5 50 60 70 80 QK2PW",
             "25 characters after removing blanks and the call sign: 5 too many; QK2PW is not "
             "the call sign QK2TPW");
    nearMiss("both call signs miscopied", "QK2 TPE M3 10 20 30 40 M5 50 60 70 80 qk2tpv",
             "32 characters after removing blanks and the call sign: 12 too many; QK2TPE and "
             "QK2TPV are not the call sign QK2TPW");
    nearMiss("time stamp of a decoder program", "2024-06-11 12:34 M3 10 20 30 40 M5 50 60 70 80",
             "35 characters after removing blanks and the call sign: 15 too many; 2024-06-11 "
             "12:34 stands before the frame");
    nearMiss("two frames, line break lost",
             "M3 10 20 30 40 M5 50 60 70 80 M3 11 21 31 41 M5 51 61 71 81",
             "40 characters after removing blanks and the call sign: 20 too many; M3 11 21 31 41 "
             "M5 51 61 71 81 stands after the frame");
    // Removal is one pass: the call sign that closes up behind a removed one stays.
    nearMiss("call sign closing up", "M3 10 20 30 40 M5 50 60 70 80 QKQK2TPW2TPW",
             "26 characters after removing blanks and the call sign: 6 too many; QKQK2TPW2TPW "
             "stands after the frame");

    // Noise carries no reason and no warnings; only a near miss explains itself.
    noise("empty", "");
    noise("call", "VVV VVV DE QK2TPW");
    noise("calling", "CQ CQ CQ DE QK2TPW QK2TPW K");
    noise("cut short by fading", "M3 10 20 30");
    noise("cut short, call sign miscopied", "M3 10 20 30 QK2TPE");
    // Each of these contains a mark and has about the length of a frame, but is not one.
    noise("chat that names a mark", "TNX FER QSO ES M5 GUD DX");
    noise("report and locator", "RST 5M5 QTH IM58 OP JOE");
    noise("garbled copy", "EM3 TNAI KGOHV 5WR DSU");
    noise("a frame's halves too far apart", "M3 10 20 30 40 TNX FER QSO M5 50 60 70 80");
}

void TestVerdict::copyingErrors()
{
    QFETCH(QString, line);
    QFETCH(LineKind, kind);
    QFETCH(QString, reason);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, underlined);

    const Verdict verdict = Telemetry::JudgeLine(line);
    QCOMPARE(KindName(verdict.Kind), KindName(kind));
    QCOMPARE(verdict.Reason, reason);
    QStringList gotWarnings, gotUnderlined;
    for (const Telemetry::FieldWarning &warning : verdict.Warnings) {
        gotWarnings << warning.Reason;
        // Start and End index the original line, not the cleaned one, and End is exclusive.
        gotUnderlined << line.mid(warning.Start, warning.End - warning.Start);
    }
    QCOMPARE(gotWarnings, warnings);
    QCOMPARE(gotUnderlined, underlined);
}

void TestVerdict::agreesWithDecoder_data()
{
    QTest::addColumn<std::uint32_t>("seed");
    // Twelve rows, each generating and checking a different text of 1500 lines.
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestVerdict::agreesWithDecoder()
{
    QFETCH(std::uint32_t, seed);
    LineGenerator generator(seed);
    QStringList lines;
    QString text;
    for (int i = 0; i < 1500; ++i) {
        lines << generator.Line();
        text += lines.last();
        // No line end follows the last line; otherwise the decoder would see a trailing empty
        // line, as the "ends with a line end" row shows.
        if (i + 1 < 1500)
            text += generator.LineEnd();
    }

    // What the decoder accepts from the whole text, every frame and the window's first 100.
    const QStringList accepted = TestSupport::ScannedFrames(text);
    Telemetry::FrameStore store;
    // Returns how many frames went into the store, which holds at most FrameStore::SlotCount of
    // them.
    const int stored = Telemetry::DecodeFrames(text, store);

    // Frames are counted in line order, so the n-th line judged a frame must match the decoder's
    // n-th accepted frame.
    int frames = 0;
    for (const QString &line : lines) {
        const Verdict verdict = Telemetry::JudgeLine(line);
        // A line not judged a frame has no warnings, and its reason is empty exactly when it is
        // noise.
        if (verdict.Kind != LineKind::Frame) {
            QVERIFY2(verdict.Warnings.isEmpty(), qPrintable(line));
            QCOMPARE(verdict.Reason.isEmpty(), verdict.Kind == LineKind::Noise);
            continue;
        }
        ++frames;
        // Checked first so that the indexing below stays in range; this also catches the judge
        // finding more frames than the decoder.
        QVERIFY2(frames <= accepted.size(), qPrintable(line));
        QCOMPARE(accepted[frames - 1], Cleaned(line));
        // The store numbers frames from 1 and holds only the first SlotCount; later frames are
        // checked against the scan alone.
        if (frames <= stored)
            QCOMPARE(store.Frame(frames)->Raw, Cleaned(line));
        QVERIFY(verdict.Reason.isEmpty());
        // Fields are numbered from 1 after the cleaned "M3". Field k up to 4 starts at 2k, and a
        // later field skips "M5" and starts at 2k + 2. For example, field 3 is at 6–7 and field 5
        // at 12–13.
        for (const Telemetry::FieldWarning &warning : verdict.Warnings) {
            // The underline covers the field as the operator wrote it: exactly its two
            // characters, or the whole letter where a field holds half of a surrogate pair.
            const QString field = Cleaned(line).mid(
                warning.Field <= 4 ? 2 * warning.Field : 2 * warning.Field + 2, 2);
            // The written span is cleaned as well, so blanks inside a field and lower case still
            // compare equal to the cleaned field.
            const QString written = Cleaned(line.mid(warning.Start, warning.End - warning.Start));
            // A field that begins with a low surrogate or ends with a high one cuts a pair. The
            // span then covers the whole letters, at most four units, and must contain the field.
            const bool split = field.front().isLowSurrogate() || field.back().isHighSurrogate();
            QVERIFY2(split ? written.contains(field) && written.size() <= 4 : written == field,
                     qPrintable(line));
        }
    }
    // Together with the check inside the loop, this makes the judge and the decoder find the same
    // number of frames.
    QCOMPARE(frames, accepted.size());
    // The store keeps frames only up to its slot count.
    QCOMPARE(stored, std::min(frames, Telemetry::FrameStore::SlotCount));
    // The generator makes every kind, so that the check is not vacuous.
    QVERIFY(frames > 300);
}

void TestVerdict::linesCutAsTheDecoderCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text yields no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << "a" << QStringList{"a"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    // CR LF is one line end, but LF followed by CR is two, with an empty line between them.
    QTest::newRow("LF CR") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR, LF") << "a\rb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("separators") << QStringLiteral("a\u2028b\u2029c") << QStringList{"a", "b", "c"};
    // A line end at the very end of the text yields a final empty line.
    QTest::newRow("ends with a line end") << "a\r\n" << QStringList{"a", ""};
}

void TestVerdict::linesCutAsTheDecoderCuts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList got;
    // The callback gets each line with its start offset in the whole text, and the offset must
    // locate exactly that line.
    Telemetry::ForEachLine(text, [&](qsizetype start, QStringView line) {
        QCOMPARE(QStringView(text).sliced(start, line.size()), line);
        got << line.toString();
    });
    QCOMPARE(got, lines);
}

// No QApplication is created; these tests run without one.
QTEST_APPLESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
