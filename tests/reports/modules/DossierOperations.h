#pragma once

#include "../DossierEtats.h"

#include "DmEtatAnc.h"
#include "EtatCriteres.h"
#include "ModulesEtats.h"
#include "PrintQString.h"

#include "db/Session.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

#include <memory>

// The dossier of the operation and period-total report tests, in euros: three accounts (one in
// dollars at 0.5 euro, one of a binder that no longer exists, one without binder), a category tree
// (income "Salaire"; expenses "Maison" with "Alimentation" and "Électricité", "Loisirs"), two
// classes, and in January to March 2024 operations reconciled, not reconciled, deferred and
// cancelled, a transfer, an operation without split lines and a two-split operation with one split
// of class 0 and a label; plus planned operations in each schedule state, one with a period code that has no
// label.
class SurDossierOperations : public SurDossierEtats {
protected:
    void SetUp() override {
        SurDossierEtats::SetUp();
        db::Session::instance().SetAlias(dbnLedgoraBin, QStringLiteral(LEDGORA_DATA_DIR)); // Codiv
        Ajoute(QStringLiteral("Classeur"), QStringLiteral("Code;Lib"), {1, QStringLiteral("Banques")});
        Ajoute(QStringLiteral("Changedv"), QStringLiteral("Devise1;Devise2;Dtmaj;Cours"),
               {QStringLiteral("USD"), QStringLiteral("EUR"), QDate(2020, 1, 1), 0.5});
        const QString compte = QStringLiteral("Code;Lib;Type;Classeur;Devise;Soldeinit;Soldereel");
        Ajoute(QStringLiteral("Compte"), compte, {1, "Compte courant", "B", 1, "EUR", 1000.0, 2635.0});
        Ajoute(QStringLiteral("Compte"), compte, {2, "Compte US", "B", 9, "USD", 0.0, 90.0});
        Ajoute(QStringLiteral("Compte"), compte, {3, "Livret", "B", 0, "EUR", 0.0, 200.0});
        const QString rub = QStringLiteral("Code;Lib;Categ;RubParent;Affect");
        Ajoute(QStringLiteral("Rubrique"), rub, {1, "Salaire", "R", 0, 1});
        Ajoute(QStringLiteral("Rubrique"), rub, {10, "Maison", "D", 0, 0});
        Ajoute(QStringLiteral("Rubrique"), rub, {11, "Alimentation", "D", 10, 1});
        Ajoute(QStringLiteral("Rubrique"), rub, {12, "Électricité", "D", 10, 1});
        Ajoute(QStringLiteral("Rubrique"), rub, {20, "Loisirs", "D", 0, 1});
        Ajoute(QStringLiteral("Classe"), QStringLiteral("Code;Lib"), {1, QStringLiteral("Vacances")});
        Ajoute(QStringLiteral("Classe"), QStringLiteral("Code;Lib"), {2, QStringLiteral("Travaux")});
        // code, account, date, type, state, direction, amount (account currency), dossier amount,
        // reconciled on, payee, split lines
        Oper(1, 1, QDate(2024, 1, 5), "E", "D", 100, -100, QDate(2024, 1, 31), "Boulangerie Lefèvre", 1);
        Ventil(1, 1, 11, 1, "D", 100, -100);
        Oper(2, 1, QDate(2024, 1, 10), "E", "C", 2000, 2000, {}, "L'Employeur", 1);
        Ventil(2, 1, 1, 0, "C", 2000, 2000);
        Oper(3, 1, QDate(2024, 2, 3), "D", "D", 50, -50, {}, "Ciné", 1);
        Ventil(3, 1, 20, 2, "D", 50, -50);
        Oper(4, 1, QDate(2024, 2, 15), "A", "D", 30, -30, {}, "Ciné", 1);
        Ventil(4, 1, 20, QVariant(), "D", 30, -30);
        Oper(5, 1, QDate(2024, 3, 1), "E", "D", 80, -80, {}, "Électricité & Co", 2);
        Ventil(5, 1, 11, 2, "D", 60, -60);
        Ventil(5, 2, 12, 0, "D", 20, -20, QStringLiteral("Abonnement"));
        Oper(6, 1, QDate(2024, 3, 5), "E", "D", 200, -200, {}, "Virement", 0, "V");
        Oper(7, 3, QDate(2024, 3, 5), "E", "C", 200, 200, {}, "Virement", 0, "V");
        Oper(8, 2, QDate(2024, 1, 20), "E", "D", 10, -5, QDate(2024, 1, 31), "Shop", 1);
        Ventil(8, 1, 12, 1, "D", 10, -5);
        Oper(9, 1, QDate(2024, 3, 10), "E", "C", 15, 15, {}, "Remboursement", 0);
        // Planned operations: the template operation (genre P) and its schedule row.
        const QString ech = QStringLiteral("Code;Lib;Ecri;Etat;Period;Dtech");
        for (const auto& [code, etat, periode, jour] :
             {std::tuple{1, "F", 4, 10}, std::tuple{2, "E", 8, 5}, std::tuple{3, "S", 4, 1},
              std::tuple{4, "F", 42, 20}}) {
            Oper(20 + code, 1, QDate(2024, 4, 1), "E", "D", 10.0 * code, -10.0 * code, {},
                 QStringLiteral("Plan %1").arg(code), 0, "N", QStringLiteral("P"));
            Ajoute(QStringLiteral("Echeanc"), ech,
                   {code, QStringLiteral("Échéance %1").arg(code), 20 + code, QString::fromLatin1(etat),
                    periode, QDate(2024, 4, jour)});
        }
    }

