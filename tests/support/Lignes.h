#pragma once

#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Table.h"

#include <QString>
#include <QVariantList>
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

// A bank account in euros with no operation, its abbreviation the label's first three letters.
inline void CompteEssai(int code, const QString& lib, int verrouille = 0, int debitDiff = 0,
                        int jourDebit = 0) {
    AjouteLigne(QStringLiteral("Compte"), {{"Code", code},
                                           {"Lib", lib},
                                           {"Abrev", lib.left(3).toUpper()},
                                           {"Type", "B"},
                                           {"Verrouille", verrouille},
                                           {"Devise", "EUR"},
                                           {"Soldeinit", 0.0},
                                           {"Soldereel", 0.0},
                                           {"Soldebqe", 0.0},
                                           {"Soldediff", 0.0},
                                           {"Nboper", 0},
                                           {"Nboperarch", 0},
                                           {"Dernecr", 0},
                                           {"Numchq1", 1},
                                           {"Numchq2", 1},
                                           {"Debitdiff", debitDiff},
                                           {"Jourdebit", jourDebit},
                                           {"Paimnt", "Carte"}});
}

// The first column of every row of a query on the open dossier.
inline QVariantList Colonne(const QString& requete) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({requete});
    q.Open();
    QVariantList valeurs;
    for (q.First(); !q.Eof(); q.Next())
        valeurs << q.Fields(0).Value();
    return valeurs;
}
