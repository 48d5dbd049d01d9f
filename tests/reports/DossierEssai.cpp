// Makes a dossier with a few bank accounts in the default binders and makes it the dossier the program opens
// at start-up, for looking at the reports under the program:
//   HOME=/tmp/essai reports_dossier_essai && HOME=/tmp/essai build/bin/ledgora
#include "DossierEssai.h"
#include "data/DataModule.h"
#include "db/Table.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Ajoute(const QString& table, const QStringList& champs, const QVariantList& valeurs) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (int i = 0; i < champs.size(); ++i)
        t.FieldByName(champs[i]).SetValue(valeurs[i]);
    t.Post();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString rep = CreeDossierEssai(QStringLiteral("Martin"), QStringLiteral("Jeanne"));
    if (rep.isEmpty())
        return 1;
    w_OuvreDossier(rep, true);
    const QStringList champs{"Code",   "Lib",       "Abrev",     "Type",     "Classeur",
                             "Devise", "Soldeinit", "Soldereel", "Soldebqe", "Nboper"};
    Ajoute(QStringLiteral("Compte"), champs,
           {1, "Compte courant", "CC", "B", 1, "EUR", 100.0, 1234.56, 1200.0, 42});
    Ajoute(QStringLiteral("Compte"), champs, {2, "Compte joint", "CJ", "B", 1, "EUR", 0.0, -85.4, -85.4, 17});
    Ajoute(QStringLiteral("Compte"), champs, {3, "Livret A", "LA", "B", 2, "EUR", 5000.0, 7650.0, 7650.0, 6});
    Ajoute(QStringLiteral("Compte"), champs, {4, "PEL", "PEL", "B", 2, "EUR", 2000.0, 2480.75, 2480.75, 3});
    Ajoute(QStringLiteral("Compte"), champs, {5, "Porte-monnaie", "PM", "B", 0, "EUR", 0.0, 32.1, 32.1, 25});
    w_FermeDossier();
    w_EcritDossierDefaut(QFileInfo(rep).fileName());
    std::printf("%s\n", qPrintable(rep));
    return 0;
}
