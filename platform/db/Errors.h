#pragma once

#include "base/Errors.h"

#include <QString>

namespace db {

// Kinds of failure reported by the dataset layer.
enum class ErrorCode {
    TableNotFound = 1,    // no such table in the folder
    FieldNotFound,        // no field of that name
    IndexNotFound,        // no index of that name
    InvalidPassword,      // protected file and no matching session password
    KeyViolation,         // a unique or primary index already holds that key
    RequiredFieldMissing, // a required field is Null at post
    RecordLocked,         // the file is locked by another program (busy)
    TableInUse,           // refused while a dataset holds the table open (exclusive use, restructuring)
    FileError,            // cannot open, create or write a file
    SqlError,             // a statement that SQLite refuses
    NotEditing,           // a value assigned outside Edit/Insert state
    DataSetClosed,        // an operation that needs an open dataset
    NoRecord,             // no current record (empty dataset)
    InvalidValue,         // a value that does not fit the field or the request
    TransactionError,     // commit/rollback without a transaction, or an operation refused inside one
    ReadOnly,             // writing through a read-only dataset
    UnknownAlias,         // an alias name that the session does not know
};

// The engine's error: a French message for the user and a code for the program.
class EDBEngineError : public base::Exception {
public:
    EDBEngineError(db::ErrorCode code, const QString& message) : base::Exception(message), code_(code) {}
    db::ErrorCode ErrorCode() const { return code_; }

private:
    db::ErrorCode code_;
};

} // namespace db
