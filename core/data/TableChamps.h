#pragma once

#include "db/Table.h"

#include <QString>
#include <QStringList>

#include <vector>

class Champ;

// A table component with persistent fields: each Champ member names a field of the table and is
// bound to it whenever the table opens. A field that the table lacks (a layout older than the code)
// does not stop the opening; using it throws EDBEngineError (FieldNotFound).
class TableChamps : public db::Table {
public:
    // Bound to the dossier database; another database may be set while the table is closed.
    explicit TableChamps(const QString& nomTable);

    // The persistent fields that the open table lacks (every one while it is closed).
    QStringList ChampsAbsents() const;

protected:
    void OpenCursor() override;
    void CloseCursor() override;

private:
    friend class Champ;
    std::vector<Champ*> champs_;
};

// One persistent field of a TableChamps, used as a pointer to the db::Field of the current record.
class Champ {
public:
    Champ(TableChamps& table, const char* nom);
    Champ(const Champ&) = delete;
    Champ& operator=(const Champ&) = delete;

    // EDBEngineError: DataSetClosed while the table is closed, FieldNotFound when it lacks the field.
    db::Field& operator*() const;
    db::Field* operator->() const { return &**this; }

    const QString& Nom() const { return nom_; }
    // Kept across closing and reopening the table.
    void SetDisplayFormat(const QString& format);

private:
    friend class TableChamps;
    void Lie();
    void Delie() { field_ = nullptr; }

    TableChamps& table_;
    QString nom_;
    QString displayFormat_;
    db::Field* field_ = nullptr;
};
