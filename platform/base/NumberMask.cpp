/*
 * Writes numbers by a mask and reads typed numbers back. FormatFloat splits the mask into
 * sections, scans the one that suits the sign into tokens and counts, and lets FixedText or
 * ScientificText replay the tokens over the rounded digits. These renderers work on the magnitude
 * only and report whether it rounded to zero, so FormatFloat alone decides on the minus sign and
 * the zero section. In the other direction, ParseFrenchNumber rewrites the text in plain ASCII
 * notation for std::from_chars, and StrToFrenchNumber turns its failure into an exception.
 */
#include "base/NumberMask.h"

#include "base/Decimal.h"
#include "base/Errors.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace base {

namespace {

using namespace decimal;

// One section of a mask, read into its parts.
struct Section {
    struct Token {
        enum Kind { Digit, Point, Exponent, Literal } kind;
        QString text; // literal text, the placeholder ("0" or "#"), or the exponent letter and sign
        int exponentDigits = 0;
    };

    // In mask order, so that literals between digits keep their place: "00-00" shows 1234 as
    // "12-34".
    std::vector<Token> tokens;
    int integerPlaceholders = 0;
    // "###,##0" gives 1, and "#0##" gives 3, since a "#" after the first "0" counts too.
    int minimumIntegerDigits = 0; // placeholders from the first "0" up to the decimal point
    int fractionPlaceholders = 0;
    int minimumFractionDigits = 0; // placeholders up to the last "0" after the decimal point
    bool thousands = false;
    bool scientific = false;
};

// Splits the mask at the ";" that are outside quotes.
QStringList SplitSections(const QString& mask) {
    QStringList sections(1);
    // The quote that is open, or null outside quotes. An unclosed quote runs to the end of the
    // mask and hides any later ";".
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        // Quotes are kept in the section, as ScanSection needs them to tell literals from
        // placeholders.
        sections.last() += c;
    }
    return sections;
}

Section ScanSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    // Joins neighbouring literals into one token.
    auto literal = [&s](const QString& t) {
        if (!s.tokens.empty() && s.tokens.back().kind == Section::Token::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({Section::Token::Literal, t});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Without a closing quote, the rest of the section is literal text.
            const qsizetype end = text.indexOf(c, i + 1);
            literal(text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1));
            i = end < 0 ? text.size() : end;
        } else if ((c == u'0' || c == u'#') && !s.scientific) {
            s.tokens.push_back({Section::Token::Digit, QString(c)});
            if (afterPoint) {
                ++s.fractionPlaceholders;
                if (c == u'0')
                    s.minimumFractionDigits = s.fractionPlaceholders;
            } else {
                ++s.integerPlaceholders;
                if (c == u'0' && s.minimumIntegerDigits == 0)
                    s.minimumIntegerDigits = 1;
                else if (s.minimumIntegerDigits > 0)
                    ++s.minimumIntegerDigits;
            }
        } else if (c == u'.' && !s.scientific) {
            // Only the first point makes a token; later ones are dropped.
            if (!afterPoint)
                s.tokens.push_back({Section::Token::Point, QString()});
            afterPoint = true;
        } else if (c == u',' && !s.scientific) {
            // Only the presence of a comma matters: its position in the mask has no effect on the
            // grouping.
            s.thousands = true;
        } else if ((c == u'E' || c == u'e') && !s.scientific && i + 1 < text.size() &&
                   (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            // An "E" without a sign after it is a literal. Up to four "0" set the minimum exponent
            // width; a fifth is copied as a literal, like the digits, points and commas that
            // follow the exponent.
            Section::Token token{Section::Token::Exponent, text.mid(i, 2)};
            i += 2;
            while (i < text.size() && text[i] == u'0' && token.exponentDigits < 4) {
                ++token.exponentDigits;
                ++i;
            }
            // Steps back because the loop advances `i` again.
            --i;
            s.tokens.push_back(token);
            s.scientific = true;
        } else {
            literal(QString(c));
        }
    }
    return s;
}

