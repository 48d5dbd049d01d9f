#include "base/Format.h"

#include "base/Decimal.h"
#include "base/Errors.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <optional>

namespace base {

namespace {

using namespace decimal;

// One placeholder: "%" [index ":"] ["-"] [width] ["." precision] type.
struct Placeholder {
    // Unset means that the argument after the last one used is taken.
    std::optional<int> index;
    bool leftAligned = false;
    int width = 0;
    // Kept apart from 0 because the default differs by type, and an explicit 0 has a meaning of
    // its own, such as no decimals for f.
    std::optional<int> precision;
    QChar type;
};

// Holds references to the format and the arguments, so it must not outlive them; Format uses it as
// a temporary within one expression.
class Formatter {
public:
    Formatter(const QString& fmt, const QVariantList& args) : fmt_(fmt), args_(args) {}

    QString run() {
        QString out;
        qsizetype i = 0;
        while (i < fmt_.size()) {
            const QChar c = fmt_[i++];
            if (c != u'%') {
                out += c;
                continue;
            }
            if (i < fmt_.size() && fmt_[i] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            const Placeholder placeholder = parsePlaceholder(i);
            out += pad(convert(placeholder, nextArgument(placeholder)), placeholder);
        }
        return out;
    }

private:
    [[noreturn]] void fail() const {
        throw EConvertError(
            QStringLiteral("Format '%1' incorrect ou incompatible avec l'argument").arg(fmt_));
    }

    // Returns no value, and leaves `i` alone, when there is no digit at `i`. The limit of 100000
    // is checked after each digit, so the sum cannot overflow and fits an int.
    std::optional<int> parseNumber(qsizetype& i) const {
        if (i >= fmt_.size() || fmt_[i] < u'0' || fmt_[i] > u'9')
            return std::nullopt;
        qint64 n = 0;
        while (i < fmt_.size() && fmt_[i] >= u'0' && fmt_[i] <= u'9') {
            n = n * 10 + (fmt_[i++].unicode() - u'0');
            if (n > 100000)
                fail();
        }
        return static_cast<int>(n);
    }

    Placeholder parsePlaceholder(qsizetype& i) const {
        Placeholder placeholder;
        // A leading number is an index or a width, and only a following ":" tells which.
        // "%1:-8.3d" reads 1 as the index, then the left alignment, width 8 and precision 3.
        std::optional<int> number = parseNumber(i);
        if (number && i < fmt_.size() && fmt_[i] == u':') {
            placeholder.index = number;
            ++i;
            number.reset();
        }
        // Skipped once a width has been read, as "-" must come before it: in "%5-d" the "-" is
        // taken as the type letter and convert() rejects it.
        if (!number && i < fmt_.size() && fmt_[i] == u'-') {
            placeholder.leftAligned = true;
            ++i;
        }
        if (!number)
            number = parseNumber(i);
        placeholder.width = number.value_or(0);
        if (i < fmt_.size() && fmt_[i] == u'.') {
            ++i;
            placeholder.precision = parseNumber(i);
            // A "." without digits after it is an error, not a precision of 0.
            if (!placeholder.precision)
                fail();
        }
        if (i >= fmt_.size())
            fail();
        placeholder.type = fmt_[i++].toLower();
        return placeholder;
    }

    const QVariant& nextArgument(const Placeholder& placeholder) {
        // An index moves the shared position, so "%1:s %s" uses arguments 1 and 2. The range check
        // below covers both the indexed and the sequential case.
        if (placeholder.index)
            next_ = *placeholder.index;
        if (next_ >= args_.size())
            fail();
        return args_[next_++];
    }

    static bool isSigned(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return true;
        default:
            return false;
        }
    }

    static bool isUnsigned(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UShort:
            return true;
        default:
            return false;
        }
    }

    static bool isFloating(const QVariant& v) {
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
    }

    // The integer as an unsigned number of its own width (two's complement for a negative one).
    static quint64 asUnsigned(const QVariant& v) {
        if (isUnsigned(v))
            return v.toULongLong();
        // LongLong and Long keep 64 bits, while Int and Short are cut to 32: an Int of -1 gives
        // FFFFFFFF in hexadecimal.
        const qint64 n = v.toLongLong();
        const bool wide = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Long;
        return wide ? static_cast<quint64>(n) : static_cast<quint32>(static_cast<qint32>(n));
    }

