// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/decoder.h"
#include "telemetry/decodercore.h"
#include "tests/support/framerule.h"
#include "tests/support/scannedframes.h"

#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <utility>

using Telemetry::ChannelCount;
using Values = std::array<double, ChannelCount>;
using Scan = QStringList (*)(QStringView text, qsizetype cut);
using TestSupport::ScannedFrames;

// Registering both types lets QTest data columns and QFETCH carry the channel array and the
// scanner function pointer like built-in types.
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(Scan)

namespace {

// The values of M310203040M550607080, as the beacon team's formulas give them.
Values WorkedExample()
{
    // Value-initialised, so every channel the example does not set is exactly 0.0; line() compares
    // all ChannelCount channels bit for bit, so untouched channels must stay zero.
    Values v{};
    // Fields are read as hex: 10, 20, 30, 40 after M3 give 16, 32, 48, 64 for channels 2 to 5, and
    // 50, 60, 70, 80 after M5 give 80, 96, 112, 128 for channels 9 to 12.
    v[2] = 16;
    v[3] = 32 * 0.0784;
    v[4] = 48 * 0.0392;
    // Kept as two multiplications; twoStepCurrent shows that one folded factor gives a different
    // last bit.
    v[5] = (64 * 0.0297) * 1000;
    v[9] = 80 * 0.0196;
    v[10] = 96 * 0.0196;
    v[11] = 112 * 0.0196;
    v[12] = 128 * 0.0392;
    return v;
}

// The first field holds n % 256 and the last field holds n / 256, upper-cased: Frame(300) gives 2C
// and 01, so "M32C203040M550607001", always 20 characters for n below 65536.
QString Frame(int n)
{
    // A distinct frame per n, so that order and slots can be told apart.
    const auto hex = [](int field) {
        return QStringLiteral("%1").arg(field, 2, 16, QLatin1Char('0'));
    };
    return (QStringLiteral("M3") + hex(n % 256) + QStringLiteral("203040M5506070") + hex(n / 256))
        .toUpper();
}

// The reference list for the beacon's own call sign, against which DecodeFrames and ScannedFrames
// are compared.
QStringList FramesByTheRule(const QString &text)
{
    return TestSupport::FramesByTheRule(text, Telemetry::BeaconCallSign);
}

// Beacons of other call signs: the decoder must follow the rule for each as for its own.
constexpr char16_t FourCharacters[] = u"DL1M";      // ends with a mark's letter
// These arrays are used as template arguments of ScannedFrames in randomTextsFollowTheRule_data,
// which a pointer template argument allows only for objects with static storage.
constexpr char16_t EightCharacters[] = u"9A3MQK2W"; // a digit first, a mark inside
constexpr char16_t Repeating[] = u"ABAB";           // its end can begin it again

} // namespace

// QTest runs the private slots in declaration order, and each name_data slot supplies the rows for
// the slot called name.
class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void twoStepCurrent();
    void hexToLong_data();
    void hexToLong();
    void lineEnds_data();
    void lineEnds();
    void storeStartsEmpty();
    void storeStopsAtHundred();
    void shorterDecodeKeepsHigherSlots();
    void piecesGiveSameFrames();
    void lineEndAtEveryPlace_data();
    void lineEndAtEveryPlace();
    void randomTextsFollowTheRule_data();
    void randomTextsFollowTheRule();
    void hexToLongOfEveryField();
};

