/*
 * Turns a finite double into decimal digits with an exponent, rounds on those digits rather than
 * in binary, and writes the result as text. ToDecimal comes first; both rounding functions then go
 * through RoundedAt, and IntegerDigits and FractionDigits pick digits by their position relative
 * to the exponent. FixedFormat and GeneralFormat chain these steps. No state is kept between
 * calls.
 */
#include "base/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace base::decimal {

namespace {

// Gives zero a single form (no digits, exponent 0, no sign), so a negative value that rounds away
// shows no minus.
void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.exponent = 0;
    }
}

// Keeps the first `kept` digits, rounding half away from zero on the next one.
Decimal RoundedAt(Decimal d, int kept) {
    if (kept >= static_cast<int>(d.digits.size()))
        return d;
    // The value is below a tenth of the rounding unit, hence zero. With `kept` equal to 0 the
    // first digit still decides: 0.5 to no decimals has digits "5" and exponent 0, and the carry
    // below makes it 1.
    if (kept < 0)
        return Decimal{};
    const bool up = d.digits[kept] >= '5';
    d.digits.resize(kept);
    if (up) {
        int i = kept - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // The carry ran past the first digit: 9.99 to one decimal keeps "99", which becomes
            // "00", then "100" with exponent 2, stripped to "1", that is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
    return d;
}

} // namespace

Decimal ToDecimal(double value, int significant) {
    if (!std::isfinite(value))
        throw std::invalid_argument("ToDecimal: value is not finite");
    Decimal d;
    if (value == 0)
        return d;
    d.negative = value < 0;
    // A request for fewer digits still gets 15, and the caller rounds further. Fifteen digits hide
    // the binary error: 1.005 gives "1005", which rounds to 1.01.
    significant = std::clamp(significant, 15, 17);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significant - 1);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    // to_chars puts one digit before the point and Decimal puts none there, hence the 1 added:
    // 1234.5 is written with e+03 and gets exponent 4.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    StripTrailingZeros(d);
    return d;
}

Decimal RoundedToDecimals(Decimal d, int decimals) {
    // Read the exponent before `d` is moved from. 1234.567 has exponent 4, so two decimals keep 6
    // digits.
    const int kept = d.exponent + decimals;
    return RoundedAt(std::move(d), kept);
}

Decimal RoundedToSignificant(Decimal d, int significant) {
    return RoundedAt(std::move(d), std::max(significant, 1));
}

QString IntegerDigits(const Decimal& d) {
    if (d.exponent <= 0)
        return {};
    QString result;
    result.reserve(d.exponent);
    for (int i = 0; i < d.exponent; ++i)
        result += i < static_cast<int>(d.digits.size()) ? QChar::fromLatin1(d.digits[i]) : QChar(u'0');
    return result;
}

QString FractionDigits(const Decimal& d, int count) {
    QString result;
    result.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        // A negative index stands for a zero just after the point: 0.05 has digits "5" and
        // exponent -1, so the indexes are -1 ('0') and 0 ('5').
        const int index = d.exponent + i;
        const bool present = index >= 0 && index < static_cast<int>(d.digits.size());
        result += present ? QChar::fromLatin1(d.digits[index]) : QChar(u'0');
    }
    return result;
}

QString GroupThousands(const QString& digits) {
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += kThousandsSeparator;
        result += digits[i];
    }
    return result;
}

QString NonFiniteText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return {};
}

QString FixedFormat(double value, int decimals, bool grouped) {
    decimals = std::clamp(decimals, 0, 18);
    const Decimal d = RoundedToDecimals(ToDecimal(value), decimals);
    QString integer = IntegerDigits(d);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString result = d.negative ? QStringLiteral("-") : QString();
    result += grouped ? GroupThousands(integer) : integer;
    if (decimals > 0)
        result += kDecimalSeparator + FractionDigits(d, decimals);
    return result;
}

QString GeneralFormat(double value, int precision) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, 17);
    const Decimal d = RoundedToSignificant(ToDecimal(value, precision), precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString result = d.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    // Tested after rounding, which can add an integer digit: 999.9 at precision 3 becomes "1" with
    // exponent 4 and prints as "1E3".
    if (d.exponent > precision || d.exponent < -3) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += kDecimalSeparator + digits.mid(1);
        const int exponent = d.exponent - 1;
        result += u'E';
        if (exponent < 0)
            result += u'-';
        result += QString::number(std::abs(exponent));
        return result;
    }
    const QString integer = IntegerDigits(d);
    result += integer.isEmpty() ? QStringLiteral("0") : integer;
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    if (decimals > 0)
        result += kDecimalSeparator + FractionDigits(d, decimals);
    return result;
}

} // namespace base::decimal
