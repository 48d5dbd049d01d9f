/*
 * Changes table structures through the database, by table name, while the caller's component is
 * closed. The routines that take a component check that it is open and exclusive, then hand their
 * change to Restructure, which closes it, runs the change in a transaction and reopens it if
 * asked. SupprimeChamp takes no component and runs its own transaction on the database it looks
 * up.
 */
#include "dossier/Restructure.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The checks every routine makes before it touches the table.
void VerifieOuvertureExclusive(const db::Table& table) {
    if (!table.Active())
        throw db::EDBEngineError(
            db::ErrorCode::DataSetClosed,
            QStringLiteral("La table %1 doit être ouverte pour être restructurée.").arg(table.TableName()));
    if (!table.Exclusive())
        throw db::EDBEngineError(
            db::ErrorCode::TableInUse,
            QStringLiteral("La table %1 doit être ouverte en exclusivité pour être restructurée.")
                .arg(table.TableName()));
}

// Runs the change on the closed table, in a unit of work of its own; reopens the table afterwards
// when asked, whatever happened.
template <class Travail> void Restructure(db::Table& table, bool rouvre, Travail&& travail) {
    db::Database& base = table.GetDatabase();
    table.Close();
    // Declared before the transaction, so it runs after it: when the change throws, the
    // transaction has already ended by the time the table is opened again.
    const auto reouverture = qScopeGuard([&] {
        if (rouvre)
            table.Open();
    });
    db::Transaction transaction(base);
    travail(base, table.TableName());
    transaction.Commit();
}

// The check comes first, so a table that is not open exclusively is refused even when the field
// exists and nothing would be added.
void AjouteChampAbsent(db::Table& table, const QString& nom, db::FieldType type, int taille) {
    VerifieOuvertureExclusive(table);
    if (table.FindField(nom))
        return;
    AjouteChamp(table, {nom, type, taille});
}

// Returns the position in the list given, letter case ignored, or -1 when the field is absent.
int IndiceChamp(const QList<db::FieldDef>& champs, const QString& nom) {
    const auto trouve = std::find_if(champs.begin(), champs.end(), [&](const db::FieldDef& champ) {
        return champ.name.compare(nom, Qt::CaseInsensitive) == 0;
    });
    return trouve == champs.end() ? -1 : static_cast<int>(trouve - champs.begin());
}

} // namespace

void AjouteChamp(db::Table& Table, const TDescrChamp& Champ) {
    VerifieOuvertureExclusive(Table);
    Restructure(Table, true, [&](db::Database& base, const QString& nomTable) {
        // Only a text field keeps its length: a description of type Integer with a length of 10 is
        // added with size 0.
        base.AddField(nomTable,
                      {Champ.Nom, Champ.Type, Champ.Type == db::FieldType::String ? Champ.Longueur : 0});
    });
}

void AjouteChampAlpha(db::Table& Table, const QString& Nom, int Taille) {
    AjouteChampAbsent(Table, Nom, db::FieldType::String, Taille);
}

void AjouteChampCourt(db::Table& Table, const QString& Nom) {
    AjouteChampAbsent(Table, Nom, db::FieldType::Smallint, 0);
}

void AjouteChampEntier(db::Table& Table, const QString& Nom) {
    AjouteChampAbsent(Table, Nom, db::FieldType::Integer, 0);
}

void AjouteChampNombre(db::Table& Table, const QString& Nom) {
    AjouteChampAbsent(Table, Nom, db::FieldType::Float, 0);
}

void ModifieChamp(db::Table& Table, const QString& Champ, const TDescrChamp& Description) {
    VerifieOuvertureExclusive(Table);
    // Here false leaves the table closed, so the caller must reopen it before using it again.
    Restructure(Table, false, [&](db::Database& base, const QString& nomTable) {
        const QList<db::FieldDef> champs = base.FieldDefs(nomTable);
        const int indice = IndiceChamp(champs, Champ);
        if (indice < 0)
            throw db::EDBEngineError(db::ErrorCode::FieldNotFound,
                                     QStringLiteral("La table %1 n'a pas de champ %2.").arg(nomTable, Champ));
        // Starts from the current definition and lays the given properties over it: for a text
        // field of 20, a description holding only a length of 40 changes the size and keeps name
        // and type.
        db::FieldDef nouveau = champs.at(indice);
        if (!Description.Nom.isEmpty())
            nouveau.name = Description.Nom;
        if (Description.Type != db::FieldType::Unknown)
            nouveau.type = Description.Type;
        if (Description.Longueur != 0)
            nouveau.size = Description.Longueur;
        // A text field of 30 turned into an integer would otherwise carry its size of 30 along.
        if (nouveau.type != db::FieldType::String && nouveau.type != db::FieldType::Memo &&
            nouveau.type != db::FieldType::Bytes && nouveau.type != db::FieldType::VarBytes)
            nouveau.size = 0;
        // The field is addressed by its stored name, since the new definition may rename it.
        if (nouveau != champs.at(indice))
            base.AlterField(nomTable, champs.at(indice).name, nouveau);
    });
}

void ModifieClePrimaire(db::Table& Table, int NbChamps) {
    if (NbChamps < 1)
        throw db::EDBEngineError(db::ErrorCode::InvalidValue,
                                 QStringLiteral("Une clé doit comporter au moins un champ."));
    VerifieOuvertureExclusive(Table);
    // Read while the table is still open; a count that is too large is thus refused without
    // closing it.
    const int nbChampsTable = Table.FieldCount();
    if (NbChamps > nbChampsTable)
        throw db::EDBEngineError(db::ErrorCode::InvalidValue,
                                 QStringLiteral("La table %1 n'a que %2 champs : une clé de %3 champs est "
                                                "impossible.")
                                     .arg(Table.TableName())
                                     .arg(nbChampsTable)
                                     .arg(NbChamps));
    Restructure(Table, true, [&](db::Database& base, const QString& nomTable) {
        db::IndexDef cle;
        cle.primary = true;
        cle.unique = true;
        const QList<db::FieldDef> champs = base.FieldDefs(nomTable);
        // With fields ID, Rang, Libelle and NbChamps of 2, the key becomes ID, Rang.
        for (int i = 0; i < NbChamps; ++i)
            cle.fields << champs.at(i).name;
        const QList<db::IndexDef> index = base.IndexDefs(nomTable);
        // The same fields in another order do not count as the same key. This return leaves only
        // the lambda: Restructure still commits and reopens the table.
        if (!index.isEmpty() && index.first().primary && index.first().fields == cle.fields)
            return;
        base.AddIndex(nomTable, cle);
    });
}

void SupprimeChamp(const QString& Base, const QString& NomTable, const QString& NomChamp) {
    db::Database& base = db::Session::instance().DatabaseFor(Base);
    // Looked up before the transaction starts, so an absent field costs no unit of work.
    if (IndiceChamp(base.FieldDefs(NomTable), NomChamp) < 0)
        return;
    db::Transaction transaction(base);
    base.DropField(NomTable, NomChamp);
    transaction.Commit();
}