void TestDecoder::line_data()
{
    // The values of each newRow below must be streamed in this column order.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<Values>("values");

    // The frame as stored: blanks and the call sign gone, letters in upper case.
    const QString raw = QStringLiteral("M310203040M550607080");
    const Values example = WorkedExample();
    QTest::newRow("worked example")
        << "M3 10 20 30 40 M5 50 60 70 80 QK2TPW" << true << raw << example;
    QTest::newRow("lower case") << "m3 10 20 30 40 m5 50 60 70 80 qk2tpw" << true << raw << example;
    // The split call sign is expected to close up once blanks are dropped, and is then removed
    // like a whole one.
    QTest::newRow("blanks in call sign")
        << "QK 2T PW M31020 3040M5 50607080" << true << raw << example;
    QTest::newRow("no call sign") << "M310203040M550607080" << true << raw << example;
    QTest::newRow("call sign twice")
        << "QK2TPWM310203040M550607080QK2TPW" << true << raw << example;
    // "DE" stays, leaving 22 characters, so the line is not a frame.
    QTest::newRow("word before call sign")
        << "M3 10 20 30 40 M5 50 60 70 80 DE QK2TPW" << false << QString() << Values{};
    // A tab is not treated as a blank, so 21 characters remain.
    QTest::newRow("tab") << "M3 10 20 30 40 M5 50 60 70 80\t" << false << QString() << Values{};
    // DecodeFrames splits at the LF, leaving lines of 18 and 2 characters, neither a frame.
    QTest::newRow("lone LF inside") << "M310203040M5506070\n80" << false << QString() << Values{};
    QTest::newRow("19 characters") << "M310203040M55060708" << false << QString() << Values{};
    QTest::newRow("21 characters") << "M310203040M5506070800" << false << QString() << Values{};
    QTest::newRow("no M3") << "M410203040M550607080" << false << QString() << Values{};
    QTest::newRow("no M5") << "M310203040M650607080" << false << QString() << Values{};
    // M5 must stand at index 10; here it starts at index 9.
    QTest::newRow("M5 shifted") << "M31020304M5050607080" << false << QString() << Values{};
    // Removal is one left-to-right pass: what closes up behind a removed call sign stays.
    QTest::newRow("call sign closing up")
        << "M310203040M5506070QKQK2TPW2TPW80" << false << QString() << Values{};
    // Without its call sign a beacon line of only the sign is empty, not a frame.
    QTest::newRow("only call sign") << "QK2TPW" << false << QString() << Values{};

    // The fields ZZ, 7Z, 30, 40 and &H, 0X, 0x, 80 read as 0, 7, 48, 64 and 0, 0, 0, 128, so
    // channels 2, 9, 10 and 11 stay 0; the stored text keeps the odd characters, only upper-cased.
    Values odd{};
    odd[3] = 7 * 0.0784;
    odd[4] = 48 * 0.0392;
    odd[5] = (64 * 0.0297) * 1000;
    odd[12] = 0x80 * 0.0392;
    QTest::newRow("odd fields") << "M3ZZ7Z3040M5&H0X0x80" << true << "M3ZZ7Z3040M5&H0X0X80" << odd;

    // Every field FF is 255, the largest a two-digit field can give.
    Values full{};
    full[2] = 255;
    full[3] = 255 * 0.0784;
    full[4] = 255 * 0.0392;
    full[5] = (255 * 0.0297) * 1000;
    full[9] = full[10] = full[11] = 255 * 0.0196;
    full[12] = 255 * 0.0392;
    QTest::newRow("all fields FF")
        << "m3ffffffffm5ffffffff" << true << "M3FFFFFFFFM5FFFFFFFF" << full;
    // The input box turns a no-break space into a blank.
    QTest::newRow("no-break space")
        << QStringLiteral("M3\u00A010203040M550607080") << true << raw << example;
}

void TestDecoder::line()
{
    QFETCH(QString, line);
    QFETCH(bool, accepted);
    QFETCH(QString, raw);
    QFETCH(Values, values);

    // A new store per row, so a rejected line finds every slot empty.
    Telemetry::FrameStore store;
    // DecodeFrames returns how many frames it stored, here 0 or 1.
    QCOMPARE(Telemetry::DecodeFrames(line, store), accepted ? 1 : 0);
    if (!accepted)
        return;
    // Slots are numbered from 1; storeStartsEmpty shows that slot 0 has no frame.
    QCOMPARE(store.Frame(1)->Raw, raw);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        // Exact comparison: the values must agree to the last bit.
        QVERIFY2(store.Frame(1)->Value[channel] == values[channel],
                 qPrintable(QStringLiteral("channel %1: %2 != %3")
                                .arg(channel)
                                .arg(store.Frame(1)->Value[channel], 0, 'g', 17)
                                .arg(values[channel], 0, 'g', 17)));
    }
}

