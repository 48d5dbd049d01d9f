/*
 * Imports small text exports into a temporary folder and compares the resulting tables,
 * skipped-line messages and message boxes with what the text calls for. Importe encodes the text,
 * writes it to disk and runs the import; Lignes then reopens the closed dossier to query it. The
 * fixture replaces the dossier folder, the clock and the message display, which are global, so
 * TearDown has to put them back. Besides a full file, the tests cover files that stop early and a
 * field that is not a number.
 */
#include "import/ImportV3.h"
#include "ApplicationTest.h"
#include "base/Errors.h"
#include "data/TablePasswords.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "ini/Windows1252.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

// Every section, with the cases of each: a label taken twice, abbreviations in another case, empty
// and "0.00" fields, a reconciled operation, a deferred-debit date equal to the date, lookups that
// fail, transfers that do not pair, a planned operation on a transfer's credit, a period of 12.
const char* const kFichier = R"(VQWEXPORT0300
#Dossier
Dupont|Jean|1 rue Haute||75001|Paris|0102030405
#Rubrique
ALIM|Alimentation|2|Courses
sal|Salaire|1|
DIV|Alimentation|2|
#FinRubrique
#Tiers
Boulangerie
Employeur
#FinTiers
#Compte
1|Compte courant|M. Dupont|||75001|Paris|30002|Banque|00001|12345678901|12|CB|||3||1000.50|0.00|5000.00||||2|15
2|Épargne|M. Dupont||||||||||||||2|250|-100|0||||x|
#FinCompte
#Ecriture
10|1|20240105|CB|1||Boulangerie|1|12.30|Pain||0|0|20240105
#Ventilation
1|10.30|Pain|x|alim
1|2.00|Divers|x|NOPE
#FinVentilation
11|9|20240106|CB|0||X|1|5.00|Inconnu||0|0|
#Ventilation
1|5.00|X|x|ALIM
#FinVentilation
12|1|20240110|VIR|0||Employeur|2|2000.00|Salaire||0|0|
20|1|20240201|VIR|0|||1|300.00|Vers épargne||0|0|20240205
#Ventilation
1|300.00|Vers épargne|x|DIV
#FinVentilation
21|2|20240201|VIR|0|||2|300.00|Depuis courant||0|0|
30|1|20240301|PRL|0|||1|50.00|Modèle loyer||0|2|
31|1|20240315|PRL|0|||1|40.00|Plan||1|1|
#FinEcriture
#Virement
20|21
99|21
12|10
#FinVirement
#Planning
x|Loyer mensuel|12|21
x|Inconnu|1|77
x|Plan|1|31
#FinPlanning
#Modele
Loyer|30
#FinModele
#Immo
immobilisation
#FinImmo
)";

// The boites and ignorees lists collect what the import reports; boites keeps growing within a
// test unless it is cleared.
class ImportV3 : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationTest();
        ASSERT_TRUE(racine_.isValid() && reglages_.isValid());
        qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        // Records the text and answers OK at once, so no test waits for a user. The lambda
        // captures this, hence its removal in TearDown.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites << demande.texte;
            return IDOK;
        });
        // Expected dates depend on this fixed day: the reconciled operation is expected with
        // Dtpoint on 4 April 2024, the day before.
        DefinitHorlogeDossier([] { return QDateTime(QDate(2024, 4, 5), QTime(10, 15)); });
    }
    void TearDown() override {
        DefinitHorlogeDossier({});
        DefinitAfficheurBoite({});
        DefinitRepDossiers(QString());
        // The first test switches the default locale to French; without this the setting would
        // leak into later tests.
        QLocale::setDefault(QLocale::c());
        // Runs before the temporary folders are destroyed with the fixture, so no table in them is
        // still open then.
        db::Session::instance().CloseAll();
    }

    // Writes the text in Windows-1252 and imports it.
    QString Importe(const QString& texte) {
        const QString chemin = QDir(racine_.path()).filePath(QStringLiteral("export.vq3"));
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(ini::EncodeWindows1252(texte));
        // Closing flushes the text to disk before the import reads it.
        fichier.close();
        QString dossier;
        // Fills dossier with the folder's path. It stays empty for an incomplete file, even when a
        // folder was created.
        w_ImporteDossierV3(chemin, dossier, &ignorees);
        return dossier;
    }

    // The rows of a query on the closed dossier, each as its values.
    QList<QVariantList> Lignes(const QString& rep, const QString& sql) {
        db::Session::instance().AddPassword(MotPasseTables1());
        db::Query requete;
        requete.SetDatabaseName(rep);
        requete.SetSQL({sql});
        requete.Open();
        QList<QVariantList> lignes;
        for (requete.First(); !requete.Eof(); requete.Next()) {
            QVariantList ligne;
            for (int i = 0; i < requete.FieldCount(); ++i)
                ligne << requete.Fields(i).Value();
            lignes << ligne;
        }
        requete.Close();
        // Leaves the dossier closed again, so each call starts from the same state.
        db::Session::instance().CloseDatabase(rep);
        return lignes;
    }

    // Matches folders only, so export.vq3, written in the same place, is not counted.
    QStringList Dossiers() const { return QDir(racine_.path()).entryList({"*.vqw"}, QDir::Dirs); }

    QTemporaryDir racine_;
    QTemporaryDir reglages_;
    QStringList boites;
    QStringList ignorees;
};

