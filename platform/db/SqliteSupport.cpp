/*
 * Carries values and text rules between Qt and SQLite. Values go out through Bind, by their
 * QVariant type, and come back through Column, by field type; one table, kTypeNames, links field
 * types and declared column types in both directions. StorageValue and CompareStored repeat in
 * memory what Bind writes and how SQLite orders it, so they have to change together.
 * RegisterTextRules must run on a connection before SQL there uses a FRENCH collation. Failed
 * SQLite calls become EDBEngineError through Check and Throw, and Statement ties a prepared
 * statement to a scope.
 */
#include "db/SqliteSupport.h"

#include "db/FrenchText.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <climits>

namespace db {
int FrenchCompareUtf8(const void* a, int sizeA, const void* b, int sizeB, bool caseSensitive);
}

namespace db::sql {
namespace {

QString ValueText(sqlite3_value* value) {
    // The text is fetched before its length: the fetch may convert the value (a number to digits,
    // say), and the byte count must describe the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, since utf8 is destroyed on return.
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// upper()/lower() with an ASCII fast path; Unicode case mapping otherwise.
template <bool Upper> void ChangeCase(sqlite3_context* context, int, sqlite3_value** argv) {
    // NULL stays NULL, as with the built-in functions; a number is not refused but handled as its
    // text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i) {
        // In UTF-8 every byte of a non-ASCII character is 0x80 or more, so one such byte (é is C3
        // A9) sends the whole text to the Unicode mapping.
        ascii = text[i] < 0x80;
    }
    if (!ascii) {
        const QString value = ValueText(argv[0]);
        ResultText(context, Upper ? FrenchUpper(value) : FrenchLower(value));
        return;
    }
    // The change is made in a copy because the buffer behind argv belongs to SQLite. ASCII mapping
    // keeps the length, so size still holds for the result.
    QByteArray out(reinterpret_cast<const char*>(text), size);
    for (char& c : out) {
        if (Upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!Upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    sqlite3_result_text(context, out.constData(), size, SQLITE_TRANSIENT);
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // A NULL among the operands, the escape included, makes the result NULL rather than false.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = ValueText(argv[2]);
        // The size counts UTF-16 units, so a character outside the basic plane (two units) is
        // refused as well as an empty or longer text.
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // SQLite turns "x LIKE y" into like(y, x), so argv[0] is the pattern and argv[1] the text
    // tested. In the two-argument form escape is still U+0000.
    sqlite3_result_int(context, FrenchLike(ValueText(argv[0]), ValueText(argv[1]), escape) ? 1 : 0);
}

// SQLite passes each length before its text, while FrenchCompareUtf8 takes the text first. The
// texts are not zero-terminated, so the lengths must go along.
int CollateFrench(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return FrenchCompareUtf8(a, sizeA, b, sizeB, true);
}

int CollateFrenchNoCase(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return FrenchCompareUtf8(a, sizeA, b, sizeB, false);
}

// One row of the mapping between a field type and the column type declared in SQL. DeclaredType
// joins word and suffix; TypeOfDeclared recognises the word alone.
struct TypeName {
    FieldType type;
    const char* word;   // first word of the declared type
    const char* suffix; // gives the affinity
    // Whether a positive field size is written in parentheses after the type.
    bool sized;
};

// Each word occurs once, so reading a declaration back is unambiguous. The suffix steers SQLite's
// affinity: plain "DATE" would give NUMERIC, while "DATE TEXT" gives TEXT and leaves ISO dates as
// text. Changing a word would stop existing tables from being recognised by it.
constexpr TypeName kTypeNames[] = {
    {FieldType::String, "VARCHAR", "", true},
    {FieldType::Smallint, "SMALLINT", "", false},
    {FieldType::Integer, "INTEGER", "", false},
    {FieldType::Word, "WORD", " INTEGER", false},
    {FieldType::Boolean, "BOOLEAN", "", false},
    {FieldType::Float, "FLOAT", "", false},
    {FieldType::Currency, "MONEY", " REAL", false},
    {FieldType::BCD, "BCD", " REAL", true},
    {FieldType::Date, "DATE", " TEXT", false},
    {FieldType::Time, "TIME", " TEXT", false},
    {FieldType::DateTime, "DATETIME", " TEXT", false},
    {FieldType::Bytes, "BYTES", " BLOB", true},
    {FieldType::VarBytes, "VARBYTES", " BLOB", true},
    {FieldType::AutoInc, "AUTOINC", " INTEGER", false},
    {FieldType::Blob, "BLOB", "", true},
    {FieldType::Memo, "MEMO", " TEXT", true},
    {FieldType::Graphic, "GRAPHIC", " BLOB", true},
    {FieldType::FmtMemo, "FMTMEMO", " BLOB", true},
    {FieldType::ParadoxOle, "OLE", " BLOB", true},
};

// "YYYY-MM-DD" (what Bind writes) read without the general date parser.
QVariant ParseIsoDate(const char* text, int size) {
    // The length is tested first so that the fixed positions below stay inside the text. Anything
    // after the tenth character is ignored.
    if (size >= 10 && text[4] == '-' && text[7] == '-') {
        int digits[8];
        const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            digits[i] = text[at[i]] - '0';
            ok = digits[i] >= 0 && digits[i] <= 9;
        }
        if (ok) {
            // "2024-03-15" gives the digits 2,0,2,4,0,3,1,5 and so 2024, 3 and 15. A date such as
            // 2024-02-30 fails isValid and goes on to the general parser.
            const QDate date(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                             digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
            if (date.isValid()) {
                return date;
            }
        }
    }
    const QDate date = QDate::fromString(QString::fromUtf8(text, size).left(10), Qt::ISODate);
    // Unreadable text yields an invalid QVariant, which looks the same to the caller as a NULL
    // column.
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

void RegisterTextRules(sqlite3* db) {
    // SQLITE_DETERMINISTIC promises equal results for equal arguments, which lets SQLite use the
    // functions in indexes and compute constant calls once. The functions must therefore not
    // depend on changing state.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    Check(db, sqlite3_create_function(db, "upper", 1, flags, nullptr, ChangeCase<true>, nullptr, nullptr));
    Check(db, sqlite3_create_function(db, "lower", 1, flags, nullptr, ChangeCase<false>, nullptr, nullptr));
    // Same name and argument count as the built-in, so this replaces it and the LIKE operator
    // follows. The form with ESCAPE is a separate function of three arguments.
    Check(db, sqlite3_create_function(db, "like", 2, flags, nullptr, Like, nullptr, nullptr));
    Check(db, sqlite3_create_function(db, "like", 3, flags, nullptr, Like, nullptr, nullptr));
    // An index on a FRENCH column is stored in this order; if the comparison rules change,
    // existing indexes must be rebuilt or searches in them go wrong.
    Check(db, sqlite3_create_collation(db, "FRENCH", SQLITE_UTF8, nullptr, CollateFrench));
    Check(db, sqlite3_create_collation(db, "FRENCH_NOCASE", SQLITE_UTF8, nullptr, CollateFrenchNoCase));
}

QString Quote(const QString& identifier) {
    QString quoted;
    quoted.reserve(identifier.size() + 2);
    quoted += u'"';
    for (const QChar c : identifier) {
        // For example a"b becomes "a""b", which SQL reads back as the single name a"b.
        if (c == u'"') {
            quoted += u'"';
        }
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

bool IsTextType(FieldType type) {
    // These are the types compared with the FRENCH collations by the table code. FmtMemo is left
    // out: it is declared as BLOB.
    return type == FieldType::String || type == FieldType::Memo;
}

QString DeclaredType(const FieldDef& field) {
    for (const TypeName& name : kTypeNames) {
        if (name.type == field.type) {
            QString declared = QString::fromLatin1(name.word) + QString::fromLatin1(name.suffix);
            // A String of size 30 gives "VARCHAR(30)" and a Currency gives "MONEY REAL" whatever
            // its size.
            if (name.sized && field.size > 0) {
                declared += QStringLiteral("(%1)").arg(field.size);
            }
            return declared;
        }
    }
    // Reached for a type without a row in kTypeNames, such as Unknown.
    throw EDBEngineError(ErrorCode::InvalidValue,
                         QStringLiteral("Type de champ non géré (%1) pour le champ %2.")
                             .arg(static_cast<int>(field.type))
                             .arg(field.name));
}

// Looks first for a word from kTypeNames, then falls back on the affinity rules. size must point
// to an int; it becomes 0 when no readable size is declared.
FieldType TypeOfDeclared(const QString& declared, int* size) {
    const QStringView text = QStringView(declared).trimmed();
    *size = 0;
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const QStringView inside = text.mid(open + 1, text.indexOf(u')', open) - open - 1);
        *size = inside.left(inside.indexOf(u',')).toInt();
    }
    const QStringView head = text.left(open >= 0 ? open : text.size());
    // When there is no blank, indexOf gives -1 and left(-1) keeps the whole text. "BCD REAL(4)" is
    // cut to "BCD REAL", then to "BCD".
    const QStringView word = head.left(head.indexOf(u' ')).trimmed();
    for (const TypeName& name : kTypeNames) {
        if (word.compare(QLatin1String(name.word), Qt::CaseInsensitive) == 0) {
            return name.type;
        }
    }
    // A table made by plain SQL: go by SQLite's affinity rules.
    const auto has = [&](const char* part) {
        return text.contains(QLatin1String(part), Qt::CaseInsensitive);
    };
    // The order of these tests matters, as in SQLite: a type containing both INT and CHAR counts
    // as integer.
    if (has("INT")) {
        return FieldType::Integer;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        // "NVARCHAR(50)" becomes a String of 50, while "TEXT" without a size becomes a Memo.
        return *size > 0 ? FieldType::String : FieldType::Memo;
    }
    if (text.isEmpty() || has("BLOB")) {
        // A column declared without a type is Unknown, so Column goes by what each value is stored
        // as.
        return text.isEmpty() ? FieldType::Unknown : FieldType::Blob;
    }
    return FieldType::Float;
}

// The message and extended code are those of the connection's latest call, so this must run right
// after the failure, before another call on db. Without a connection, rc alone supplies both.
void Throw(sqlite3* db, int rc, const QString& context) {
    const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const QString suffix = context.isEmpty() ? QString() : QStringLiteral("\n") + context;
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        throw EDBEngineError(ErrorCode::KeyViolation, QStringLiteral("Violation de clé.") + suffix);
    case SQLITE_CONSTRAINT_NOTNULL: {
        // SQLite's message ends in "table.column", so the part after the last dot is the field
        // name.
        const QString field = detail.section(u'.', -1);
        throw EDBEngineError(ErrorCode::RequiredFieldMissing,
                             QStringLiteral("Le champ '%1' doit avoir une valeur.").arg(field) + suffix);
    }
    default:
        break;
    }
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xFF is 10,
    // SQLITE_IOERR.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EDBEngineError(ErrorCode::RecordLocked,
                             QStringLiteral("Table verrouillée par un autre programme.") + suffix);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        throw EDBEngineError(ErrorCode::FileError,
                             QStringLiteral("Erreur d'accès au fichier : %1").arg(detail) + suffix);
    default:
        throw EDBEngineError(ErrorCode::SqlError, QStringLiteral("Erreur SQL : %1").arg(detail) + suffix);
    }
}

void Check(sqlite3* db, int rc, const QString& context) {
    if (rc != SQLITE_OK) {
        Throw(db, rc, context);
    }
}

// index counts from 1, as SQLite parameters do. Only a QVariant without a type is bound as NULL.
// The buffers here are temporary, hence SQLITE_TRANSIENT for each text and blob.
void Bind(sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        // Four digits hold only these years. An invalid date leaves year at 0 and takes the other
        // branch.
        if (year >= 1 && year <= 9999) {
            // "yyyy-MM-dd", as QDate writes it in ISO form, without building a string.
            char text[10];
            const auto digits = [&text](int at, int number, int count) {
                // Fills from the right, with leading zeros: month 3 at position 5 puts '3' in
                // text[6], then '0' in text[5].
                for (int i = at + count - 1; i >= at; --i, number /= 10) {
                    text[i] = static_cast<char>('0' + number % 10);
                }
            };
            digits(0, year, 4);
            text[4] = '-';
            digits(5, month, 2);
            text[7] = '-';
            digits(8, day, 2);
            // text has no terminating zero, so the length 10 must be given.
            rc = sqlite3_bind_text(stmt, index, text, 10, SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_text(stmt, index, date.toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
        }
        break;
    }
    case QMetaType::QTime:
        rc = sqlite3_bind_text(stmt, index,
                               value.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1,
                               SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        // Fixed-width fields from year to second make text order equal time order. Milliseconds
        // and the time zone are not stored.
        rc = sqlite3_bind_text(
            stmt, index,
            value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8().constData(), -1,
            SQLITE_TRANSIENT);
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    default: {
        // As UTF-8, the connection's encoding, so that SQLite stores it without converting it.
        const QByteArray text = value.toString().toUtf8();
        rc =
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    Check(sqlite3_db_handle(stmt), rc);
}

QString ColumnText(sqlite3_stmt* stmt, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, index));
}

// A typed branch applies when the stored class fits the field; otherwise the break leads to the
// second switch, because SQLite columns may hold values of another class.
QVariant Column(sqlite3_stmt* stmt, int index, FieldType type) {
    const int stored = sqlite3_column_type(stmt, index);
    if (stored == SQLITE_NULL) {
        return {};
    }
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return ColumnText(stmt, index);
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        if (stored == SQLITE_INTEGER) {
            return sqlite3_column_int(stmt, index);
        }
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        // Whole numbers may be stored as integers, and 3 must still reach a numeric field as the
        // double 3.0.
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
            return sqlite3_column_double(stmt, index);
        }
        break;
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER) {
            return sqlite3_column_int(stmt, index) != 0;
        }
        break;
    case FieldType::Date:
        if (stored == SQLITE_TEXT) {
            return ParseIsoDate(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                sqlite3_column_bytes(stmt, index));
        }
        break;
    case FieldType::Time:
        if (stored == SQLITE_TEXT) {
            return QTime::fromString(ColumnText(stmt, index), Qt::ISODate);
        }
        break;
    case FieldType::DateTime:
        if (stored == SQLITE_TEXT) {
            return QDateTime::fromString(ColumnText(stmt, index), Qt::ISODate);
        }
        break;
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::FmtMemo:
    case FieldType::ParadoxOle:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index)),
                          sqlite3_column_bytes(stmt, index));
    // The table code reads row keys this way, so dates stay ISO text and can be compared with
    // StorageValue results.
    case FieldType::Unknown:
        break;
    }
    // A value stored with another type than the column's: its own type.
    switch (stored) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, index);
        // Values within int range come back as int; 3000000000 does not fit and stays a qint64.
        return v >= INT_MIN && v <= INT_MAX ? QVariant(static_cast<int>(v)) : QVariant(v);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, index);
    case SQLITE_TEXT:
        return ColumnText(stmt, index);
    default:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index)),
                          sqlite3_column_bytes(stmt, index));
    }
}

