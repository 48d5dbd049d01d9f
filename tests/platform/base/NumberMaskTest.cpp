/*
 * Checks number formatting through masks and the reading of numbers typed in French or plain
 * notation. FormatFloat goes through tables for rounding, section choice, literals, exponents and
 * the empty mask; FormatAmount is then checked on top of the mask that AmountMask builds from a
 * count of decimals. The parsing tests cover both ways of reporting a failure, the ok flag and the
 * exception.
 */
#include "base/NumberMask.h"
#include "base/Errors.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

// Masks are written with a plain blank for the thousands separator; the output has U+00A0.
QString Nbsp(const char* text) {
    // Each blank of an expected text becomes U+00A0, so these tables cannot expect an ordinary
    // blank.
    return QString::fromUtf8(text).replace(u' ', QChar(0x00A0));
}

struct Case {
    const char* mask;
    double value;
    const char* expected;
};

TEST(FormatFloat, AppliesTheMask) {
    // Halves are rounded away from zero on the decimal value as written: 2.675 gives 2,68. The
    // carry can open a new group, as 999.995 gives 1 000,00, and a negative value that rounds to
    // zero loses its sign. A mask of # alone writes nothing for 0, while 1e18 leaves the mask
    // aside for the general format.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1 234,50"},
        {"#,##0.00", -1234.5, "-1 234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 1234567.891, "1 234 567,89"},
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00", -0.005, "-0,01"},
        {"#,##0.00", 2.675, "2,68"},
        {"#,##0.00", 999.995, "1 000,00"},
        {"#,##0.00", -0.004, "0,00"},
        {"###,###,###,###,##0.00", 123456789012.34, "123 456 789 012,34"},
        {"###,###,###,###,##0.00", 0.5, "0,50"},
        {"###,###,###,###,##0.000", -1.2345, "-1,235"},
        {"0.00", 1234.5, "1234,50"},
        {"####", 0, ""},
        {"####", 1234.5, "1235"},
        {"####", 123456, "123456"},
        {"#,##0.", 1234.5, "1 235"},
        {"#,##0.", 0.4, "0"},
        {"0.", 2.5, "3"},
        {"0.", -2.5, "-3"},
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.25, "1,25"},
        {"0.0#", 1, "1,0"},
        {"000", 7, "007"},
        {"#,##0.00", 1e18, "1E18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(base::FormatFloat(QString::fromUtf8(c.mask), c.value), Nbsp(c.expected));
    }
}

TEST(FormatFloat, ChoosesTheSection) {
    // The sections are positive, negative and zero, and the choice looks at the rounded value:
    // -0.001 becomes 0,00 and takes the zero section, or the first one if there is no third. A
    // negative section writes no minus of its own; when it is empty, -5 goes back to the first
    // section with its sign. A semicolon inside quotes does not split the mask.
    const Case cases[] = {
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00)", 5, "5,00"},
        {"#,##0.00;(#,##0.00);\"néant\"", 0, "néant"},
        {"#,##0.00;(#,##0.00);\"néant\"", -0.001, "néant"},
        {"#,##0.00;(#,##0.00)", -0.001, "0,00"},
        {"0.00;", -5, "-5,00"},
        {"0.00;;'zéro'", 0, "zéro"},
        {"0.00;;'zéro'", -5, "-5,00"},
        {"0.00;'x;y'0", -5, "x;y5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(base::FormatFloat(QString::fromUtf8(c.mask), c.value), Nbsp(c.expected));
    }
}

TEST(FormatFloat, CopiesLiteralsAndWritesExponents) {
    // Quoted text is copied without its quotes, even when it holds mask characters. E+ writes the
    // sign of the exponent in both directions, E- only when it is negative. The integer digits of
    // the mask set the exponent: 1234.5 under 00.0E+0 is 12,3E+2.
    const Case cases[] = {
        {"0.00'€'", 5, "5,00€"},
        {"'#'0", 5, "#5"},
        {"\"0.0\"_0", 5, "0.0_5"},
        {"[0]", 5, "[5]"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.000123, "1,23E-04"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.0E-0", 1234.5, "1,2E3"},
        {"0.0E-0", 0.00012, "1,2E-4"},
        {"00.0E+0", 1234.5, "12,3E+2"},
        {"0.00e+000", -1234.5, "-1,23e+003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(base::FormatFloat(QString::fromUtf8(c.mask), c.value), Nbsp(c.expected));
    }
}

TEST(FormatFloat, EmptyMaskGivesTheGeneralFormat) {
    // 0.1 + 0.2 is slightly more than 0.3 as a double, so the general format has to drop the last
    // digits to give 0,3.
    const Case cases[] = {
        {"", 1234.5, "1234,5"}, {"", -0.5, "-0,5"},     {"", 0, "0"},
        {"", 1e20, "1E20"},     {"", 0.1 + 0.2, "0,3"}, {"", 123456789012345.0, "123456789012345"},
        {";0.00", -5, "-5"}, // an empty positive section too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(base::FormatFloat(QString::fromUtf8(c.mask), c.value), Nbsp(c.expected));
    }
    // Values that are not finite bypass the mask.
    EXPECT_EQ(base::FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(base::FormatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatAmount, UsesTheAmountMaskOfTheDecimals) {
    EXPECT_EQ(base::AmountMask(0), "###,###,###,###,##0.");
    EXPECT_EQ(base::AmountMask(3), "###,###,###,###,##0.000");
    EXPECT_EQ(base::FormatAmount(1234.5, 2), Nbsp("1 234,50"));
    EXPECT_EQ(base::FormatAmount(1234.5, 0), Nbsp("1 235"));
    EXPECT_EQ(base::FormatAmount(-1234567.125, 2), Nbsp("-1 234 567,13"));
}

TEST(ParseFrenchNumber, ReadsFrenchAndPlainNotation) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1234,5", 1234.5},
        {"1234.5", 1234.5},
        {"1 234,50", 1234.5},
        {"1\u00A0234,50", 1234.5},
        {"1\u202F234", 1234},
        {"-5", -5},
        {"+5", 5},
        {"  12,5  ", 12.5},
        {",5", 0.5},
        {"5,", 5},
        {"1e3", 1000},
        {"-1,5E-2", -0.015},
        {"0", 0},
        {"1 000 000", 1e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts false so that the call itself has to report success.
        bool ok = false;
        EXPECT_DOUBLE_EQ(base::ParseFrenchNumber(QString::fromUtf8(c.text), &ok), c.value);
        EXPECT_TRUE(ok);
    }
}

TEST(ParseFrenchNumber, RefusesWhatIsNotANumber) {
    // A point is not taken as a thousands separator, hence the refusal of 1.234,5. A value too
    // large for a double, such as 1e400, is refused as well rather than read as infinity.
    for (const char* text : {"", " ", "abc", "12a", "1,2,3", "1.234,5", "--5", "5-", "- 5", "1e", "1,5 e3",
                             "inf", "nan", "1e400", "0x10"}) {
        SCOPED_TRACE(text);
        bool ok = true;
        // A failure returns 0, which is also the result for the text "0"; only the flag tells them
        // apart.
        EXPECT_EQ(base::ParseFrenchNumber(QString::fromUtf8(text), &ok), 0);
        EXPECT_FALSE(ok);
    }
    EXPECT_THROW(base::StrToFrenchNumber(QStringLiteral("x")), base::EConvertError);
    EXPECT_DOUBLE_EQ(base::StrToFrenchNumber(QStringLiteral("2,5")), 2.5);
}

} // namespace
