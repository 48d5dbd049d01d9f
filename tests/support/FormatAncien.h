#pragma once

#include "db/Database.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>

// Brings a dossier of the current layout back to the layout of an older version ("04.00", "04.50",
// "05.00" or "06.00"), keeping its rows: the tables and fields that later versions added go, the
// fields that they dropped come back (filled), "Ver" says the version. The session must hold the
// dossier's table password when it has one.
namespace format_ancien {

struct ChampsTable {
    const char* table;
    QStringList champs;
};

// The tables that the 04.50 -> 05.00 and 05.00 -> 06.00 steps create.
inline const QStringList kTables500 = {QStringLiteral("Impoper"), QStringLiteral("Paiemnt"),
                                       QStringLiteral("Aidemem")};
inline const QStringList kTables600 = {QStringLiteral("Classe"),     QStringLiteral("Classeur"),
                                       QStringLiteral("Tmpedccla"),  QStringLiteral("Tmpedcclat"),
                                       QStringLiteral("Tmpedccpt"),  QStringLiteral("Tmpedcrub"),
                                       QStringLiteral("Tmpedcrubt"), QStringLiteral("Tmpedbudg")};

// The fields that each step adds.
inline const QList<ChampsTable> kChamps450 = {
    {"Tiers",
     {"Region", "Pays", "Tel2", "Fax2", "Mobile", "Nombqe", "Codebqe", "Guichetbqe", "Numcpte", "Clerib",
      "Libre1", "Libre2", "Libre3"}},
    {"Compte", {"Soldediff"}},
    {"Devise", {"Pays", "Zoneuro", "Nbdec"}},
};
inline const QList<ChampsTable> kChamps500 = {{"Echeanc", {"AutoSai"}}};
inline const QList<ChampsTable> kChamps600 = {
    {"Ventil", {"Classe", "Mtdvd"}},        {"Ecri", {"Mtdvd"}},
    {"Ventiltmp", {"Classe", "Libclasse"}}, {"Compte", {"Classeur", "IBAN", "SWIFT"}},
    {"Banque", {"IBAN", "SWIFT"}},          {"Tiers", {"IBAN", "SWIFT"}},
};

// Files of features that the 06.00 layout no longer has, and one that is not theirs.
inline const QStringList kFichiersObsoletes = {QStringLiteral("PLACEMNT.DB"), QStringLiteral("Placemnt.PX"),
                                               QStringLiteral("IMMOBIL.DB"), QStringLiteral("COURS2.TXT")};
inline const QString kFichierAutre = QStringLiteral("Notes.txt");

inline void RetireChamps(db::Database& base, const QList<ChampsTable>& liste) {
    for (const ChampsTable& t : liste)
        for (const QString& champ : t.champs)
            base.DropField(QLatin1String(t.table), champ);
}

inline void AjouteChampRempli(db::Database& base, const QString& table, const db::FieldDef& champ,
                              const QString& valeur) {
    base.AddField(table, champ);
    base.ExecSQL(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, champ.name), {valeur});
}

inline void RameneAuFormat(const QString& rep, const QString& version) {
    db::Database& base = db::Session::instance().DatabaseFor(rep);
    db::Transaction transaction(base);
    if (version < QLatin1String("06.02"))
        base.ExecSQL(QStringLiteral("UPDATE Ecri SET Etat = 'D' WHERE Genre = 'P'"));
    if (version < QLatin1String("06.00")) {
        for (const QString& table : kTables600)
            base.DropTable(table);
        RetireChamps(base, kChamps600);
        if (version >= QLatin1String("04.50"))
            AjouteChampRempli(base, QStringLiteral("Compte"),
                              {QStringLiteral("Soustype"), db::FieldType::String, 3}, QStringLiteral("CC"));
        for (const QString& nom : kFichiersObsoletes + QStringList{kFichierAutre}) {
            QFile fichier(QDir(rep).filePath(nom));
            fichier.open(QIODevice::WriteOnly);
            fichier.write("x");
        }
    }
    if (version < QLatin1String("05.00")) {
        for (const QString& table : kTables500)
            base.DropTable(table);
        RetireChamps(base, kChamps500);
    }
    if (version < QLatin1String("04.50")) {
        RetireChamps(base, kChamps450);
        AjouteChampRempli(base, QStringLiteral("Devise"),
                          {QStringLiteral("Police"), db::FieldType::String, 30}, QStringLiteral("Arial"));
        base.AlterField(QStringLiteral("Devise"), QStringLiteral("Symb"),
                        {QStringLiteral("Symb"), db::FieldType::String, 5});
        base.DropIndex(QStringLiteral("Changedv"), QString());
        AjouteChampRempli(base, QStringLiteral("Changedv"),
                          {QStringLiteral("Rmq"), db::FieldType::String, 40}, QStringLiteral("ancien"));
    }
    base.ExecSQL(QStringLiteral("UPDATE Dossier SET Ver = ?"), {version});
    transaction.Commit();
}

} // namespace format_ancien
