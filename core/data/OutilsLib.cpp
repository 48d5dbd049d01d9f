/*
 * Gives the record libraries their searches by index and a query that tests whether a value is
 * present. The index searches share SurIndex, which switches the table's index only for the time
 * of the search.
 */
#include "data/OutilsLib.h"

#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Table.h"

#include <QScopeGuard>

namespace {

// Runs the search in the order of the index, then puts the table back on its primary index.
template <class Recherche> bool SurIndex(db::Table& table, const QString& index, Recherche recherche) {
    table.SetIndexName(index);
    // The guard also runs when the search throws, so a failed search cannot leave the table on the
    // secondary index.
    const auto primaire = qScopeGuard([&table] { table.SetIndexName(QString()); });
    return recherche();
}

} // namespace

bool RechParCode(db::Table& table, int code) {
    // FindKey searches the current index, so any index left by other code is dropped first.
    table.SetIndexName(QString());
    return table.FindKey({code});
}

bool RechSurIndex(db::Table& table, const QString& index, const QVariant& valeur) {
    return SurIndex(table, index, [&] { return table.FindKey({valeur}); });
}

bool RechTexteExact(db::Table& table, const QString& index, const QString& champ, const QString& texte) {
    return SurIndex(table, index, [&] { return table.Locate(champ, {texte}); });
}

bool LigneExiste(const QString& table, const QString& champ, int valeur) {
    db::Query q;
    // SQL cannot bind table or column names, so they go into the text. One row is enough to
    // answer.
    DefinitRequete(q, {QStringLiteral("select 1 from %1 where %2 = :Valeur limit 1").arg(table, champ)});
    q.ParamByName(QStringLiteral("Valeur")).SetAsInteger(valeur);
    q.Open();
    const bool existe = !q.IsEmpty();
    q.Close();
    return existe;
}
