#pragma once

#include <QString>

namespace base {

// Formats `value` by a number mask: up to three sections separated by ";" (positive; negative; zero),
// digit placeholders "0" (always shown) and "#" (shown when significant), "." the decimal point, ","
// anywhere to group the integer digits by thousands, "E+", "E-", "e+", "e-" for an exponent, quoted literals
// '...' and "...", and other characters copied. The output uses "," as decimal separator and U+00A0 as
// thousands separator. Rounding is half away from zero. An empty mask gives the general format.
QString FormatFloat(const QString& mask, double value);

// The mask of an amount with `decimals` decimals: "###,###,###,###,##0." followed by that many "0".
QString AmountMask(int decimals);

// FormatFloat(AmountMask(decimals), value).
QString FormatAmount(double value, int decimals);

// Reads a number typed in French or in plain notation: an optional leading "-" or "+", digits with any
// French group separator (space, U+00A0, U+202F), "," or "." as decimal separator, and an optional
// exponent. Surrounding blanks are ignored. Sets *ok (when given) to whether the text was a number;
// returns 0 when it was not.
double ParseFrenchNumber(const QString& text, bool* ok = nullptr);

// As ParseFrenchNumber, but throws EConvertError ("'<text>' n'est pas une valeur numérique correcte")
// when the text is not a number.
double StrToFrenchNumber(const QString& text);

} // namespace base
