#pragma once

#include <QString>
#include <QStringList>

namespace db {

// Field types; the ordinals are the ones the schema dictionary stores.
enum class FieldType {
    Unknown = 0,
    String = 1,
    Smallint = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    VarBytes = 13,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    ParadoxOle = 19,
};

// One column of a table. `size`: characters of a String, characters of a Memo kept "in the record"
// (recorded only), bytes of Bytes/VarBytes, 0 otherwise.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    bool required = false;

    bool operator==(const FieldDef&) const = default;
};

// One index of a table. The empty name is the primary index (primary is then true). A primary index
// is unique. `caseInsensitive` makes its text fields compare without regard to case.
struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;

    bool operator==(const IndexDef&) const = default;
};

// "A;B" -> {"A", "B"} (blanks around names dropped, empty parts skipped).
QStringList SplitFieldNames(const QString& names);

// "Ecri.DB", "ecri.db", "/folder/ECRI.DB" -> "Ecri"/"ecri"/"ECRI": the table name without folder and
// without a ".db" extension (any case).
QString BareTableName(const QString& nameOrPath);

} // namespace db
