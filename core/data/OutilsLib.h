#pragma once

#include "db/DataSet.h"

#include <QString>
#include <QVariant>

namespace db {
class Table;
}

// Helpers shared by the record libraries.

// Searches. Each leaves the table on its primary index; a search that
// fails leaves the cursor where it was.

// Exact key search on the primary index.
bool RechParCode(db::Table& table, int code);
// Exact key search on the named index (a case-insensitive index matches without regard to case).
bool RechSurIndex(db::Table& table, const QString& index, const QVariant& valeur);
// The first row, in the order of the named index, whose field holds exactly the text (case counts).
bool RechTexteExact(db::Table& table, const QString& index, const QString& champ, const QString& texte);

// True when a row of the dossier table has the value in the field. The table is read for the
// question only; its name and the field's are the program's own, the value is bound.
bool LigneExiste(const QString& table, const QString& champ, int valeur);

// Edits the current row, lets the change fill it, and posts it. On any failure the edit is cancelled
// (a pending edit would be posted by the next move of the table) and the error raised again.
template <class Changement> void ModifieLigne(db::DataSet& table, Changement changement) {
    table.Edit();
    try {
        changement();
        table.Post();
    } catch (...) {
        if (table.State() == db::DataSetState::Edit)
            table.Cancel();
        throw;
    }
}
