/*
 * Tests the accounts report module from database rows to finished exports. The fixture fills a
 * euro dossier with accounts chosen for their differences: a foreign currency, no binder, a binder
 * that does not exist, and a type that is not a bank account. The tests then build the module from
 * a definition file, read its datasets or change its criteria and refresh it, and finally lay out
 * the standard template. Expected totals all follow from the rows added in SetUp, so a change
 * there also changes the committed export files.
 */
#include "DossierEtats.h"

#include "DmEtatCpte.h"
#include "ModulesEtats.h"
#include "report/Output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// LEDGORA_DATA_DIR must be defined by the build as a quoted string, since it is joined to the path
// as adjacent literals.
const QString kDefinition = QStringLiteral(LEDGORA_DATA_DIR "/Etats/Balance des comptes.rpt");
const QString kGabarit = QStringLiteral(LEDGORA_DATA_DIR "/Etats/Balance des comptes.gab");

// A file that cannot be opened reads as "(absent)", so one missing file shows up as a difference
// in the comparison.
QString Lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(absent)");
}

class ModuleCpteTest : public SurDossierEtats {
protected:
    void SetUp() override {
        SurDossierEtats::SetUp();
        Ajoute(QStringLiteral("Classeur"), QStringLiteral("Code;Lib"), {1, QStringLiteral("Banques")});
        AjouteCompte(1, QStringLiteral("Livret A"), 1, 1000.5, QStringLiteral("EUR"), 3);
        AjouteCompte(2, QStringLiteral("Compte courant"), 1, -20.25, QStringLiteral("EUR"), 12);
        AjouteCompte(3, QStringLiteral("Compte US"), 1, 100, QStringLiteral("USD"), 1);
        AjouteCompte(4, QStringLiteral("Épargne"), 0, 50, QStringLiteral("EUR"), 0);
        // Binder 9 does not exist, and the report must still show this account, under
        // "#Classeur!".
        AjouteCompte(5, QStringLiteral("Ancien"), 9, 7, QStringLiteral("EUR"), 2);
        Ajoute(QStringLiteral("Compte"), QStringLiteral("Code;Lib;Type;Soldereel;Devise"),
               {6, QStringLiteral("Espèces"), QStringLiteral("C"), 5.0, QStringLiteral("EUR")});
        // One dollar is worth 0.5 euro, so the 100 of account 3 counts as 50 in the report.
        Ajoute(QStringLiteral("Changedv"), QStringLiteral("Devise1;Devise2;Dtmaj;Cours"),
               {QStringLiteral("USD"), QStringLiteral("EUR"), QDate(2020, 1, 1), 0.5});
    }

    // Gives null when the factory makes no module or one of another type.
    std::unique_ptr<TdmEtatsCpte> Module(const QString& definition = kDefinition) {
        std::unique_ptr<TdmEtatsAnc> m = CreeModuleEtat(20001, definition);
        return std::unique_ptr<TdmEtatsCpte>(dynamic_cast<TdmEtatsCpte*>(m.release()));
    }

    // Turns each row into one string, with the named fields in the order asked and "|" between
    // them, so whole datasets compare as lists.
    static QStringList Lignes(const report::Dataset& d, const QStringList& champs) {
        QStringList lignes;
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList valeurs;
            for (const QString& champ : champs)
                valeurs << d.value(r, d.fieldOf(champ)).toString();
            lignes << valeurs.join(u'|');
        }
        return lignes;
    }

    QTemporaryDir dir_;
};

TEST_F(ModuleCpteTest, UnknownAccessNumberMakesNoModule) {
    EXPECT_EQ(CreeModuleEtat(12345, kDefinition), nullptr);
}

TEST_F(ModuleCpteTest, DetailsByLabelAndSummaryByBinder) {
    const auto m = Module();
    ASSERT_TRUE(m);
    const report::Sources s = m->Sources();
    const report::Dataset* details = s.find(QStringLiteral("Comptes (détails)"));
    const report::Dataset* cumul = s.find(QStringLiteral("Comptes (cumul par type)"));
    ASSERT_TRUE(details && cumul && s.find(QStringLiteral("Dossier")));
    // Rows follow the label, with "É" sorted among the E's. Account 6 is absent because its type
    // is C, not B.
    EXPECT_EQ(Lignes(*details, {"Libellé", "Classeur", "Solde réel", "Solde réel (devise compte)"}),
              (QStringList{"Ancien|#Classeur!|7|7", "Compte courant|Banques|-20.25|-20.25",
                           "Compte US|Banques|50|100", "Épargne|Non classé|50|50",
                           "Livret A|Banques|1000.5|1000.5"}));
    // Groups follow the binder code 0, 1, 9. For Banques, 1000.5 - 20.25 + 50 = 1030.25 and 3 + 12
    // + 1 = 16 operations.
    EXPECT_EQ(Lignes(*cumul, {"Classeur", "Cumul soldes réels", "Cumul nombre opérations"}),
              (QStringList{"Non classé|50|0", "Banques|1030.25|16", "#Classeur!|7|2"}));
}