void TestDecoder::twoStepCurrent()
{
    // Field 09: (9 * 0.0297) * 1000 is 267.29999999999995, a single factor 29.7 gives 267.3.
    Telemetry::FrameStore store;
    // Only the fourth M3 field is non-zero, 09, which feeds channel 5.
    QCOMPARE(Telemetry::DecodeFrames(u"M300000009M500000000", store), 1);
    QCOMPARE(store.Frame(1)->Value[5], 267.29999999999995);
    // Shows that this field tells the two orders of multiplication apart.
    QVERIFY(store.Frame(1)->Value[5] != 9 * 29.7);
}

void TestDecoder::hexToLong_data()
{
    // The rows show that digits end at the first non-hex character, that an optional 0x or &H
    // prefix in either case is skipped, and that empty or too large text gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("A5") << "A5" << 165;
    QTest::newRow("a5") << "a5" << 165;
    QTest::newRow("00") << "00" << 0;
    QTest::newRow("FF") << "FF" << 255;
    QTest::newRow("0X") << "0X" << 0;
    QTest::newRow("0x") << "0x" << 0;
    QTest::newRow("&H") << "&H" << 0;
    // 7Z stops at Z and gives 7, while Z7 stops at once and gives 0.
    QTest::newRow("7Z") << "7Z" << 7;
    QTest::newRow("Z7") << "Z7" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one digit") << "C" << 12;
    QTest::newRow("0x prefix") << "0x1f" << 31;
    QTest::newRow("&h prefix") << "&h1F" << 31;
    QTest::newRow("largest") << "7FFFFFFF" << 2147483647;
    // 0xFFFFFFFF does not fit a positive 32-bit int, and the expected result is 0.
    QTest::newRow("beyond 32 bits") << "FFFFFFFF" << 0;
    // 23 digits, yet leading zeros do not push the value out of range.
    QTest::newRow("long run of zeros") << "00000000000000000000001" << 1;
    QTest::newRow("blank ends digits") << "1 2" << 1;
    // A leading tab is not skipped, so no digit is read and the result is 0.
    QTest::newRow("tab ends digits") << "\t1" << 0;
}

void TestDecoder::hexToLong()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // The QString converts to the QStringView that HexToLong takes.
    QCOMPARE(Telemetry::HexToLong(text), value);
}

void TestDecoder::lineEnds_data()
{
    // LF CR may count as two line ends with an empty line between them, which holds no frame, so 3
    // frames are found either way.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("frames");
    QTest::newRow("CR LF") << "\r\n" << 3;
    QTest::newRow("LF") << "\n" << 3;
    QTest::newRow("CR") << "\r" << 3;
    QTest::newRow("paragraph separator") << QStringLiteral("\u2029") << 3;
    QTest::newRow("LF CR") << "\n\r" << 3;
    // Joined by blanks, which are dropped, the three frames form one 60-character line, which is
    // no frame.
    QTest::newRow("blank only") << " " << 0;
}

void TestDecoder::lineEnds()
{
    QFETCH(QString, separator);
    QFETCH(int, frames);
    // A separator also follows the last frame, so a text that ends in a line end is covered.
    const QString text = Frame(1) + separator + Frame(2) + separator + Frame(3) + separator;
    Telemetry::FrameStore store;
    QCOMPARE(Telemetry::DecodeFrames(text, store), frames);
    // Frames fill slots in the order they appear in the text.
    for (int n = 1; n <= frames; ++n)
        QCOMPARE(store.Frame(n)->Raw, Frame(n));
}

