/*
 * Ties Champ members to the fields of an open table. Each Champ registers with its table when
 * constructed; opening looks up every registered name, closing clears the bindings, and operator*
 * turns a missing binding into an error.
 */
#include "data/TableChamps.h"

#include "data/DataModule.h"
#include "db/Errors.h"

TableChamps::TableChamps(const QString& nomTable) {
    SetDatabaseName(dbnLedgora);
    SetTableName(nomTable);
}

QStringList TableChamps::ChampsAbsents() const {
    QStringList absents;
    for (const Champ* champ : champs_)
        if (!champ->field_)
            absents << champ->nom_;
    return absents;
}

void TableChamps::OpenCursor() {
    // The base opens first, since the fields are looked up in the open table.
    db::Table::OpenCursor();
    for (Champ* champ : champs_)
        champ->Lie();
}

void TableChamps::CloseCursor() {
    // Unbound before the base closes, so that no Champ keeps a pointer to a field of a closed
    // cursor.
    for (Champ* champ : champs_)
        champ->Delie();
    db::Table::CloseCursor();
}

Champ::Champ(TableChamps& table, const char* nom) : table_(table), nom_(QString::fromUtf8(nom)) {
    // The table keeps this address, which is why a Champ cannot be copied.
    table_.champs_.push_back(this);
}

db::Field& Champ::operator*() const {
    if (field_)
        return *field_;
    // A null field_ has two causes, and Active() tells them apart.
    if (!table_.Active())
        throw db::EDBEngineError(db::ErrorCode::DataSetClosed,
                                 QStringLiteral("La table %1 n'est pas ouverte.").arg(table_.TableName()));
    throw db::EDBEngineError(
        db::ErrorCode::FieldNotFound,
        QStringLiteral("Champ '%1' introuvable dans la table %2.").arg(nom_, table_.TableName()));
}

void Champ::SetDisplayFormat(const QString& format) {
    displayFormat_ = format;
    if (field_)
        field_->SetDisplayFormat(format);
}

void Champ::Lie() {
    // A column that is not found leaves field_ null without an error; operator* reports it on
    // first use.
    field_ = table_.FindField(nom_);
    if (field_ && !displayFormat_.isEmpty())
        field_->SetDisplayFormat(displayFormat_);
}
