/*
 * Checks the data modules, objects held by global pointers that own the open tables and the
 * queries of a dossier. One list describes the modules so that creation, repeated creation and
 * freeing run in a loop; other tests cover a missing table or field, the bank account view and the
 * fixed SQL. A creation function fills its global and a second call keeps the same object, until
 * LibereDataModules sets the globals back to null. Freeing comes before another dossier is opened,
 * so that the next lookup builds its module on the new one.
 */
#include "DossierTemp.h"

#include "data/DmAideMemoire.h"
#include "data/DmBanque.h"
#include "data/DmBudget.h"
#include "data/DmClasse.h"
#include "data/DmClasseur.h"
#include "data/DmCompte.h"
#include "data/DmEcheanc.h"
#include "data/DmEcri.h"
#include "data/DmImport.h"
#include "data/DmModele.h"
#include "data/DmPaiement.h"
#include "data/DmParam.h"
#include "data/DmRubrique.h"
#include "data/DmTiers.h"
#include "data/LibParam.h"
#include "db/Errors.h"

#include <functional>
#include <vector>

namespace {

// Hides the module's class behind plain functions, so one loop can treat unrelated classes alike.
// The pointer is obtained through a call because it changes during a test: null, then the object,
// then null again.
struct Module {
    const char* nom;
    std::function<void()> cree;
    std::function<const void*()> global;
    std::function<std::vector<db::Table*>()> tables; // what the creation opens
};

// M is named at each call because it cannot be deduced from a lambda passed as a std::function.
// The global is taken by reference, so the returned functions see its value when they run; a
// copied pointer would stay null. The tables function dereferences it and may be called only while
// the module exists.
template <class M>
Module Decrit(const char* nom, M*& global, void (*cree)(),
              std::function<std::vector<db::Table*>(M&)> tables) {
    return {nom, cree, [&global] { return static_cast<const void*>(global); },
            [&global, tables] { return tables(*global); }};
}

const std::vector<Module>& Modules() {
    // Built once at first use and shared by the tests. It can outlive the modules because it
    // refers to the global pointers, not to the objects.
    static const std::vector<Module> modules = {
        Decrit<TdmParam>("dmParam", dmParam, CreeDmParam,
                         [](TdmParam& m) { return std::vector<db::Table*>{&m.tParam}; }),
        Decrit<TdmEcri>("dmEcri", dmEcri, CreeDmEcri,
                        [](TdmEcri& m) {
                            return std::vector<db::Table*>{&m.tEcri,      &m.tEcridv,   &m.tVentil,
                                                           &m.tVentiltmp, &m.tVentildv, &m.tViremnt,
                                                           &m.tCpte,      &m.tEcheanc,  &m.tModele};
                        }),
        Decrit<TdmCompte>("dmCompte", dmCompte, CreeDmCompte,
                          [](TdmCompte& m) {
                              return std::vector<db::Table*>{&m.tCpte, &m.tCpteBanque, &m.tEcri, &m.tImpoper};
                          }),
        Decrit<TdmRubrique>("dmRubrique", dmRubrique, CreeDmRubrique,
                            [](TdmRubrique& m) {
                                return std::vector<db::Table*>{&m.tRub, &m.tRubParent};
                            }),
        Decrit<TdmTiers>("dmTiers", dmTiers, CreeDmTiers,
                         [](TdmTiers& m) { return std::vector<db::Table*>{&m.tTiers}; }),
        Decrit<TdmBanque>("dmBanque", dmBanque, CreeDmBanque,
                          [](TdmBanque& m) { return std::vector<db::Table*>{&m.tBanque}; }),
        Decrit<TdmEcheanc>("dmEcheanc", dmEcheanc, CreeDmEcheanc,
                           [](TdmEcheanc& m) { return std::vector<db::Table*>{&m.tEcheanc}; }),
        Decrit<TdmModele>("dmModele", dmModele, CreeDmModele,
                          [](TdmModele& m) { return std::vector<db::Table*>{&m.tModele}; }),
        Decrit<TdmBudget>("dmBudget", dmBudget, CreeDmBudget,
                          [](TdmBudget& m) {
                              return std::vector<db::Table*>{&m.tBudget, &m.tBudetail, &m.tBudetdv, &m.tRub};
                          }),
        Decrit<TdmClasse>("dmClasse", dmClasse, CreeDmClasse,
                          [](TdmClasse& m) { return std::vector<db::Table*>{&m.tClasse}; }),
        Decrit<TdmPaiement>("dmPaiement", dmPaiement, CreeDmPaiement,
                            [](TdmPaiement& m) { return std::vector<db::Table*>{&m.tPaiement}; }),
        Decrit<TdmImport>("dmImport", dmImport, CreeDmImport,
                          [](TdmImport& m) {
                              return std::vector<db::Table*>{&m.tImpoper, &m.tImpoperRappr};
                          }),
        Decrit<TdmAideMemoire>("dmAideMemoire", dmAideMemoire, CreeDmAideMemoire,
                               [](TdmAideMemoire& m) { return std::vector<db::Table*>{&m.tAideMem}; }),
        Decrit<TdmClasseur>("dmClasseur", dmClasseur, CreeDmClasseur,
                            [](TdmClasseur& m) { return std::vector<db::Table*>{&m.tClasseur}; }),
    };
    return modules;
}

using ModulesTest = SurDossier;

TEST_F(ModulesTest, EachModuleIsCreatedOnceWithItsTablesOpen) {
    for (const Module& module : Modules()) {
        SCOPED_TRACE(module.nom);
        // A null here also shows that creating the modules earlier in the list did not create this
        // one along the way.
        ASSERT_EQ(module.global(), nullptr);
        module.cree();
        const void* cree = module.global();
        ASSERT_NE(cree, nullptr);
        for (db::Table* table : module.tables()) {
            EXPECT_TRUE(table->Active()) << table->TableName().toStdString();
            // The cast gives null for a table of another class, which then skips the check for
            // absent fields.
            if (auto* champs = dynamic_cast<TableChamps*>(table)) {
                EXPECT_EQ(champs->ChampsAbsents(), QStringList()) << table->TableName().toStdString();
            }
        }
        module.cree();
        EXPECT_EQ(module.global(), cree);
    }

    LibereDataModules();
    for (const Module& module : Modules())
        EXPECT_EQ(module.global(), nullptr) << module.nom;
}

TEST_F(ModulesTest, AfterFreeingTheNextLookupReadsTheNewDossier) {
    w_EcritParam(QStringLiteral("CLE"), QStringLiteral("D"), QStringLiteral("Clé"), 1.0);
    // Frees dmParam before the switch, so that the lookup after Ouvre creates it again on the
    // other dossier, where the key does not exist yet.
    LibereDataModules();

    const DossierTemp autre;
    Ouvre(autre);
    EXPECT_FALSE(w_LitParam(QStringLiteral("CLE")));
    w_EcritParam(QStringLiteral("CLE"), QStringLiteral("D"), QStringLiteral("Clé"), 2.0);
    LibereDataModules();

    Ouvre(dossier_);
    // The start value keeps the outcomes apart: 1.0 comes from the first dossier, 2.0 would come
    // from the other, and 0 would mean nothing was read.
    double vn1 = 0;
    EXPECT_TRUE(w_LitParam(QStringLiteral("CLE"), &vn1));
    EXPECT_EQ(vn1, 1.0);
}

TEST_F(ModulesTest, FailedCreationLeavesTheGlobalNil) {
    dossier_.Base().DropTable(QStringLiteral("Param"));
    EXPECT_THROW(CreeDmParam(), db::EDBEngineError);
    // A pointer left set would make the next creation call take the failed module for a finished
    // one. The lookup below creates the module itself and so meets the same error.
    EXPECT_EQ(dmParam, nullptr);
    EXPECT_THROW(w_LitParam(QStringLiteral("CLE")), db::EDBEngineError);
}

// The type is a QVariant so that an empty one can store null, as for account 4.
void AjouteCompte(TableCompte& t, int code, const QVariant& type) {
    t.Append();
    t.Code->SetAsInteger(code);
    t.Lib->SetAsString(QStringLiteral("Compte %1").arg(code));
    t.Type->SetValue(type);
    t.Post();
}

// Moves the cursor to the end of the table, so callers must position it again before relying on
// the current record.
std::vector<int> Codes(TableCompte& t) {
    std::vector<int> codes;
    for (t.First(); !t.Eof(); t.Next())
        codes.push_back(t.Code->AsInteger());
    return codes;
}

TEST_F(ModulesTest, BankAccountViewShowsOnlyBankAccountsAndMovesTheAccountTable) {
    CreeDmCompte();
    TableCompte& cpte = dmCompte->tCpte;
    TableCompte& banque = dmCompte->tCpteBanque;
    // Only the exact value "B" passes the view: "C", null and the lower-case "b" are left out, so
    // 1 and 3 remain.
    AjouteCompte(cpte, 1, QStringLiteral("B"));
    AjouteCompte(cpte, 2, QStringLiteral("C"));
    AjouteCompte(cpte, 3, QStringLiteral("B"));
    AjouteCompte(cpte, 4, QVariant());
    AjouteCompte(cpte, 5, QStringLiteral("b"));
    // The rows were added through the other table, so the view is refreshed before it is read.
    banque.Refresh();
    EXPECT_EQ(Codes(banque), (std::vector<int>{1, 3}));

    EXPECT_TRUE(banque.Locate(QStringLiteral("Code"), {3}));
    EXPECT_EQ(cpte.Code->AsInteger(), 3);
    // Account 2 exists but is outside the view; the failed search must not move the account table
    // off 3.
    EXPECT_FALSE(banque.Locate(QStringLiteral("Code"), {2}));
    EXPECT_EQ(cpte.Code->AsInteger(), 3);

    cpte.First();
    banque.Last();
    EXPECT_EQ(cpte.Code->AsInteger(), 3);
    // The view is on its last record, account 3. With the account table put back on 1, a move made
    // while passing the end would be visible.
    cpte.First();
    banque.Next(); // ends at the end: the account table stays where it is
    EXPECT_TRUE(banque.Eof());
    EXPECT_EQ(cpte.Code->AsInteger(), 1);

    // Fatal on failure, because Edit would otherwise change whichever account is current.
    ASSERT_TRUE(cpte.Locate(QStringLiteral("Code"), {3}));
    cpte.Edit();
    cpte.Type->SetAsString(QStringLiteral("C"));
    cpte.Post();
    banque.Refresh();
    EXPECT_EQ(Codes(banque), (std::vector<int>{1}));
}

TEST_F(ModulesTest, BalanceDisplayFormatSurvivesReopening) {
    CreeDmCompte();
    TableCompte& cpte = dmCompte->tCpte;
    // The five balance fields must keep their display format through a close and a new opening;
    // Soldediff has none.
    cpte.Close();
    cpte.Open();
    for (Champ* solde : {&cpte.Soldeinit, &cpte.Soldemin, &cpte.Soldemax, &cpte.Soldereel, &cpte.Soldebqe})
        EXPECT_EQ((*solde)->DisplayFormat(), QStringLiteral("###,###,###,###,##0.00"))
            << solde->Nom().toStdString();
    EXPECT_EQ(cpte.Soldediff->DisplayFormat(), QString());
}

TEST_F(ModulesTest, DossierWithoutImportTableOpensTheAccountModule) {
    // Unlike Param, this table may be absent: the module is still created and the table just stays
    // closed.
    dossier_.Base().DropTable(QStringLiteral("Impoper"));
    CreeDmCompte();
    ASSERT_NE(dmCompte, nullptr);
    EXPECT_TRUE(dmCompte->tCpte.Active());
    EXPECT_FALSE(dmCompte->tImpoper.Active());
}

TEST_F(ModulesTest, OlderLayoutOpensAndOnlyTheMissingFieldFails) {
    // Dropped before the module exists, so the table opens on the reduced layout. The absent field
    // is listed at opening, and the error comes when its value is read.
    dossier_.Base().DropField(QStringLiteral("Ecri"), QStringLiteral("Mtdvd"));
    CreeDmCompte();
    TableEcri& ecri = dmCompte->tEcri;
    EXPECT_EQ(ecri.ChampsAbsents(), QStringList{QStringLiteral("Mtdvd")});
    EXPECT_EQ(ecri.Code->FieldName(), QStringLiteral("Code"));
    try {
        ecri.Mtdvd->AsFloat();
        FAIL() << "a missing field was reached";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::FieldNotFound);
    }