void TestDecoder::storeStartsEmpty()
{
    Telemetry::FrameStore store;
    QCOMPARE(store.FrameCount(), 0);
    // A fresh store already has all SlotCount slots, each with empty text and all-zero values.
    for (int n = 1; n <= Telemetry::FrameStore::SlotCount; ++n) {
        QVERIFY(store.Frame(n)->Raw.isEmpty());
        QCOMPARE(store.Frame(n)->Value, Values{});
    }
    // Slot numbers outside the range give nullptr rather than a frame.
    QCOMPARE(store.Frame(0), nullptr);
    QCOMPARE(store.Frame(101), nullptr);
    // Empty text and lines without a frame return 0.
    QCOMPARE(Telemetry::DecodeFrames(u"", store), 0);
    QCOMPARE(Telemetry::DecodeFrames(u"no frame here\r\n\r\n", store), 0);
}

void TestDecoder::storeStopsAtHundred()
{
    QStringList lines;
    // 150 frames with a noise line after each, 300 lines in all.
    for (int n = 1; n <= 150; ++n)
        lines << Frame(n) << QStringLiteral("noise");
    Telemetry::FrameStore store;
    // Only the first 100 frames are stored and counted; frames 101 to 150 are dropped.
    QCOMPARE(Telemetry::DecodeFrames(lines.join(QStringLiteral("\r\n")), store), 100);
    QCOMPARE(store.Frame(1)->Raw, Frame(1));
    QCOMPARE(store.Frame(100)->Raw, Frame(100));
    QCOMPARE(store.Frame(101), nullptr);
}

void TestDecoder::shorterDecodeKeepsHigherSlots()
{
    // Frames 201 to 205 start with C9 to CD, so they differ from frames 1 to 8.
    QStringList first, second;
    for (int n = 1; n <= 8; ++n)
        first << Frame(n);
    for (int n = 201; n <= 205; ++n)
        second << Frame(n);
    Telemetry::FrameStore store;
    QCOMPARE(Telemetry::DecodeFrames(first.join(u'\n'), store), 8);
    // The store is not cleared between decodes: slots 1 to 5 are overwritten and 6 to 8 keep the
    // first decode's frames.
    QCOMPARE(Telemetry::DecodeFrames(second.join(u'\n'), store), 5);
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(store.Frame(n)->Raw, Frame(200 + n));
    for (int n = 6; n <= 8; ++n)
        QCOMPARE(store.Frame(n)->Raw, Frame(n));
}

void TestDecoder::piecesGiveSameFrames()
{
    // The batch decoder feeds text in chunks; a cut anywhere, even inside CR LF, a call sign or a
    // surrogate pair, must not change what is found.
    const QString text = QStringLiteral("m3 10 20 30 40 m5 50 60 70 80 qk2tpw\r\n"
                                        "x\r") +
                         Frame(7) + QStringLiteral("\r\nM3\U0001D41A\r\n") +
                         QStringLiteral("M3102030\U00010428M550607080");
    // Expected: the lower-case line with its call sign, Frame(7), and the last line; "x" and M3
    // followed by one letter are not frames.
    const QStringList whole = ScannedFrames(text);
    QCOMPARE(whole.size(), 3);
    // The surrogate pair fills two UTF-16 places of the fourth field, so M5 still starts at index
    // 10, and upper-casing maps U+10428 to U+10400 as one character.
    QCOMPARE(whole.last(), QStringLiteral("M3102030\U00010400M550607080"));

    // Every cut from 0 to text.size() inclusive, so both empty first and empty last pieces are
    // tried.
    for (qsizetype cut = 0; cut <= text.size(); ++cut)
        QCOMPARE(ScannedFrames(text, cut), whole);
}

