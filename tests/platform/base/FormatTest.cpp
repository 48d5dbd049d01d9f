/*
 * Pins down base::Format with tables of a format string, its arguments and the text it must give.
 * Output is French whatever the default locale: comma for decimals, U+00A0 between thousands, euro
 * sign after a money amount. One table compares results, a second expects EConvertError, and the
 * last test changes the default QLocale around a call.
 */
#include "base/Format.h"
#include "base/Errors.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

const QString nbsp(QChar(0x00A0));

struct Case {
    const char* fmt;
    QVariantList args;
    QString expected;
};

TEST(Format, FormatsEachPlaceholderKind) {
    // Precision on %d is a minimum of digits that leaves the sign out and cuts nothing: -7 under
    // %.4d gives -0007, 123 under %.2d stays 123. An explicit index also moves the count on, so
    // "%1:s %s" takes b and then c. Arguments left over are ignored.
    const Case cases[] = {
        {"%s", {QStringLiteral("abc")}, "abc"},
        {"%s", {QChar(u'x')}, "x"},
        {"%.2s|%5s|%-5s|",
         {QStringLiteral("abcdef"), QStringLiteral("ab"), QStringLiteral("ab")},
         "ab|   ab|ab   |"},
        {"%d %d", {42, -7}, "42 -7"},
        {"%.4d %.4d %.2d", {7, -7, 123}, "0007 -0007 123"},
        {"[%4d][%-4d]", {7, 7}, "[   7][7   ]"},
        {"%d", {qlonglong(-9000000000)}, "-9000000000"},
        {"%u %u", {-1, 5u}, "4294967295 5"},
        {"%x %.4x %x", {255, 255, -1}, "FF 00FF FFFFFFFF"},
        {"%f", {1234.5}, "1234,50"},
        {"%.0f %.2f %.2f", {2.5, 2.675, 1.005}, "3 2,68 1,01"},
        {"%.2f %.1f", {-0.001, -0.05}, "0,00 -0,1"},
        {"%10.3f", {3.14159}, "     3,142"},
        {"%n", {1234567.891}, "1" + nbsp + "234" + nbsp + "567,89"},
        {"%.0n %n", {1234.5, -1234.5}, "1" + nbsp + "235 -1" + nbsp + "234,50"},
        {"%m", {1234.5}, "1" + nbsp + "234,50" + nbsp + QChar(0x20AC)},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%.3e %.3e", {-0.000123456, 0.0}, "-1,23E-004 0,00E+000"},
        {"%g %g %g", {1234.5, 1e20, 0.0}, "1234,5 1E20 0"},
        {"%g %g", {0.0001, 0.00001}, "0,0001 1E-5"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"%1:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b c"},
        {"100%% %S %D", {QStringLiteral("x"), 3}, "100% x 3"},
        {"%d", {1, 2}, "1"},
        {"sans argument", {}, "sans argument"},
        {"%s_%s_%.4d%s",
         {QStringLiteral("Jean"), QStringLiteral("Dupont"), 7, QStringLiteral(".vqs")},
         "Jean_Dupont_0007.vqs"},
        {"%s/%s/%d",
         {QStringLiteral("DmCpte"), QStringLiteral("w_MajSoldeCpte"), 20},
         "DmCpte/w_MajSoldeCpte/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(base::Format(QString::fromUtf8(c.fmt), c.args), c.expected);
    }
}

TEST(Format, RefusesMissingOrMismatchedArguments) {
    // Types are not converted: %d refuses 1.5 and true, and %f refuses the integer 1. The expected
    // text stays empty because only the exception counts here.
    const Case cases[] = {
        {"%d", {QStringLiteral("abc")}, {}},
        {"%d", {1.5}, {}},
        {"%d", {true}, {}},
        {"%f", {1}, {}},
        {"%n", {qlonglong(1)}, {}},
        {"%s", {5}, {}},
        {"%x", {2.0}, {}},
        {"%d", {}, {}},
        {"%s %s", {QStringLiteral("a")}, {}},
        {"%2:s", {QStringLiteral("a")}, {}},
        {"fin %", {1}, {}},
        {"%5", {1}, {}},
        {"%q", {1}, {}},
        {"%.f", {1.0}, {}},
        {"%*d", {1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(base::Format(QString::fromUtf8(c.fmt), c.args), base::EConvertError);
    }
    try {
        base::Format(QStringLiteral("%d"), {QStringLiteral("x")});
    } catch (const base::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Format '%d' incorrect ou incompatible avec l'argument"));
    }
}

TEST(Format, IgnoresTheDefaultLocale) {
    // The default locale belongs to the whole process, so it is put back for later tests.
    // EXPECT_EQ lets the function reach that line even after a mismatch.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(base::Format(QStringLiteral("%.2f %n"), {1.5, 1234.0}), "1,50 1" + nbsp + "234,00");
    QLocale::setDefault(saved);
}

} // namespace
