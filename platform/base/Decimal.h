#pragma once

#include <QChar>
#include <QString>

#include <string>

namespace base::decimal {

// French number separators, whatever the process locale.
inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'\u00A0';

// A finite double as decimal digits: value = (negative ? -1 : 1) * 0.digits * 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits; // significant digits, no leading or trailing zeros; empty for zero
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

// The value's 15 significant digits (more when `significant` asks for them, at most 17). The value
// must be finite.
Decimal ToDecimal(double value, int significant = 15);

// Rounded half away from zero to `decimals` digits after the decimal point; zero loses its sign.
Decimal RoundedToDecimals(Decimal d, int decimals);

// Rounded half away from zero to `significant` significant digits (at least 1).
Decimal RoundedToSignificant(Decimal d, int significant);

// The digits of the integer part ("" when it is zero).
QString IntegerDigits(const Decimal& d);

// The first `count` digits after the decimal point, zeros included.
QString FractionDigits(const Decimal& d, int count);

// `digits` with the thousands separator between each group of three from the right.
QString GroupThousands(const QString& digits);

// "NAN", "INF" or "-INF" for a value that is not finite, else an empty string.
QString NonFiniteText(double value);

// The fixed number format: rounded half away from zero to `decimals` digits (clamped to 0..18), with
// the thousands separator when `grouped`; "-" before a negative value, "0" for a zero integer part.
// The value must be finite.
QString FixedFormat(double value, int decimals, bool grouped);

// The general number format: fixed notation when the value has at most `precision` integer digits
// and is at least 1E-4 in size, else scientific ("1,5E20", "1E-5"); no trailing zeros.
QString GeneralFormat(double value, int precision = 15);

} // namespace base::decimal
