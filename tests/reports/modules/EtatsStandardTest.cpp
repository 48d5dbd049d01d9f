/*
 * Runs ten standard reports from definition to text and compares each with its expected file. For
 * every report the loop creates the module from the .rpt, lays its sources out with the .gab
 * template of the same name and writes the result to a temporary file. The operations come from
 * the base fixture, to which SetUp adds payees and a bank for the list reports.
 */
#include "DossierOperations.h"

#include "report/Layout.h"
#include "report/Output.h"
#include "report/Template.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(absent)");
}

class EtatsStandardTest : public SurDossierOperations {
protected:
    void SetUp() override {
        SurDossierOperations::SetUp();
        Ajoute(QStringLiteral("Tiers"), QStringLiteral("Code;Lib;Adr1;Cp;Ville;Tel"),
               {1, "Boulangerie Lefèvre", "3 rue Haute", "69001", "Lyon", "0478000000"});
        // This payee has a code and a label only, so the payee list also covers a record without
        // address or telephone.
        Ajoute(QStringLiteral("Tiers"), QStringLiteral("Code;Lib"), {2, "L'Employeur"});
        Ajoute(QStringLiteral("Banque"), QStringLiteral("Code;Nom;Num;Guichet;Ville"),
               {1, "Crédit Agricole", "18206", "00045", "Mâcon"});
    }
};

// Each module's standard report on the fixture dossier, exported as text and compared with the
// committed file; the period reports over January to March 2024.
TEST_F(EtatsStandardTest, TextExports) {
    struct Cas {
        QString etat;
        int acces;
        QString attendu;
    };
    const Cas cas[] = {
        {"Liste des opérations", 10001, "operations.txt"},
        {"Opérations par rubrique", 15001, "operations-rubrique.txt"},
        {"Opérations par classe", 16001, "operations-classe.txt"},
        {"Echéancier", 17001, "echeancier.txt"},
        {"Cumuls mensuels par rubrique", 50001, "cumuls-rubrique.txt"},
        {"Cumuls par rubrique et classe", 60001, "cumuls-classe.txt"},
        {"Liste des tiers", 89001, "tiers.txt"},
        {"Liste des classes", 89002, "classes.txt"},
        {"Liste des rubriques", 89003, "rubriques.txt"},
        {"Liste des banques", 89004, "banques.txt"},
    };
    const QDir etats(QStringLiteral(LEDGORA_DATA_DIR "/Etats"));
    const QDir attendus(QStringLiteral(LEDGORA_TEST_DIR "/attendu"));
    for (const Cas& c : cas) {
        const auto m = CreeModuleEtat(c.acces, etats.filePath(c.etat + QStringLiteral(".rpt")));
        ASSERT_TRUE(m) << c.acces;
        // The module already holds the criteria of its .rpt, so after the bounds are changed
        // Actualise has to renew its data. This must come before the layout reads the sources.
        if (c.acces == 50001 || c.acces == 60001) {
            m->Criteres.OperDtDeb = QDate(2024, 1, 1);
            m->Criteres.OperDtFin = QDate(2024, 3, 31);
            m->Actualise();
        }
        m->InitVariables();
        const report::Document doc = report::Lay(
            report::LoadTemplate(etats.filePath(c.etat + QStringLiteral(".gab"))), m->Sources(), c.etat);
        const QString sortie = dir_.filePath(c.attendu);
        report::WriteText(doc, sortie);
        // A difference does not stop the loop, so one run reports every export that changed; a
        // module that cannot be created does end the test.
        EXPECT_EQ(Lit(sortie), Lit(attendus.filePath(c.attendu))) << c.etat.toStdString();
    }
}

} // namespace
