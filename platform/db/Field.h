#pragma once

#include "db/Structure.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace db {

class DataSet;

// A typed value with the engine's conversions; shared by fields and query parameters.
// Null is an invalid QVariant. Reading a Null gives "", 0, 0.0, false or an invalid date.
// Text converts from and to numbers and dates in French ("," decimal, dd/MM/yyyy; ISO is read too);
// a text that does not convert throws base::EConvertError.
class Conversion {
public:
    static QString ToString(const QVariant& value, FieldType type);
    static qint64 ToLargeInt(const QVariant& value);
    static double ToFloat(const QVariant& value);
    static bool ToBoolean(const QVariant& value);
    static QDateTime ToDateTime(const QVariant& value);
    // The value as the type holds it: QString, int, double, bool, QDate, QTime, QDateTime,
    // QByteArray; a Null stays Null. `size` cuts strings (0 = no limit).
    static QVariant Convert(const QVariant& value, FieldType type, int size = 0);
    // The value as a control or a grid shows it: empty for Null, a number through the display
    // format when one is set, anything else as ToString gives it.
    static bool IsNumber(FieldType type); // integer, float, currency and BCD types
    static QString ToDisplayText(const QVariant& value, FieldType type, const QString& displayFormat);
};

// One column of a dataset's current record. Owned by its dataset; the object stays the same while
// the dataset stays open (also across refreshes).
class Field {
public:
    Field(DataSet& dataSet, const QString& name, FieldType type, int size, bool required, bool calculated);

    DataSet& Owner() const { return dataSet_; }
    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    bool Calculated() const { return calculated_; }
    int Index() const { return index_; } // position in the dataset's field list

    // Kept for display code (a format such as "###,##0.00").
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }

    bool IsNull() const { return !value_.isValid(); }
    const QVariant& Value() const { return value_; }

    QString AsString() const;
    QString DisplayText() const; // see Conversion::ToDisplayText
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;

    // Setters need the dataset in Edit or Insert state (a calculated field also inside OnCalcFields),
    // else EDBEngineError (NotEditing). A longer text keeps its first Size characters.
    void Clear();
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value);
    void SetAsInteger(qint32 value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsDate(const QDate& value);

    // OnValidate runs before a new value is stored (throwing refuses it); OnChange after.
    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

    // Used by the dataset to load the record without the edit checks.
    void LoadValue(const QVariant& value) { value_ = value; }
    void LoadValue(QVariant&& value) { value_ = std::move(value); }
    void SetIndex(int index) { index_ = index; }

private:
    DataSet& dataSet_;
    QString name_;
    FieldType type_;
    int size_;
    bool required_;
    bool calculated_;
    int index_ = -1;
    QString displayFormat_;
    QVariant value_;
};

// A query parameter (":Name" in the SQL text). Null until set; always bound, never spliced.
class Param {
public:
    explicit Param(const QString& name) : name_(name) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    bool IsNull() const { return !value_.isValid(); }
    QVariant Value() const { return value_; }
    QString AsString() const { return Conversion::ToString(value_, type_); }

    // Null. A parameter never set nor cleared is refused when the statement runs.
    void Clear() {
        value_ = QVariant();
        assigned_ = true;
    }
    bool Assigned() const { return assigned_; }
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { Set(value, FieldType::String); }
    void SetAsInteger(qint32 value) { Set(value, FieldType::Integer); }
    void SetAsLargeInt(qint64 value) { Set(value, FieldType::Integer); }
    void SetAsFloat(double value) { Set(value, FieldType::Float); }
    void SetAsBoolean(bool value) { Set(value, FieldType::Boolean); }
    void SetAsDate(const QDate& value) { Set(value, FieldType::Date); }             // binds "YYYY-MM-DD"
    void SetAsDateTime(const QDateTime& value) { Set(value, FieldType::DateTime); } // "YYYY-MM-DDTHH:MM:SS"

private:
    void Set(const QVariant& value, FieldType type) {
        value_ = value;
        type_ = type;
        assigned_ = true;
    }

    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
    bool assigned_ = false;
};

} // namespace db
