#pragma once

#include "DossierDevises.h"

#include "db/Table.h"

#include <QVariantList>

// An open dossier in euros with the rows a report test adds to its tables.
class SurDossierEtats : public SurDossierOuvert {
protected:
    void SetUp() override {
        SurDossierOuvert::SetUp();
        dmDossier->tDossier.Edit();
        dmDossier->tDossier.Devise->SetAsString(QStringLiteral("EUR"));
        dmDossier->tDossier.Prenom->SetAsString(QStringLiteral("Léa"));
        dmDossier->tDossier.Post();
        AjouteDevise(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("EUR"), 2);
        AjouteDevise(QStringLiteral("USD"), QStringLiteral("Dollar US"), QStringLiteral("USD"), 2);
    }

    // Appends a row to a dossier table: field names separated by ";" and their values.
    static void Ajoute(const QString& table, const QString& champs, const QVariantList& valeurs) {
        db::Table t;
        t.SetDatabaseName(dbnLedgora);
        t.SetTableName(table);
        t.Open();
        t.Append();
        const QStringList noms = champs.split(u';');
        for (int i = 0; i < noms.size(); ++i)
            t.FieldByName(noms[i]).SetValue(valeurs[i]);
        t.Post();
    }

    static void AjouteCompte(int code, const QString& lib, const QVariant& classeur, double soldereel,
                             const QString& devise = QStringLiteral("EUR"), int nboper = 0) {
        Ajoute(QStringLiteral("Compte"),
               QStringLiteral("Code;Lib;Type;Classeur;Soldereel;Soldebqe;Devise;Nboper"),
               {code, lib, QStringLiteral("B"), classeur, soldereel, soldereel, devise, nboper});
    }
};