    static QString withMinimumDigits(QString digits, const Placeholder& placeholder) {
        if (placeholder.precision && digits.size() < *placeholder.precision)
            digits.prepend(QString(*placeholder.precision - digits.size(), u'0'));
        return digits;
    }

    QString convert(const Placeholder& placeholder, const QVariant& arg) const {
        switch (placeholder.type.unicode()) {
        case u's':
            return text(placeholder, arg);
        case u'd':
            if (isSigned(arg)) {
                const qint64 n = arg.toLongLong();
                // Negating as unsigned also covers the smallest qint64, whose magnitude does not
                // fit in a qint64. The sign is added after the zeros, so -5 with precision 3 gives
                // "-005".
                const QString digits = QString::number(n < 0 ? 0 - static_cast<quint64>(n) : quint64(n));
                return (n < 0 ? QStringLiteral("-") : QString()) + withMinimumDigits(digits, placeholder);
            }
            if (isUnsigned(arg))
                return withMinimumDigits(QString::number(arg.toULongLong()), placeholder);
            fail();
        case u'u':
            if (!isSigned(arg) && !isUnsigned(arg))
                fail();
            return withMinimumDigits(QString::number(asUnsigned(arg)), placeholder);
        case u'x':
            if (!isSigned(arg) && !isUnsigned(arg))
                fail();
            return withMinimumDigits(QString::number(asUnsigned(arg), 16).toUpper(), placeholder);
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm':
            // Integers are not converted to floating values here: an Int given to "%f" throws.
            if (!isFloating(arg))
                fail();
            return floating(placeholder, arg.toDouble());
        default:
            fail();
        }
    }

    QString text(const Placeholder& placeholder, const QVariant& arg) const {
        QString s;
        if (arg.typeId() == QMetaType::QString)
            s = arg.toString();
        else if (arg.typeId() == QMetaType::QChar)
            s = QString(arg.toChar());
        else
            fail();
        if (placeholder.precision)
            s.truncate(*placeholder.precision);
        return s;
    }

    static QString floating(const Placeholder& placeholder, double value) {
        // Must come first, because ToDecimal throws on such values. The text is still padded to
        // the width by run(), but gets no currency sign.
        if (!std::isfinite(value))
            return NonFiniteText(value);
        switch (placeholder.type.unicode()) {
        case u'e':
            return scientific(value, std::clamp(placeholder.precision.value_or(15), 1, 17));
        case u'g':
            return GeneralFormat(value, placeholder.precision.value_or(15));
        case u'f':
            return FixedFormat(value, placeholder.precision.value_or(2), false);
        case u'n':
            return FixedFormat(value, placeholder.precision.value_or(2), true);
        default: // money: French currency layout
            return FixedFormat(value, placeholder.precision.value_or(2), true) + kThousandsSeparator +
                   QChar(u'\u20AC');
        }
    }

    static QString scientific(double value, int significant) {
        const Decimal d = RoundedToSignificant(ToDecimal(value, significant), significant);
        QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
        // Rounding strips trailing zeros, so they are put back: 1500 with 4 significant digits
        // goes from "15" to "1500" and prints as "1,500E+003". At most `significant` digits remain
        // after rounding, so the count is not negative.
        digits += QString(significant - digits.size(), u'0');
        // Decimal has its point before the first digit and this notation after it, hence the 1
        // subtracted. Zero has no digits and must show exponent 0, not -1.
        const int exponent = d.isZero() ? 0 : d.exponent - 1;
        QString result = d.negative ? QStringLiteral("-") : QString();
        result += digits.left(1);
        if (significant > 1)
            result += kDecimalSeparator + digits.mid(1);
        result += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        result += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar(u'0'));
        return result;
    }

    static QString pad(const QString& s, const Placeholder& placeholder) {
        // The width is a minimum: longer text is returned whole. Also keeps the count of blanks
        // below positive.
        if (s.size() >= placeholder.width)
            return s;
        const QString blanks(placeholder.width - s.size(), u' ');
        return placeholder.leftAligned ? s + blanks : blanks + s;
    }

    const QString& fmt_;
    const QVariantList& args_;
    qsizetype next_ = 0;
};

} // namespace

QString Format(const QString& fmt, const QVariantList& args) {
    return Formatter(fmt, args).run();
}

} // namespace base