TEST_F(ModuleCpteTest, SelectedAccountsRestrictBothDatasets) {
    const auto m = Module();
    m->Criteres.Comptes = {QStringLiteral("3"), QStringLiteral("4")};
    // New criteria reach the datasets through this call. Accounts 3 and 4 lie in two different
    // binders, hence two summary rows as well.
    m->Actualise();
    EXPECT_EQ(m->qCpte1.RecordCount(), 2);
    EXPECT_EQ(m->tTmpedccpt.rowCount(), 2);
    m->Criteres.Comptes = {QStringLiteral("6")}; // not a bank account
    m->Actualise();
    EXPECT_EQ(m->qCpte1.RecordCount(), 0);
    EXPECT_EQ(m->tTmpedccpt.rowCount(), 0);
}

TEST_F(ModuleCpteTest, SortKeyKeepsOnlySortableFields) {
    const QString definition = dir_.filePath(QStringLiteral("Tri.rpt"));
    QFile::copy(kDefinition, definition);
    // The copy takes the permissions of its source, which may be read-only, and Enregistre has to
    // write to it.
    QFile::setPermissions(definition, QFile::ReadOwner | QFile::WriteOwner);
    TEtatCriteres c;
    // Split at the commas, the middle part is "code;drop table compte", which is no sortable field
    // and is dropped. When nothing is left, as with "inconnu" below, the key falls back to
    // cpte_lib.
    c.CleTri = QStringLiteral("cpte_nboper,code;drop table compte,cpte_lib");
    c.Enregistre(definition);
    EXPECT_EQ(Module(definition)->Criteres.CleTri, QStringLiteral("cpte_nboper,cpte_lib"));
    c.CleTri = QStringLiteral("inconnu");
    c.Enregistre(definition);
    EXPECT_EQ(Module(definition)->Criteres.CleTri, QStringLiteral("cpte_lib"));
}

TEST_F(ModuleCpteTest, VariablesAndPeriodHelpers) {
    const auto m = Module();
    m->InitVariables();
    EXPECT_EQ(m->Variables.value(QStringLiteral("Devise état")), QVariant(QStringLiteral("Euro")));
    EXPECT_DOUBLE_EQ(m->TauxDevise, 1.0);
    // Periods are counted by calendar unit, not by elapsed days. Type 0 counts months: November,
    // December, January and February make 4. Type 1 counts years: 2004 and 2005 make 2. Indexes
    // start at 0, so February 2005 is month 3.
    const QDate deb(2004, 11, 15), fin(2005, 2, 3);
    EXPECT_EQ(TdmEtatsAnc::NbPeriodes(0, deb, fin), 4);
    EXPECT_EQ(TdmEtatsAnc::NbPeriodes(1, deb, fin), 2);
    EXPECT_EQ(TdmEtatsAnc::IndicePeriode(0, fin, deb), 3);
    int annee = 0, mois = 0;
    TdmEtatsAnc::AnneeMoisPeriode(3, 0, deb, annee, mois);
    EXPECT_EQ(std::make_pair(annee, mois), std::make_pair(2005, 2));
    // Checks the end of the label alone, which leaves the month name free.
    EXPECT_TRUE(TdmEtatsAnc::LibPeriode(3, 0, deb).endsWith(QStringLiteral(" 2005")));
    EXPECT_EQ(TdmEtatsAnc::LibPeriode(1, 1, deb), QStringLiteral("2005"));
}

// The standard report exported to every text format, compared with the committed files.
TEST_F(ModuleCpteTest, StandardReportExports) {
    const auto m = Module();
    m->InitVariables();
    const report::Document doc =
        report::Lay(report::LoadTemplate(kGabarit), m->Sources(), QStringLiteral("Balance des comptes"));
    ASSERT_EQ(doc.pages.size(), 1);
    const QDir attendu(QStringLiteral(LEDGORA_TEST_DIR "/attendu"));
    report::WriteText(doc, dir_.filePath("b.txt"));
    report::WriteCsv(doc, dir_.filePath("b.csv"));
    report::WriteHtml(doc, dir_.filePath("b.html"));
    // Compares the whole text of each export, so any change in layout or figures means updating
    // the files in attendu.
    for (const char* nom : {"b.txt", "b.csv", "b.html"})
        EXPECT_EQ(Lit(dir_.filePath(nom)), Lit(attendu.filePath(nom))) << nom;
    report::WritePdf(doc, dir_.filePath("b.pdf"));
    QProcess p;
    // Needs pdftotext on the search path. The total of 1 087,25 is 1000.5 - 20.25 + 50 + 50 + 7,
    // in euros.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), dir_.filePath("b.pdf"), QStringLiteral("-")});
    p.waitForFinished();
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texte.contains(QStringLiteral("1 000,50"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("1 087,25")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 1 / 1")));
}

} // namespace
