/*
 * Converts field values between their stored QVariant form and text, numbers, booleans and dates,
 * with French conventions for text: decimal comma and day before month. Field getters convert the
 * stored value at each call and leave it unchanged, while the setters all end in Field::SetValue,
 * which checks with the dataset, converts to the field's type, validates, stores and then
 * notifies. Null reads as an empty text, zero, false or an invalid date. Text that cannot be read
 * throws EConvertError, and an integer outside its field type's range throws EDBEngineError. Dates
 * and numbers meet through a serial: whole days since kSerialEpoch plus the fraction of the day.
 */
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/Errors.h"

#include "base/NumberMask.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

namespace db {
namespace {

// Day 0 of the engine's date-time numbers: 30 December 1899.
const QDate kSerialEpoch(1899, 12, 30);

[[noreturn]] void NotConvertible(const QString& text, const char* what) {
    // Both arguments go into one arg() call, so a "%2" typed by the user inside the text is not
    // taken for a placeholder.
    throw base::EConvertError(QStringLiteral("'%1' n'est pas %2 correcte.").arg(text, QLatin1String(what)));
}

// At most `size` UTF-16 units of the text, cut between two characters: never inside a surrogate
// pair nor between a letter and its combining marks.
QString CutAtCharacter(const QString& text, int size) {
    // With "e" followed by a combining accent and a size of 1, position 1 is no boundary, so the
    // cut moves back to 0 and the result is empty rather than a bare "e".
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    boundaries.setPosition(size);
    const qsizetype end = boundaries.isAtBoundary() ? size : boundaries.toPreviousBoundary();
    return text.left(qMax<qsizetype>(0, end));
}

bool IsText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// Spaces, no-break spaces and narrow no-break spaces count as thousands separators and are
// dropped, then the comma becomes a point: "1 234,5" gives 1234.5. "1.234,5" ends up with two
// points and throws, and so does blank text, which is why ToFloat tests for it first.
double ParseFloat(const QString& text) {
    QString s = text.trimmed();
    s.remove(u' ');
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) {
        // The error quotes the text as received, not the stripped copy.
        NotConvertible(text, "une valeur en virgule flottante");
    }
    return v;
}

QDateTime ParseDateTime(const QString& text) {
    const QString s = text.trimmed();
    static const char* const kFormats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                           "d/M/yyyy H:mm:ss",    "d/M/yyyy",         "yyyy-MM-ddTHH:mm:ss",
                                           "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"};
    // The first format that fits the whole trimmed text wins. The slash forms put the day first,
    // so "5/3/2024" is 5 March 2024.
    for (const char* format : kFormats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid()) {
            return dt;
        }
    }
    // A time alone is placed on day 0, so its serial is just the fraction of the day: "06:00:00"
    // gives 0.25.
    const QTime time = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (time.isValid()) {
        return QDateTime(kSerialEpoch, time);
    }
    NotConvertible(text, "une date et heure");
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0,3".
QString FormatFloat(double v) {
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

// 1 January 1900 at 18:00 gives 2.75. Before day 0 the time is still added, not subtracted: 29
// December 1899 at 06:00 gives -0.75, which FromSerial relies on.
double SerialOf(const QDateTime& dt) {
    return static_cast<double>(kSerialEpoch.daysTo(dt.date())) +
           dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime FromSerial(double serial) {
    // floor, not truncation, keeps the fraction positive before day 0: -0.75 splits into day -1
    // and 0.25, which is 06:00 on 29 December 1899.
    const double days = std::floor(serial);
    const auto msecs = static_cast<int>(std::llround((serial - days) * 86400000.0));
    // The milliseconds are added to midnight because rounding can produce a full 86400000, which
    // no QTime can hold; the addition then carries into the next day.
    return QDateTime(kSerialEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(msecs);
}

// Returns the value unchanged when it fits. 40000 passes for a Word and throws for a Smallint;
// types other than these two get the signed 32-bit range.
qint64 CheckedInteger(qint64 v, FieldType type) {
    qint64 low = std::numeric_limits<qint32>::min();
    qint64 high = std::numeric_limits<qint32>::max();
    if (type == FieldType::Smallint) {
        low = -32768;
        high = 32767;
    } else if (type == FieldType::Word) {
        low = 0;
        high = 65535;
    }
    if (v < low || v > high) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("La valeur %1 est hors limites.").arg(v));
    }
    return v;
}

} // namespace