TEST_F(ImportV3, EverySectionImportsAsTheFileSays) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); // "," decimals must not matter
    const QString rep = Importe(QString::fromUtf8(kFichier));
    ASSERT_EQ(rep, QDir(racine_.path()).filePath(QStringLiteral("Jean Dupont.vqw")));

    EXPECT_EQ(Lignes(rep, "select Nom, Prenom, Lib, Adr1, Cp, Ville, Tel, Devise, Ver from Dossier"),
              (QList<QVariantList>{{"Dupont", "Jean", "Jean Dupont", "1 rue Haute", "75001", "Paris",
                                    "0102030405", "FRF", "04.50"}}));
    // The third label repeats the first and gets the suffix 1. Abbreviations keep their case, yet
    // the split line's "alim" still finds ALIM.
    EXPECT_EQ(Lignes(rep, "select Code, Abrev, Lib, Categ, Nature from Rubrique order by Code"),
              (QList<QVariantList>{{1, "ALIM", "Alimentation", "D", "Courses"},
                                   {2, "sal", "Salaire", "R", ""},
                                   {3, "DIV", "Alimentation 1", "D", ""}}));
    EXPECT_EQ(Lignes(rep, "select Code, Lib, Abrev from Tiers order by Code"),
              (QList<QVariantList>{{1, "Boulangerie", "1"}, {2, "Employeur", "2"}}));
    // Account 1: 1000.50 - 12.30 + 2000 - 300 = 2688.20, and only the reconciled 12.30 counts in
    // Soldebqe, giving 988.20. The planned and model operations enter neither the balances nor
    // Nboper. A limit of "0.00" or "0" is stored as null.
    EXPECT_EQ(Lignes(rep,
                     "select Code, Abrev, Lib, Nboperarch, Clos, Soldeinit, Soldemin, Soldemax, Debitdiff, "
                     "Jourdebit, Soldereel, Soldebqe, Nboper, Type from Compte order by Code"),
              (QList<QVariantList>{
                  {1, "1", "Compte courant", 3, 0, 1000.5, QVariant(), 5000.0, 1, 15, 2688.2, 988.2, 3, "B"},
                  {2, "2", "Épargne", 0, 1, 250.0, -100.0, QVariant(), 0, 0, 550.0, 250.0, 1, "B"}}));
    // Codes are renumbered in file order: 10, 12, 20, 21, 30 and 31 become 1 to 6, as 11 names an
    // unknown account. Operation 10 loses its deferred-debit date because it equals the
    // operation's date, while 20 keeps 5 February.
    EXPECT_EQ(Lignes(rep,
                     "select Code, Cpte, Genre, Type, Etat, Sens, Mt, Nature, Dtpoint, Dtdeb, Ventil > 0 "
                     "from Ecri order by Code"),
              (QList<QVariantList>{
                  {1, 1, "O", "N", "E", "D", 12.3, "Pain", QDate(2024, 4, 4), QVariant(), 1},
                  {2, 1, "O", "N", "E", "C", 2000.0, "Salaire", QVariant(), QVariant(), 0},
                  {3, 1, "O", "V", "E", "D", 300.0, "Vers épargne", QVariant(), QDate(2024, 2, 5), 0},
                  {4, 2, "O", "V", "E", "C", 300.0, "Depuis courant", QVariant(), QVariant(), 0},
                  {5, 1, "M", "N", "E", "D", 50.0, "Modèle loyer", QVariant(), QVariant(), 0},
                  {6, 1, "P", "N", "D", "D", 40.0, "Plan", QVariant(), QVariant(), 0}}));
    // One split line out of four remains: NOPE is unknown, operation 11 was skipped with its
    // split, and the transfer's split is dropped.
    EXPECT_EQ(Lignes(rep, "select Rubrique, Mt, Nature from Ventil"),
              (QList<QVariantList>{{1, 10.3, "Pain"}}));
    EXPECT_EQ(Lignes(rep, "select EcriD, EcriC from Viremnt"), (QList<QVariantList>{{3, 4}}));
    // The first entry names operation 21, the credit of the transfer, but is stored with code 3,
    // its debit. Its period of 12 becomes 0, and Dtech takes the operation's date.
    EXPECT_EQ(Lignes(rep, "select Lib, Abrev, Ecri, Etat, Period, Dtech, EcriSai from Echeanc order by Code"),
              (QList<QVariantList>{{"Loyer mensuel", "1", 3, "F", 0, QDate(2024, 2, 1), 0},
                                   {"Plan", "2", 6, "F", 1, QDate(2024, 3, 15), 0}}));
    EXPECT_EQ(Lignes(rep, "select Lib, Abrev, Ecri from Modele"), (QList<QVariantList>{{"Loyer", "1", 5}}));

    // Line numbers count from 1 at the header line, so inserting a line in kFichier shifts those
    // after it. Splits dropped along with operation 11 or the transfer give no message of their
    // own.
    EXPECT_EQ(
        ignorees,
        QStringList({"Ligne 21 : ventilation ignorée, aucune rubrique importée n'a l'abréviation 'NOPE'.",
                     "Ligne 23 : opération ignorée, aucun compte importé n'a le numéro 9.",
                     "Ligne 38 : virement ignoré, aucune opération importée n'a le numéro 99.",
                     "Ligne 39 : virement ignoré, l'opération 12 n'est pas un débit.",
                     "Ligne 43 : ligne ignorée, aucune opération importée n'a le numéro 77."}));
    ASSERT_EQ(boites.size(), 1);
    EXPECT_TRUE(boites.first().contains(ignorees.join('\n')));
}

