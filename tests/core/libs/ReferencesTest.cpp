/*
 * Runs the same checks over six reference lists: payees, banks, payment methods, classes, binders
 * and notes. Familles describes each list by its table, label field and search functions, and one
 * test walks through that description, so a list is covered by adding an entry there. The
 * remaining tests cover code counters, automatic cheque numbering, use of classes and binders, and
 * due notes. Rows are written through separate cursors, while the results are read from the shared
 * data modules.
 */
#include "DossierLibs.h"

#include "data/DmAideMemoire.h"
#include "data/DmBanque.h"
#include "data/DmClasse.h"
#include "data/DmClasseur.h"
#include "data/DmPaiement.h"
#include "data/DmTiers.h"
#include "libs/LibAideMem.h"
#include "libs/LibBqe.h"
#include "libs/LibClass.h"
#include "libs/LibClasseur.h"
#include "libs/LibPaimnt.h"
#include "libs/LibTier.h"

#include <QDate>

#include <functional>

namespace {

using Recherche = std::function<bool(const QString&)>;

// One reference list and its library. A finder the library lacks is empty.
struct Famille {
    // The table name serves to write the rows; the search itself goes through the cursor returned
    // by module.
    const char* table;
    const char* champLib;
    bool abrev; // the table has an abbreviation
    // Creates the data module if needed and returns its table by reference. It must be called
    // before that cursor is used, as the global pointer is read just after the creation.
    std::function<db::Table&()> module;
    std::function<bool(int)> parCode;
    Recherche parLib, parAbrev, parAbrevLib;
};

// Built on the first call and kept for the whole run, so the references that the tests take to its
// entries stay valid. A nullptr gives an empty std::function, which must be tested before it is
// called.
const std::vector<Famille>& Familles() {
    static const std::vector<Famille> familles = {
        {"Tiers", "Lib", true, []() -> db::Table& { return CreeDmTiers(), dmTiers->tTiers; }, w_RechTiersCode,
         w_RechTiersLib, w_RechTiersAbrev, w_RechTiersAbrevLib},
        {"Banque", "Nom", true, []() -> db::Table& { return CreeDmBanque(), dmBanque->tBanque; }, nullptr,
         w_RechBqeNom, w_RechBqeAbrev, w_RechBqeAbrevNom},
        {"Paiemnt", "Lib", true, []() -> db::Table& { return CreeDmPaiement(), dmPaiement->tPaiement; },
         w_RechPaiementCode, w_RechPaiementLib, w_RechPaiementAbrev, w_RechPaiementAbrevLib},
        {"Classe", "Lib", true, []() -> db::Table& { return CreeDmClasse(), dmClasse->tClasse; },
         w_RechClasseCode, w_RechClasseLib, w_RechClasseAbrev, w_RechClasseAbrevLib},
        {"Classeur", "Lib", true, []() -> db::Table& { return CreeDmClasseur(), dmClasseur->tClasseur; },
         w_RechClasseurCode, w_RechClasseurLib, w_RechClasseurAbrev, w_RechClasseurAbrevLib},
        {"Aidemem", "Lib", false, []() -> db::Table& { return CreeDmAideMemoire(), dmAideMemoire->tAideMem; },
         nullptr, w_RechAideMemLib, nullptr, nullptr},
    };
    return familles;
}

using ReferencesTest = SurDossierLibs;

// The labels are close on purpose: "Martin" begins two of them and equals none, so a search that
// accepted the start of a label would be caught.
TEST_F(ReferencesTest, FindersOfEveryReferenceList) {
    for (const Famille& f : Familles()) {
        SCOPED_TRACE(f.table);
        const QString table = QLatin1String(f.table);
        const char* lib = f.champLib;
        Ajoute(table, {{"Code", 1}, {lib, "Martin Dupont"}});
        Ajoute(table, {{"Code", 2}, {lib, "Martine"}});
        Ajoute(table, {{"Code", 3}, {lib, "Durand"}});
        if (f.abrev) {
            Modifie(table, 1, {{"Abrev", "MD"}});
            Modifie(table, 2, {{"Abrev", "MART"}});
            Modifie(table, 3, {{"Abrev", "MARTIN"}}); // the label of 1 wins over it
        }
        db::Table& t = f.module();
        // Binds a finder to its text for later. The finder is copied and the text is a pointer, so
        // it has to be a literal or otherwise outlive the case.
        const auto rech = [](const Recherche& r, const char* texte) {
            return [r, texte] { return r(QString::fromUtf8(texte)); };
        };
        struct Cas {
            const char* nom;
            std::function<bool()> recherche;
            // Code of the row expected, or 0 when nothing must be found.
            int trouve;
        };
        std::vector<Cas> cas = {
            {"label, other case", rech(f.parLib, "martin DUPONT"), 1},
            {"start of a label", rech(f.parLib, "Martin"), 0},
            {"missing label", rech(f.parLib, "Dupond"), 0},
        };
        if (f.parCode) {
            cas.push_back({"code", [&f] { return f.parCode(3); }, 3});
            cas.push_back({"missing code", [&f] { return f.parCode(9); }, 0});
        }
        // "mart" equals no label and so falls back to the abbreviation of row 2, while "M" is just
        // the start of some abbreviations and finds nothing.
        if (f.abrev) {
            cas.push_back({"abbreviation typed lower-case", rech(f.parAbrev, "md"), 1});
            cas.push_back({"missing abbreviation", rech(f.parAbrev, "M"), 0});
            cas.push_back({"label else abbreviation", rech(f.parAbrevLib, "mart"), 2});
            cas.push_back({"label first", rech(f.parAbrevLib, "Martin Dupont"), 1});
            cas.push_back({"neither", rech(f.parAbrevLib, "Dupond"), 0});
        }
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            // Starts each search from row 2, so that a miss can be checked by the cursor still
            // being there.
            ASSERT_TRUE(t.Locate(QStringLiteral("Code"), {2}));
            EXPECT_EQ(c.recherche(), c.trouve != 0);
            EXPECT_EQ(t.FieldByName(QStringLiteral("Code")).AsInteger(), c.trouve != 0 ? c.trouve : 2);
            EXPECT_TRUE(t.IndexName().isEmpty());
        }
    }
}