// Drops the trailing zeros of the fraction digits that only "#" placeholders would show.
void DropOptionalZeros(QString& fraction, const Section& s) {
    // With "0.0##", 1.5 has the fraction "500", cut to "5" because one digit must stay.
    while (fraction.size() > s.minimumFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
}

// Lays out a magnitude without exponent. The sign is left to FormatFloat, which needs
// `roundsToZero` to choose it.
QString FixedText(const Section& s, double magnitude, bool* roundsToZero) {
    const Decimal d = RoundedToDecimals(ToDecimal(magnitude), s.fractionPlaceholders);
    *roundsToZero = d.isZero();
    QString integer = IntegerDigits(d);
    // IntegerDigits returns no digit for zero, so "0.0" gets its "0" here, while "#.0" shows 0.5
    // as ",5".
    if (integer.size() < s.minimumIntegerDigits)
        integer.prepend(QString(s.minimumIntegerDigits - integer.size(), u'0'));
    QString fraction = FractionDigits(d, s.fractionPlaceholders);
    DropOptionalZeros(fraction, s);

    // Integer digits are right-aligned on the placeholders; the first placeholder takes any extra ones.
    const qsizetype offset = integer.size() - s.integerPlaceholders;
    // Copies the digits from `from` up to, not including, `to`. Grouping depends on how many
    // digits are left to the right, so it holds however the digits are split between placeholders.
    // A range that ends at or below 0 copies nothing.
    auto putIntegerDigits = [&](QString& out, qsizetype from, qsizetype to) {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
            out += integer[i];
            const qsizetype left = integer.size() - 1 - i;
            if (s.thousands && left > 0 && left % 3 == 0)
                out += kThousandsSeparator;
        }
    };

    QString out;
    int integerPlaceholder = 0;
    int fractionPlaceholder = 0;
    bool afterPoint = false;
    for (const Section::Token& t : s.tokens) {
        switch (t.kind) {
        case Section::Token::Literal:
            out += t.text;
            break;
        case Section::Token::Point:
            // Without a placeholder before the point, the integer digits would be lost: ".00"
            // shows 12.5 as "12,50".
            if (s.integerPlaceholders == 0)
                putIntegerDigits(out, 0, integer.size());
            // "0.##" shows 2 as "2", with no separator left hanging.
            if (!fraction.isEmpty())
                out += kDecimalSeparator;
            afterPoint = true;
            break;
        case Section::Token::Digit:
            if (!afterPoint) {
                // 1234567 on "#,##0" has 7 digits for 4 placeholders, so `offset` is 3: the first
                // placeholder writes digits 0 to 3 and the others one each. With 5 the offset is
                // -3, and only the last placeholder writes.
                const qsizetype index = integerPlaceholder + offset;
                putIntegerDigits(out, integerPlaceholder == 0 ? 0 : index, index + 1);
                ++integerPlaceholder;
            } else if (fractionPlaceholder < fraction.size()) {
                out += fraction[fractionPlaceholder++];
            }
            break;
        case Section::Token::Exponent:
            break;
        }
    }
    return out;
}

QString ScientificText(const Section& s, double magnitude, bool* roundsToZero) {
    const int significant = std::max(1, s.integerPlaceholders + s.fractionPlaceholders);
    const Decimal d = RoundedToSignificant(ToDecimal(magnitude), std::min(significant, 17));
    *roundsToZero = d.isZero();
    // Moves the point behind the integer placeholders: 12345 on "0.00E+00" has exponent 5, less 1
    // gives "1,23E+04", while "00.0E+0" gives "12,3E+3".
    const int exponent = d.isZero() ? 0 : d.exponent - s.integerPlaceholders;
    QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    digits += QString(std::max<qsizetype>(0, significant - digits.size()), u'0');
    QString integer = digits.left(s.integerPlaceholders);
    // Zero has no leading digit to show, so only the required places get a "0".
    if (d.isZero())
        integer = QString(s.minimumIntegerDigits, u'0');
    QString fraction = digits.mid(s.integerPlaceholders, s.fractionPlaceholders);
    DropOptionalZeros(fraction, s);

    QString out;
    bool integerDone = false;
    int fractionPlaceholder = 0;
    bool afterPoint = false;
    for (const Section::Token& t : s.tokens) {
        switch (t.kind) {
        case Section::Token::Literal:
            out += t.text;
            break;
        case Section::Token::Point:
            if (!integerDone)
                out += integer;
            integerDone = true;
            if (!fraction.isEmpty())
                out += kDecimalSeparator;
            afterPoint = true;
            break;
        case Section::Token::Digit:
            // The first placeholder writes the whole integer part, and later ones before the point
            // write nothing.
            if (!afterPoint && !integerDone) {
                out += integer;
                integerDone = true;
            } else if (afterPoint && fractionPlaceholder < fraction.size()) {
                out += fraction[fractionPlaceholder++];
            }
            break;
        case Section::Token::Exponent: {
            out += t.text[0];
            // A negative exponent shows its sign with either form; "E+" adds a plus for the
            // others, zero included.
            if (exponent < 0)
                out += u'-';
            else if (t.text[1] == u'+')
                out += u'+';
            out += QStringLiteral("%1").arg(std::abs(exponent), t.exponentDigits, 10, QChar(u'0'));
            break;
        }
        }
    }
    return out;
}

