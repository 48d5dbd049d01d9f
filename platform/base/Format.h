#pragma once

#include <QString>
#include <QVariantList>

namespace base {

// Formats `args` by the format string `fmt`. Placeholders: "%" [index ":"] ["-"] [width] ["." precision]
// type, with the types s (text), d (integer), u (unsigned integer), x (upper-case hexadecimal), e
// (scientific), f (fixed), g (general), n (fixed with thousands separators), m (money: as n followed by
// " €") and "%%" for a percent sign. The type letter may be upper case. An index (from 0) selects the
// argument and the following placeholders continue after it; "-" aligns left within the width. The
// precision is the minimum number of digits for d/u/x, the maximum length for s, the significant
// digits for e/g (default 15) and the decimals for f/n/m (default 2); rounding is half away from zero.
// Numbers use "," as decimal separator and U+00A0 as thousands separator, whatever the process locale.
// A missing argument, a bad placeholder or an argument of the wrong kind (s wants a text or a character,
// d/u/x an integer, e/f/g/n/m a floating value) throws EConvertError. Extra arguments are ignored.
QString Format(const QString& fmt, const QVariantList& args);

} // namespace base