// The formats must match those in Bind, or a search key would not equal the stored text. Other
// types pass unchanged.
QVariant StorageValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return value;
    }
}

namespace {

// Ranks follow SQLite's order: NULL, numbers, text, blobs. A QDate would rank as a number here, so
// dates must go through StorageValue first.
int StorageClass(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::QString:
        return 2;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 1;
    }
}

} // namespace

// Must agree with the ORDER BY of the same collation, since key searches rely on both giving one
// order.
int CompareStored(const QVariant& a, const QVariant& b, const QString& collation) {
    const int ca = StorageClass(a);
    const int cb = StorageClass(b);
    if (ca != cb) {
        return ca < cb ? -1 : 1;
    }
    switch (ca) {
    case 0:
        return 0;
    case 1: {
        // Integers are compared as 64-bit values because a double cannot tell 9007199254740993
        // from 9007199254740992.
        const bool integers = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double;
        if (integers) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2:
        if (collation.isEmpty()) {
            // SQLite's binary order compares UTF-8 bytes. QString compares UTF-16 units, which
            // would put U+1F600 before U+FF01 instead of after it.
            const QByteArray x = a.toString().toUtf8();
            const QByteArray y = b.toString().toUtf8();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return FrenchCompare(a.toString(), b.toString(),
                             collation.compare(QLatin1String("FRENCH_NOCASE"), Qt::CaseInsensitive) != 0);
    default: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

Statement::Statement(sqlite3* db, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    // On failure SQLite sets stmt_ to null, so nothing is left to finalize when the constructor
    // throws and the destructor does not run. Only the first statement in sql is compiled.
    Check(db, sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr), sql);
}

Statement::~Statement() {
    if (owned_) {
        sqlite3_finalize(stmt_);
    } else if (stmt_) {
        // Reset ends the execution and lets go of its read position, but keeps the bindings;
        // clearing them stops old values from reaching the next user of a cached statement.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

void Statement::BindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        // List positions start at 0, SQL parameters at 1.
        Bind(i + 1, values.at(i));
    }
}

// After false, do not step again without a reset: SQLite would start the statement over.
bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The exception is built before unwinding reaches the destructor, whose reset would otherwise
    // come ahead of reading the error.
    Throw(sqlite3_db_handle(stmt_), rc);
}

void Statement::Run() {
    // An INSERT finishes on the first step; rows from a statement that returns some are discarded.
    while (Step()) {
    }
}

} // namespace db::sql