    void TearDown() override {
        db::Session::instance().DeleteAlias(dbnLedgoraBin);
        SurDossierEtats::TearDown();
    }

    static void Oper(int code, int cpte, const QDate& dt, const char* etat, const char* sens, double mt,
                     double mtdvd, const QVariant& dtpoint, const QString& tiers, int nrventil,
                     const char* type = "N", const QString& genre = QStringLiteral("O")) {
        Ajoute(QStringLiteral("Ecri"),
               QStringLiteral("Code;Cpte;Nr;Dt;Genre;Type;Etat;Sens;Mt;Mtdvd;Dtpoint;Tiers;Nrventil;Ventil"),
               {code, cpte, code, dt, genre, QString::fromLatin1(type), QString::fromLatin1(etat),
                QString::fromLatin1(sens), mt, mtdvd, dtpoint, tiers, nrventil,
                nrventil > 0 ? QVariant(code) : QVariant()});
    }

    static void Ventil(int code, int nr, int rubrique, const QVariant& classe, const char* sens, double mt,
                       double mtdvd, const QVariant& nature = {}) {
        Ajoute(QStringLiteral("Ventil"), QStringLiteral("Code;Nr;Rubrique;Classe;Sens;Mt;Mtdvd;Nature"),
               {code, nr, rubrique, classe, QString::fromLatin1(sens), mt, mtdvd, nature});
    }

    // The module of the number on criteria of January to December 2024 that Modifie may change.
    std::unique_ptr<TdmEtatsAnc> Module(int acces, const std::function<void(TEtatCriteres&)>& Modifie = {}) {
        TEtatCriteres c;
        c.OperPeriode = 12;
        c.OperDtDeb = QDate(2024, 1, 1);
        c.OperDtFin = QDate(2024, 12, 31);
        if (Modifie)
            Modifie(c);
        const QString definition = dir_.filePath(QStringLiteral("%1.rpt").arg(acces));
        QFile::remove(definition);
        c.Enregistre(definition);
        return CreeModuleEtat(acces, definition);
    }

    // The values of the fields (aliases or names) of every row of a dataset, "|" between them.
    static QStringList Lignes(const report::Sources& s, const QString& jeu, const QStringList& champs) {
        const report::Dataset* d = s.find(jeu);
        if (!d)
            return {QStringLiteral("(pas de jeu ") + jeu + u')'};
        QStringList lignes;
        for (int r = 0; r < d->rowCount(); ++r) {
            QStringList valeurs;
            for (const QString& champ : champs) {
                const QString f = d->fieldOf(champ);
                valeurs << (f.isEmpty() ? QStringLiteral("(?)") : d->value(r, f).toString());
            }
            lignes << valeurs.join(u'|');
        }
        return lignes;
    }

    QTemporaryDir dir_;
};