void TestDecoder::lineEndAtEveryPlace_data()
{
    // The search for a line end reads 16 characters at a time, and a line that begins with an M is
    // first looked at 64 at a time: each kind of line end, after each kind of beginning, at every
    // place of such blocks and at the text's end.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("beginning");
    // U+2028 is a line end here as well, next to the ones lineEnds checks.
    const std::pair<const char *, QString> separators[] = {
        {"CR LF", QStringLiteral("\r\n")},
        {"LF", QStringLiteral("\n")},
        {"CR", QStringLiteral("\r")},
        {"line separator", QStringLiteral("\u2028")},
        {"paragraph separator", QStringLiteral("\u2029")}};
    const std::pair<const char *, QString> beginnings[] = {
        // fails at its first character, so the rest of it is skipped
        {"noise", QStringLiteral("x\u2027\u202A\u0A0D\u0D0A\t\u000B\u000C\u000E\u200A")},
        // looks like a frame for 29 characters
        {"frame and more", QStringLiteral("M3 10 20 30 40 M5 50 60 70 80 x y z 1 2 3 4 5 6 7 8 9")},
        {"a frame's start", QStringLiteral("m3 1  2   3    4     5      6       7        8")},
        {"call sign inside", QStringLiteral("M3 10 20 30 40 M5 50 60 qk2tpw 70 80 QK2TPW 1 2")}};
    // 5 separators times 4 beginnings give 20 rows, named like "LF after noise".
    for (const auto &[separatorName, separator] : separators) {
        for (const auto &[beginningName, beginning] : beginnings)
            QTest::addRow("%s after %s", separatorName, beginningName) << separator << beginning;
    }
}

void TestDecoder::lineEndAtEveryPlace()
{
    QFETCH(QString, separator);
    QFETCH(QString, beginning);
    // Padded with " z1" to at least 80 characters, so left(length) is exactly length characters
    // for every length up to 80.
    QString filler = beginning;
    while (filler.size() < 80)
        filler += QStringLiteral(" z1");
    // Each length moves the separators one place further across the 16- and 64-character blocks.
    for (qsizetype length = 0; length <= 80; ++length) {
        const QString line = filler.left(length);
        // A frame between two lines, a frame at the text's end without a line end, and a frame
        // first with a line end after each line.
        for (const QString &text :
             {line + separator + Frame(1) + separator + line, line + separator + Frame(2),
              Frame(3) + separator + line + separator + line + separator}) {
            const QStringList expected = FramesByTheRule(text);
            // Makes sure the frame is really found, so no case passes on an empty list.
            QVERIFY(expected.contains(Frame(1)) || expected.contains(Frame(2)) ||
                    expected.contains(Frame(3)));
            QVERIFY2(ScannedFrames(text, text.size()) == expected,
                     qPrintable(QStringLiteral("line of %1 characters").arg(length)));
            Telemetry::FrameStore store;
            // The count DecodeFrames returns must match the reference rule; these texts hold far
            // fewer than 100 frames.
            QCOMPARE(Telemetry::DecodeFrames(text, store), expected.size());
        }
    }
}

void TestDecoder::randomTextsFollowTheRule_data()
{
    QTest::addColumn<QString>("callSign");
    QTest::addColumn<Scan>("scan");
    QTest::addColumn<quint32>("seed");
    // One scanner per call sign, with that sign as template argument; fixed seeds make every run
    // draw the same texts.
    QTest::newRow("QK2TPW") << QString::fromUtf16(Telemetry::BeaconCallSign)
                            << &ScannedFrames<Telemetry::BeaconCallSign> << 20240611u;
    QTest::newRow("4 characters") << QString::fromUtf16(FourCharacters)
                                  << &ScannedFrames<FourCharacters> << 4u;
    QTest::newRow("8 characters") << QString::fromUtf16(EightCharacters)
                                  << &ScannedFrames<EightCharacters> << 8u;
    QTest::newRow("repeating") << QString::fromUtf16(Repeating) << &ScannedFrames<Repeating> << 2u;
}

