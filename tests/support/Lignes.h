#pragma once

#include "data/DataModule.h"
#include "db/Table.h"

#include <QString>
#include <QVariantMap>

// Appends a row to a table of the open dossier through a cursor of its own.
inline void AjouteLigne(const QString& table, const QVariantMap& valeurs) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        t.FieldByName(it.key()).SetValue(it.value());
    t.Post();
}