// A negative argument asks for the next code, and any other value is imposed and becomes the new
// base. So 12 is followed by 13, and 0 is followed by 1. As each list begins at 1 again in the
// same dossier, the counters are independent.
TEST_F(ReferencesTest, CountersContinueAfterAForcedValue) {
    const struct {
        const char* nom;
        std::function<int(int)> nouvCode;
    } cas[] = {
        {"payees", w_NouvCodeTiers},
        {"banks", w_NouvCodeBqe},
        {"payment methods", w_NouvCodePaiement},
        {"classes", w_NouvCodeClasse},
        {"binders", w_NouvCodeClasseur},
        {"notes", w_NouvCodeAideMem},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.nouvCode(-1), 1);
        EXPECT_EQ(c.nouvCode(12), 12);
        EXPECT_EQ(c.nouvCode(-1), 13);
        EXPECT_EQ(c.nouvCode(0), 0);
        EXPECT_EQ(c.nouvCode(-5), 1);
    }
}

// The method is found by its label, and its Chqauto must name the same number as the one asked
// for. An empty or unset Chqauto, an unknown label and number 0 all give false.
TEST_F(ReferencesTest, AutomaticChequeNumberingOfAPaymentMethod) {
    Ajoute(QStringLiteral("Paiemnt"), {{"Code", 1}, {"Lib", "Chèque"}, {"Chqauto", "1"}});
    Ajoute(QStringLiteral("Paiemnt"), {{"Code", 2}, {"Lib", "Chèque carnet 2"}, {"Chqauto", "2"}});
    Ajoute(QStringLiteral("Paiemnt"), {{"Code", 3}, {"Lib", "Carte"}, {"Chqauto", ""}});
    Ajoute(QStringLiteral("Paiemnt"), {{"Code", 4}, {"Lib", "Virement"}});
    const struct {
        const char* lib;
        int carnet;
        bool chqAuto;
    } cas[] = {
        {"Chèque", 1, true},           {"Chèque", 2, false},  {"Chèque carnet 2", 2, true},
        {"Chèque carnet 2", 1, false}, {"Carte", 1, false},   {"Carte", 2, false},
        {"Virement", 1, false},        {"Espèces", 1, false}, {"Chèque", 0, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(w_PaiementChqAuto(QString::fromUtf8(c.lib), c.carnet), c.chqAuto)
            << c.lib << " " << c.carnet;
}

TEST_F(ReferencesTest, ClassesAndBindersInUse) {
    Ajoute(QStringLiteral("Classe"), {{"Code", 1}, {"Lib", "Vacances"}});
    Ajoute(QStringLiteral("Classeur"), {{"Code", 1}, {"Lib", "Banques"}});
    // These rows refer to code 2, so the tables are not empty but code 1 is still unused.
    Ajoute(QStringLiteral("Ventil"), {{"Code", 1}, {"Nr", 1}, {"Classe", 2}});
    Ajoute(QStringLiteral("Compte"), {{"Code", 1}, {"Classeur", 2}});
    // Three answers are possible here: 1 for a code that exists and is free, 0 for one that does
    // not exist, and -2 for one that is in use. A plain truth test would confuse the first and the
    // last.
    EXPECT_EQ(w_ClasseUtilise(1), 1);
    EXPECT_EQ(w_ClasseurUtilise(1), 1);
    EXPECT_EQ(w_ClasseUtilise(9), 0);
    EXPECT_EQ(w_ClasseurUtilise(9), 0);

    Ajoute(QStringLiteral("Ventil"), {{"Code", 1}, {"Nr", 2}, {"Classe", 1}});
    Ajoute(QStringLiteral("Compte"), {{"Code", 2}, {"Classeur", 1}});
    EXPECT_EQ(w_ClasseUtilise(1), -2);
    EXPECT_EQ(w_ClasseurUtilise(1), -2);
}

// A note is due when its state is "N" and its date is today or earlier; a missing date does not
// count as due.
TEST_F(ReferencesTest, DueReminderNotes) {
    const QDate aujourdhui = QDate::currentDate();
    const struct {
        const char* nom;
        const char* etat;
        QVariant dtech;
        bool echus;
    } cas[] = {
        {"pending, due today", "N", aujourdhui, true},
        {"pending, due yesterday", "N", aujourdhui.addDays(-1), true},
        {"pending, due tomorrow", "N", aujourdhui.addDays(1), false},
        {"not pending", "S", aujourdhui.addDays(-1), false},
        {"no due date", "N", QVariant(), false},
        {nullptr, nullptr, QVariant(), false}, // no note at all
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom ? c.nom : "none");
        // Clears the previous note, as the answer covers the whole table and code 1 is used again.
        // The last case adds nothing and so tests an empty table.
        db::Session::instance().DatabaseFor(dbnLedgora).ExecSQL(QStringLiteral("delete from Aidemem"));
        if (c.etat)
            Ajoute(QStringLiteral("Aidemem"),
                   {{"Code", 1}, {"Lib", "Note"}, {"Etat", c.etat}, {"Dtech", c.dtech}});
        EXPECT_EQ(w_AideMemEchus(), c.echus);
        // The query must be closed after each call, whatever the answer, so that the next one
        // reads the current rows.
        EXPECT_FALSE(dmAideMemoire->qAideMemEch.Active());
    }
}

} // namespace