void TestDecoder::randomTextsFollowTheRule()
{
    QFETCH(QString, callSign);
    QFETCH(Scan, scan);
    QFETCH(quint32, seed);
    // Pieces that make lines near frames: marks, fields, blanks of both kinds, the call sign
    // whole, broken and in lower case, characters beyond ASCII and a lone surrogate.
    const qsizetype half = callSign.size() / 2;
    const QStringList pieces = {QStringLiteral("M3"),
                                QStringLiteral("m3"),
                                QStringLiteral("M5"),
                                QStringLiteral("m"),
                                QStringLiteral("5"),
                                QStringLiteral("3"),
                                QStringLiteral("10"),
                                QStringLiteral("A7"),
                                QStringLiteral("ff"),
                                QStringLiteral(" "),
                                QStringLiteral("  "),
                                QStringLiteral("\u00A0"),
                                callSign,
                                callSign.toLower(),
                                callSign.left(half),
                                callSign.mid(half),
                                callSign.left(1),
                                callSign.right(1),
                                QStringLiteral("\t"),
                                QStringLiteral("\u00E9"),
                                QStringLiteral("\u0131"),
                                QStringLiteral("\U0001D41A"),
                                QStringLiteral("\xD800"),
                                QStringLiteral("\r\n"),
                                QStringLiteral("\n"),
                                QStringLiteral("\r"),
                                QStringLiteral("\u2029"),
                                QStringLiteral("DE"),
                                callSign + u' ',
                                callSign.left(half).toLower() + u' ' + callSign.mid(half)};
    QRandomGenerator random(seed);
    int frames = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lines near a frame first, so that most rounds hold some.
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i) {
            // One item in four is a damaged frame on its own line, the others are loose pieces.
            if (random.bounded(4) == 0) {
                // A frame with something put in: often still a frame, often just not.
                text += QStringLiteral("\r\n") +
                        Frame(random.bounded(300))
                            .insert(random.bounded(21), pieces[random.bounded(int(pieces.size()))])
                            .insert(random.bounded(21), u' ') +
                        QStringLiteral("\n");
            } else
                text += pieces[random.bounded(int(pieces.size()))];
        }
        // The reference rule run with this row's call sign, not the beacon's.
        const QStringList expected = TestSupport::FramesByTheRule(text, callSign);
        frames += int(expected.size());
        // The cut lies anywhere from 0 to text.size(), ends included.
        const qsizetype cut = random.bounded(int(text.size()) + 1);
        QVERIFY2(scan(text, text.size()) == expected, qPrintable(text));
        QVERIFY2(scan(text, cut) == expected, qPrintable(text));
    }
    // More than 3000 frames over 3000 rounds, on average more than one per text.
    QVERIFY2(frames > 3000, qPrintable(QString::number(frames))); // the texts did hold frames
}

void TestDecoder::hexToLongOfEveryField()
{
    // Every field goes through HexToLong's two-character path; with "&H" in front the same
    // characters take the general one. Both must agree for every character in either place
    // (the first 256 with each other, every one with a set of partners).
    const auto check = [](char16_t first, char16_t second) {
        // The same two characters alone and behind &H, compared through HexToLong.
        const char16_t field[] = {first, second};
        const char16_t prefixed[] = {u'&', u'H', first, second};
        return Telemetry::HexToLong(QStringView(field, 2)) ==
               Telemetry::HexToLong(QStringView(prefixed, 4));
    };
    // All 65536 pairs of characters below 256.
    for (char16_t first = 0; first < 256; ++first) {
        for (char16_t second = 0; second < 256; ++second)
            QVERIFY2(check(first, second),
                     qPrintable(QStringLiteral("%1 %2").arg(int(first)).arg(int(second))));
    }
    // Hex edges, G just past F, the prefix characters, a blank, Arabic-Indic and fullwidth digit
    // zero, fullwidth A and a lone high surrogate.
    const char16_t partners[] = {u'0', u'9', u'A', u'f',   u'G',   u'X',   u'x',
                                 u'H', u'&', u' ', 0x0660, 0xFF10, 0xFF21, 0xD800};
    // Every UTF-16 code unit meets each of the 14 partners in both places.
    for (int c = 0; c <= 0xFFFF; ++c) {
        for (const char16_t partner : partners) {
            QVERIFY(check(char16_t(c), partner));
            QVERIFY(check(partner, char16_t(c)));
        }
    }
    QCOMPARE(Telemetry::HexToLong(u"A5"), 165); // and the two paths are not both wrong
    QCOMPARE(Telemetry::HexToLong(u"&HA5"), 165);
}

// Builds a main that runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