TEST_F(ImportV3, IncompleteFilesImportNothingOrKeepWhatCameBeforeTheirEnd) {
    struct Cas {
        const char* nom;
        QString texte;
        bool dossierFait;
        QStringList boites;
    };
    const QString debut = QStringLiteral("VQWEXPORT0300\n#Dossier\nDupont|Jean\n");
    // The cases share one root folder, so the one that creates a dossier has to come last: its
    // folder would show up in the check of any case after it.
    const QList<Cas> cas = {
        {"other magic",
         "VQWEXPORT0200\n#Dossier\nDupont|Jean\n",
         false,
         {"Le format du fichier '" + QDir::toNativeSeparators(racine_.path() + "/export.vq3") +
          "' n'est pas reconnu"}},
        {"no dossier header", "VQWEXPORT0300\nDupont|Jean\n#Rubrique\n", false, {}},
        {"ends with the dossier line", "VQWEXPORT0300\n#Dossier\nDupont|Jean", false, {}},
        {"ends with a data line",
         debut + "#Rubrique\n#FinRubrique\n#Tiers\nBoulangerie\nEmployeur",
         true,
         {}},
    };
    for (const Cas& c : cas) {
        // Drops the boxes of the previous case, since Importe only adds to the list.
        boites.clear();
        EXPECT_EQ(Importe(c.texte), QString()) << c.nom;
        EXPECT_EQ(boites, c.boites) << c.nom;
        EXPECT_EQ(Dossiers(), c.dossierFait ? QStringList{"Jean Dupont.vqw"} : QStringList()) << c.nom;
    }
    // Reads the dossier left by the last case. Employeur, the final line with no newline after it,
    // is not imported, but the line before it is kept.
    EXPECT_EQ(Lignes(QDir(racine_.path()).filePath("Jean Dupont.vqw"), "select Lib from Tiers"),
              (QList<QVariantList>{{"Boulangerie"}}));
}

// Unlike a file that merely ends early, a conversion error undoes the rows already read:
// Boulangerie precedes the faulty "abc" field, yet Tiers ends up empty.
TEST_F(ImportV3, ANumberThatIsNotOneStopsTheImportAndLeavesTheDossierEmpty) {
    EXPECT_THROW(
        Importe("VQWEXPORT0300\n#Dossier\nDupont|Jean\n#Rubrique\n#FinRubrique\n#Tiers\nBoulangerie\n"
                "#FinTiers\n#Compte\n1|Courant|||||||||||||||||abc|\n#FinCompte\n"),
        base::EConvertError);
    // Built by hand because the exception prevents Importe from returning the path.
    const QString rep = QDir(racine_.path()).filePath("Jean Dupont.vqw");
    EXPECT_EQ(Lignes(rep, "select count(*) from Tiers"), (QList<QVariantList>{{0}}));
    // The global data module must not outlive the failed import.
    EXPECT_EQ(dmDossier, nullptr);
}

} // namespace
