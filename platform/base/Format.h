#pragma once

#include <QString>
#include <QVariantList>

namespace base {

// Formats `args` by the format string `fmt`. Placeholders: "%" [index ":"] ["-"] [width] ["." precision]
// type, with the types s (text), d (integer), u (unsigned integer), x (hexadecimal), e (scientific),
// f (fixed), g (general), n (fixed with thousands separators), m (money, as n) and "%%" for a percent
// sign. An index selects the argument and the following placeholders continue after it. Numbers use
// "," as decimal separator and U+00A0 as thousands separator, whatever the process locale. A missing
// argument, or one of the wrong kind (s wants a text, d/u/x an integer, e/f/g/n/m a floating value),
// throws EConvertError. Extra arguments are ignored.
QString Format(const QString& fmt, const QVariantList& args);

} // namespace base