QString SectionText(const Section& s, double magnitude, bool* roundsToZero) {
    return s.scientific ? ScientificText(s, magnitude, roundsToZero) : FixedText(s, magnitude, roundsToZero);
}

} // namespace

QString FormatFloat(const QString& mask, double value) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    const QStringList sections = SplitSections(mask);
    // An empty first section selects the general format even when other sections follow.
    if (sections[0].isEmpty())
        return GeneralFormat(value);

    const Section positive = ScanSection(sections[0]);
    // An empty section counts as absent, so negative values then use the first section with a
    // minus.
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    const bool hasZero = sections.size() > 2 && !sections[2].isEmpty();
    const bool useNegative = value < 0 && hasNegative;
    const Section chosen = useNegative ? ScanSection(sections[1]) : positive;
    // From 1e18 on, the mask is dropped unless it has an exponent. `value` is passed with its
    // sign, as no section handles it.
    if (!chosen.scientific && std::fabs(value) >= 1e18)
        return GeneralFormat(value);

    bool roundsToZero = false;
    const QString text = SectionText(chosen, std::fabs(value), &roundsToZero);
    // The zero section follows the rounded result, not the value: 0.001 on two decimals uses it
    // too. Without one, -0.001 on "0.00;(0.00)" is laid out again by the first section and gives
    // "0,00", not "(0,00)".
    if (roundsToZero) {
        if (hasZero)
            return SectionText(ScanSection(sections[2]), 0.0, &roundsToZero);
        return useNegative ? SectionText(positive, 0.0, &roundsToZero) : text;
    }
    // The minus goes before the whole text, leading literals included. A negative section brings
    // its own sign marks.
    return value < 0 && !useNegative ? QStringLiteral("-") + text : text;
}

QString AmountMask(int decimals) {
    // With no decimals the mask ends in ".", which prints nothing because the fraction is empty.
    // Amounts longer than the mask still show in full, through its first placeholder.
    return QStringLiteral("###,###,###,###,##0.") + QString(std::max(decimals, 0), u'0');
}

QString FormatAmount(double value, int decimals) {
    return FormatFloat(AmountMask(decimals), value);
}

namespace {

bool IsGroupSeparator(QChar c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

} // namespace

double ParseFrenchNumber(const QString& text, bool* ok) {
    // Cleared first, so that the early returns below report failure. The 0 they return cannot be
    // told from a typed zero without `ok`.
    if (ok)
        *ok = false;
    const QString trimmed = text.trimmed();
    std::string plain;
    plain.reserve(trimmed.size());
    qsizetype i = 0;
    bool negative = false;
    // The sign is taken off here because std::from_chars accepts no leading "+".
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+'))
        negative = trimmed[i++] == u'-';
    bool point = false;
    bool exponent = false;
    int mantissaDigits = 0;
    int exponentDigits = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c >= u'0' && c <= u'9') {
            plain += static_cast<char>(c.unicode());
            ++(exponent ? exponentDigits : mantissaDigits);
        } else if (IsGroupSeparator(c) && !exponent && !point && mantissaDigits > 0) {
            continue;
        } else if ((c == u',' || c == u'.') && !point && !exponent) {
            plain += '.';
            point = true;
        } else if ((c == u'e' || c == u'E') && !exponent && mantissaDigits > 0) {
            plain += 'e';
            exponent = true;
            if (i + 1 < trimmed.size() && (trimmed[i + 1] == u'-' || trimmed[i + 1] == u'+'))
                plain += static_cast<char>(trimmed[++i].unicode());
        } else {
            return 0;
        }
    }
    // Refuses a lone sign or separator, and an exponent without digits such as "1e".
    if (mantissaDigits == 0 || (exponent && exponentDigits == 0))
        return 0;
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be consumed, and a number beyond the range of double, such as "1e999",
    // counts as a failure.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return 0;
    if (ok)
        *ok = true;
    return negative ? -value : value;
}

double StrToFrenchNumber(const QString& text) {
    bool ok = false;
    const double value = ParseFrenchNumber(text, &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(text));
    return value;
}

} // namespace base