QString Conversion::ToString(const QVariant& value, FieldType) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloat(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is taken as "no time given", so only the date is written; ParseDateTime reads
        // that form back as midnight.
        if (dt.time() == QTime(0, 0)) {
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        }
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 Conversion::ToLargeInt(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        return static_cast<qint64>(std::nearbyint(value.toDouble()));
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return 0;
        }
        bool ok = false;
        // Text must be a plain whole number: "3,5" throws here, although ToFloat accepts it.
        const qint64 v = text.toLongLong(&ok);
        if (!ok) {
            NotConvertible(value.toString(), "une valeur entière");
        }
        return v;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // Keeps the day number and drops the time: 1 January 1900 at 18:00 gives 2.
        return static_cast<qint64>(std::floor(SerialOf(ToDateTime(value))));
    default:
        return value.toLongLong();
    }
}

double Conversion::ToFloat(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.trimmed().isEmpty() ? 0.0 : ParseFloat(text);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return SerialOf(ToDateTime(value));
    case QMetaType::QTime:
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        return value.toDouble();
    }
}

// Text is matched without regard to case against English and French words. Blank text is false,
// and any other word or number, such as "2", throws.
bool Conversion::ToBoolean(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toUpper();
        if (text == QLatin1String("TRUE") || text == QLatin1String("T") || text == QLatin1String("1") ||
            text == QLatin1String("VRAI") || text == QLatin1String("OUI")) {
            return true;
        }
        if (text.isEmpty() || text == QLatin1String("FALSE") || text == QLatin1String("F") ||
            text == QLatin1String("0") || text == QLatin1String("FAUX") || text == QLatin1String("NON")) {
            return false;
        }
        NotConvertible(value.toString(), "une valeur booléenne");
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Compared as a double so that a fraction such as 0.3 counts as true instead of being
        // rounded to 0 first.
        return value.toDouble() != 0.0;
    default:
        return value.toLongLong() != 0;
    }
}

QDateTime Conversion::ToDateTime(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QTime:
        return QDateTime(kSerialEpoch, value.toTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.trimmed().isEmpty() ? QDateTime() : ParseDateTime(text);
    }
    default:
        // Any remaining type is read as a serial: 1.5 gives 31 December 1899 at noon.
        return FromSerial(value.toDouble());
    }
}

bool Conversion::IsNumber(FieldType type) {
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return true;
    default:
        return false;
    }
}

// Null is tested first so that it shows as blank and not as a formatted zero. The display format
// applies to numeric types only; the others fall back to ToString.
QString Conversion::ToDisplayText(const QVariant& value, FieldType type, const QString& displayFormat) {
    if (!value.isValid())
        return {};
    if (IsNumber(type) && !displayFormat.isEmpty())
        return base::FormatFloat(displayFormat, ToFloat(value));
    return ToString(value, type);
}

// Brings a value to the form its field type stores, and returns an invalid QVariant for Null. Here
// `size` limits String only, in UTF-16 units, and 0 means no limit.
QVariant Conversion::Convert(const QVariant& value, FieldType type, int size) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    // An empty text clears a field that is not a text field.
    if (IsText(value) && value.toString().isEmpty() && type != FieldType::String && type != FieldType::Memo &&
        type != FieldType::Unknown) {
        // Text made only of spaces is not empty and goes on to the converters, which give 0 for a
        // number, false for a boolean and Null for a date.
        return {};
    }
    switch (type) {
    case FieldType::String: {
        const QString text = ToString(value, type);
        return size > 0 && text.size() > size ? CutAtCharacter(text, size) : text;
    }
    case FieldType::Memo:
        return ToString(value, type);
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        // The range is checked on the 64-bit value before narrowing, so a number too large for an
        // int throws instead of wrapping.
        return static_cast<int>(CheckedInteger(ToLargeInt(value), type));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return ToFloat(value);
    case FieldType::Boolean:
        return ToBoolean(value);
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate) {
            return value.toDate().isValid() ? value : QVariant();
        }
        const QDateTime dt = ToDateTime(value);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime) {
            return value;
        }
        const QDateTime dt = ToDateTime(value);
        return dt.isValid() ? QVariant(dt.time()) : QVariant();
    }
    case FieldType::DateTime: {
        QDateTime dt = ToDateTime(value);
        if (!dt.isValid()) {
            return {};
        }
        // Stored date-times have whole seconds; the milliseconds are cut, not rounded.
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        return dt;
    }
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::FmtMemo:
    case FieldType::ParadoxOle:
        return IsText(value) ? QVariant(value.toString().toUtf8()) : QVariant(value.toByteArray());
    case FieldType::Unknown:
        return value;
    }
    return value;
}

