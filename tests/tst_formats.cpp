// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/formats.h"

#include <QTest>
#include <limits>

using Telemetry::DisplayFormat;

// Registers DisplayFormat with the meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(DisplayFormat)

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void chartValue_data();
    void chartValue();
    void frameCounter_data();
    void frameCounter();
};

void TestFormats::value_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<DisplayFormat>("format");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    const auto whole = DisplayFormat::WholeNumber;
    const auto twoDecimal = DisplayFormat::TwoDecimal;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The locale decides the decimal separator only: Arabic and Bengali settings keep 0-9.
    const struct
    {
        const char *Name;
        QString Point;
    } locales[] = {{"C", "."}, {"de_DE", ","}, {"ar_EG", QStringLiteral("\u066B")}, {"bn_BD", "."}};
    for (const auto &locale : locales) {
        const char *name = locale.Name;
        // Prefixes every row name with the locale, e.g. "de_DE whole 0", so the rows added on each
        // pass of the loop stay distinct.
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s %s", name, what);
        };
        // Builds the expected two-decimal text from its parts, e.g. two("7", "50") gives "7,50"
        // for de_DE and "7.50" for C.
        const auto two = [&locale](const char *whole, const char *decimals) {
            return QLatin1String(whole) + locale.Point + QLatin1String(decimals);
        };
        row("whole 0") << 0.0 << whole << name << true << "0";
        row("whole 200") << 200.0 << whole << name << true << "200";
        // Halves round to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2, 3.5 gives 4
        // and -2.5 gives -2, while 2.6 goes up to 3.
        row("whole 0.5") << 0.5 << whole << name << true << "0";
        row("whole 1.5") << 1.5 << whole << name << true << "2";
        row("whole 2.5") << 2.5 << whole << name << true << "2";
        row("whole 3.5") << 3.5 << whole << name << true << "4";
        row("whole -2.5") << -2.5 << whole << name << true << "-2";
        row("whole 2.6") << 2.6 << whole << name << true << "3";
        row("whole 7573.5 has no grouping") << 7573.5 << whole << name << true << "7574";
        // The whole-number range is that of a 32-bit int, and both ends of it must still be shown.
        row("whole largest") << 2147483647.0 << whole << name << true << "2147483647";
        row("whole smallest") << -2147483648.0 << whole << name << true << "-2147483648";
        // 2147483647.5 rounds to the even 2147483648, one past the largest int, so no text is
        // produced.
        row("whole rounds out of range") << 2147483647.5 << whole << name << false << "";
        row("whole out of range") << 1e10 << whole << name << false << "";
        row("whole NaN") << nan << whole << name << false << "";
        row("two 0") << 0.0 << twoDecimal << name << true << two("0", "00");
        row("two 0.5") << 0.5 << twoDecimal << name << true << two("0", "50");
        row("two 7.5") << 7.5 << twoDecimal << name << true << two("7", "50");
        // Two decimals round as well, so 3.136 gives 3.14; as 1234567.891 shows, this format has
        // no digit grouping either.
        row("two 3.136") << 3.136 << twoDecimal << name << true << two("3", "14");
        row("two 1900.8") << 1900.8 << twoDecimal << name << true << two("1900", "80");
        row("two 7573.5") << 7573.5 << twoDecimal << name << true << two("7573", "50");
        row("two 1234567.891") << 1234567.891 << twoDecimal << name << true << two("1234567", "89");
        row("two infinite") << inf << twoDecimal << name << false << "";
    }
}

void TestFormats::value()
{
    QFETCH(double, value);
    QFETCH(DisplayFormat, format);
    QFETCH(QString, locale);
    QFETCH(bool, shown);
    QFETCH(QString, text);

    // FormatValue yields an optional text, and an empty result means the value is not shown at
    // all.
    const auto result = Telemetry::FormatValue(value, format, QLocale(locale));
    QCOMPARE(result.has_value(), shown);
    // Dereferenced only when a text is expected, since an empty result holds none.
    if (shown)
        QCOMPARE(*result, text);
}

void TestFormats::chartValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // 68 * 0.0297 * 1000 is 2019.6000000000001 in binary: 15 digits show what the beacon sent.
    QTest::newRow("no float noise") << (68 * 0.0297) * 1000 << "C"
                                    << "2019.6";
    // 80 * 0.0392 keeps all three of its decimals, where the two-decimal format would give 3.14.
    QTest::newRow("full precision") << 80 * 0.0392 << "C"
                                    << "3.136";
    QTest::newRow("whole") << 200.0 << "C"
                           << "200";
    // A German locale changes only the separator; 7573,5 gets no thousands separator.
    QTest::newRow("no grouping") << 7573.5 << "de_DE"
                                 << "7573,5";
    QTest::newRow("German") << 3.136 << "de_DE"
                            << "3,136";
    QTest::newRow("Arabic keeps 0-9") << 1900.8 << "ar_EG" << QStringLiteral("1900\u066B8");
    QTest::newRow("Persian keeps 0-9") << 2.5 << "fa_IR" << QStringLiteral("2\u066B5");
    QTest::newRow("Bengali keeps 0-9") << 16.0 << "bn_BD"
                                       << "16";
}

void TestFormats::chartValue()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(Telemetry::FormatChartValue(value, QLocale(locale)), text);
}

void TestFormats::frameCounter_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("3 of 12") << 3 << 12 << "#3 / 12";
    QTest::newRow("1 of 1") << 1 << 1 << "#1 / 1";
    QTest::newRow("none") << 0 << 0 << "#0 / 0";
    QTest::newRow("no grouping") << 100 << 12345 << "#100 / 12345";
}

void TestFormats::frameCounter()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(QString, text);
    // The counter is plain digits whatever the locale.
    for (const char *name : {"de_DE", "ar_EG"}) {
        // FormatFrameCounter takes no locale, so the default locale is switched to show that it
        // has no effect on the text.
        QLocale::setDefault(QLocale(QLatin1String(name)));
        QCOMPARE(Telemetry::FormatFrameCounter(position, count), text);
    }
    // Restores the C locale as the default so that later tests are not affected.
    QLocale::setDefault(QLocale::c());
}

QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