    // Code was reachable a moment ago; once the table is closed, even an existing field raises,
    // with a different error code.
    ecri.Close();
    try {
        ecri.Code->AsInteger();
        FAIL() << "a field of a closed table was reached";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::DataSetClosed);
    }
}

TEST_F(ModulesTest, EveryFixedQueryRunsOnAnEmptyDossier) {
    // All modules come first, because the addresses in the list below are taken through their
    // global pointers.
    for (const Module& module : Modules())
        module.cree();
    const std::pair<const char*, db::Query*> requetes[] = {
        {"qEcriDiffEch", &dmEcri->qEcriDiffEch},
        {"qEcriRapprAuto", &dmEcri->qEcriRapprAuto},
        {"qEcriOperTiers", &dmEcri->qEcriOperTiers},
        {"qEcriVirTiers", &dmEcri->qEcriVirTiers},
        {"qEcriToutes", &dmEcri->qEcriToutes},
        {"qCumReelCpteAvtDt", &dmEcri->qCumReelCpteAvtDt},
        {"qCumBqeCpteAvtDt", &dmEcri->qCumBqeCpteAvtDt},
        {"qCumDiffCpteAvtDt", &dmEcri->qCumDiffCpteAvtDt},
        {"qEchSaiAuto", &dmEcheanc->qEchSaiAuto},
        {"qBudetailSuppr", &dmBudget->qBudetailSuppr},
        {"qCalcEcri", &dmBudget->qCalcEcri},
        {"qBudetdvSuppr", &dmBudget->qBudetdvSuppr},
        {"qRappr", &dmImport->qRappr},
        {"qInitRappr", &dmImport->qInitRappr},
        {"qBasculeFlag", &dmImport->qBasculeFlag},
        {"qImpoperPurge", &dmImport->qImpoperPurge},
        {"qAideMemEch", &dmAideMemoire->qAideMemEch},
    };
    for (const auto& [nom, requete] : requetes) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(requete->DatabaseName(), dbnLedgora);
        // Creating a module opens its tables but leaves the queries closed.
        EXPECT_FALSE(requete->Active());
        // An error is recorded without ending the test, so a single run reports all the failing
        // queries.
        try {
            // Null parameters are enough to run the statement, and they spare the test from
            // knowing the type of each one.
            for (int i = 0; i < requete->ParamCount(); ++i)
                requete->Params(i).Clear();
            // The start of the first SQL line decides: a select is opened, another statement is
            // executed and must touch 0 rows. The query needs at least one line of text, as
            // first() requires a non-empty list.
            if (requete->SQL().first().trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive)) {
                requete->Open();
                EXPECT_TRUE(requete->Active());
                requete->Close();
            } else {
                requete->ExecSQL();
                EXPECT_EQ(requete->RowsAffected(), 0);
            }
        } catch (const base::Exception& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

} // namespace