Field::Field(DataSet& dataSet, const QString& name, FieldType type, int size, bool required, bool calculated)
    : dataSet_(dataSet), name_(name), type_(type), size_(size), required_(required), calculated_(calculated) {
}

QString Field::AsString() const {
    return Conversion::ToString(value_, type_);
}

QString Field::DisplayText() const {
    return Conversion::ToDisplayText(value_, type_, displayFormat_);
}

qint32 Field::AsInteger() const {
    return static_cast<qint32>(Conversion::ToLargeInt(value_));
}

qint64 Field::AsLargeInt() const {
    return Conversion::ToLargeInt(value_);
}

double Field::AsFloat() const {
    return Conversion::ToFloat(value_);
}

bool Field::AsBoolean() const {
    return Conversion::ToBoolean(value_);
}

QDateTime Field::AsDateTime() const {
    return Conversion::ToDateTime(value_);
}

// A Null value gives an invalid date, and a time alone gives day 0, through ToDateTime.
QDate Field::AsDate() const {
    switch (value_.typeId()) {
    case QMetaType::QDate:
        return value_.toDate();
    case QMetaType::QDateTime:
        return value_.toDateTime().date();
    default:
        return Conversion::ToDateTime(value_).date();
    }
}

// Goes through SetValue, so the writable check and both handlers run as for any other assignment.
void Field::Clear() {
    SetValue(QVariant());
}

void Field::SetValue(const QVariant& value) {
    // This check and the conversion both come before value_ is touched, so an exception from
    // either leaves the old value in place.
    dataSet_.CheckFieldWritable(*this);
    QVariant converted = Conversion::Convert(value, type_, type_ == FieldType::String ? size_ : 0);
    if (OnValidate) {
        const QVariant previous = value_;
        // The new value is put in place first so that the handler can read it through the field's
        // own getters. A handler refuses it by throwing, which restores the previous value and
        // passes the exception on.
        value_ = converted;
        try {
            OnValidate(*this);
        } catch (...) {
            value_ = previous;
            throw;
        }
    }
    // Stores the converted value again, replacing whatever the validation handler may have left in
    // value_.
    value_ = std::move(converted);
    // The dataset is told before OnChange runs, so the handler finds it already notified. An
    // exception from OnChange does not undo the assignment.
    dataSet_.FieldValueChanged(*this);
    if (OnChange) {
        OnChange(*this);
    }
}

void Field::SetAsString(const QString& value) {
    SetValue(value);
}

void Field::SetAsInteger(qint32 value) {
    SetValue(value);
}

void Field::SetAsLargeInt(qint64 value) {
    SetValue(value);
}

void Field::SetAsFloat(double value) {
    // For date types the number is a serial, and Convert then keeps the part the field needs: 1.5
    // stores 31 December 1899 in a Date field and 12:00 in a Time field.
    const bool dateLike =
        type_ == FieldType::Date || type_ == FieldType::Time || type_ == FieldType::DateTime;
    SetValue(dateLike ? QVariant(FromSerial(value)) : QVariant(value));
}

void Field::SetAsBoolean(bool value) {
    SetValue(value);
}

// An invalid date-time is stored as Null.
void Field::SetAsDateTime(const QDateTime& value) {
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::SetAsDate(const QDate& value) {
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

// Derives the parameter's type from the value itself, which is passed on unconverted. 64-bit
// integers count as Integer; Null and types not listed, such as QTime or QByteArray, give Unknown.
void Param::SetValue(const QVariant& value) {
    FieldType type = FieldType::Unknown;
    switch (value.typeId()) {
    case QMetaType::QString:
        type = FieldType::String;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        type = FieldType::Integer;
        break;
    case QMetaType::Double:
        type = FieldType::Float;
        break;
    case QMetaType::Bool:
        type = FieldType::Boolean;
        break;
    case QMetaType::QDate:
        type = FieldType::Date;
        break;
    case QMetaType::QDateTime:
        type = FieldType::DateTime;
        break;
    default:
        break;
    }
    Set(value, type);
}

} // namespace db
