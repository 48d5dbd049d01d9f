/*
 * Exercises the account routines on a dossier database: balances, counters, searches, deletion,
 * entry numbers and their internal errors. The CpteTest tests write their rows through separate
 * cursors, call the library, then read the result from the shared cursor dmCompte->tCpte, which
 * SoldesCompte positions. Balances can be reached in two ways, by recomputing them from the
 * operations or by adding deltas, and the tests hold both ways to the same figures. The last two
 * tests have no fixture: they generate a dossier in a temporary directory, point the session's
 * alias at it and must undo that themselves.
 */
#include "DossierLibs.h"

#include "DossierGenerator.h"

#include "data/DmCompte.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "libs/LibCpte.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// A copy of an account's three balances and its operation count, detached from the cursor it came
// from. The defaulted equality compares the doubles exactly, which suits whole amounts such as 130
// or 150; the rounding test compares field by field with EXPECT_DOUBLE_EQ instead.
struct Soldes {
    double reel, bqe, diff;
    int nbOper;
    bool operator==(const Soldes& autre) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Soldes. Without it a failed comparison would show the raw bytes of the struct.
void PrintTo(const Soldes& s, std::ostream* os) {
    *os << "reel " << s.reel << ", bqe " << s.bqe << ", diff " << s.diff << ", nboper " << s.nbOper;
}

// The helpers are static because they keep nothing in the fixture: their effects are in the
// database and in the position of the shared cursor.
class CpteTest : public SurDossierLibs {
protected:
    // Creates a type "B" account with an initial balance of 100, the base of the balances expected
    // below. Soldereel, Soldebqe, Soldediff and Nboper are left unset, so they read as 0 until a
    // recalculation or an update writes them.
    static void AjouteCompte(int code, Valeurs autres = {}) {
        Ajoute(QStringLiteral("Compte"), {{"Code", code}, {"Type", "B"}, {"Soldeinit", 100.0}});
        // A second pass on the stored row lets the caller override the defaults as well as add
        // fields, for example Type "E" for a savings account. The row must have been posted first,
        // since Modifie locates it by its code.
        if (autres.size() > 0)
            Modifie(QStringLiteral("Compte"), code, autres);
    }

    // An operation of the register (Genre "O" unless given otherwise).
    static void AjouteOper(int code, int cpte, const char* etat, const char* sens, double mt, bool pointe,
                           const char* genre = "O") {
        // An operation that is not reconciled gets a null Dtpoint, not some neutral date: the
        // presence of that date is what puts the amount into the bank balance.
        Ajoute(QStringLiteral("Ecri"), {{"Code", code},
                                        {"Cpte", cpte},
                                        {"Genre", genre},
                                        {"Type", "N"},
                                        {"Etat", etat},
                                        {"Sens", sens},
                                        {"Mt", mt},
                                        {"Dtpoint", pointe ? QVariant(QDate(2024, 3, 1)) : QVariant()}});
    }

    // Leaves dmCompte->tCpte on the account, and callers rely on this to read further fields
    // without searching again. The check is an EXPECT because the ASSERT macros return without a
    // value and cannot be used in a function that returns one.
    static Soldes SoldesCompte(int code) {
        EXPECT_TRUE(w_RechCpteCode(code));
        const TableCompte& c = dmCompte->tCpte;
        return {c.Soldereel->AsFloat(), c.Soldebqe->AsFloat(), c.Soldediff->AsFloat(), c.Nboper->AsInteger()};
    }

    // The same database that the library works in through its alias, so a transaction opened here
    // encloses the library's own writes.
    static db::Database& Base() { return db::Session::instance().DatabaseFor(dbnLedgora); }
};

// Starting from 100, the real balance takes entered operations (+50 -20 = 130), the bank balance
// takes reconciled ones (+50 = 150), and the deferred balance takes both entered and deferred ones
// (+50 -20 -30 = 100). Three operations count; the cancelled one, the two templates and the other
// account's operation do not.
TEST_F(CpteTest, RecalculationCountsEachOperationByItsState) {
    // These three fields are not derived from the operations, so they are given values that a
    // recalculation must leave alone.
    AjouteCompte(
        1, {{"Nboperarch", 4}, {"Numchq1", 120}, {"Dtmodif", QDateTime(QDate(2024, 1, 2), QTime(8, 0))}});
    AjouteOper(1, 1, "E", "C", 50, true);
    AjouteOper(2, 1, "E", "D", 20, false);
    AjouteOper(3, 1, "D", "D", 30, false);
    AjouteOper(4, 1, "A", "C", 1000, true);
    AjouteOper(5, 1, "E", "C", 500, true, "P");  // planned-operation template
    AjouteOper(6, 1, "E", "D", 700, false, "M"); // model template
    AjouteOper(7, 2, "E", "C", 10, true);        // another account

    w_RecalcSoldeCpte(1);

    EXPECT_EQ(SoldesCompte(1), (Soldes{130, 150, 100, 3}));
    const TableCompte& c = dmCompte->tCpte;
    EXPECT_EQ(c.Nboperarch->AsInteger(), 4);
    EXPECT_EQ(c.Numchq1->AsInteger(), 120);
    EXPECT_EQ(c.Dtmodif->AsDateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    // tEcri is shared, so a filter left on it would hide rows from whichever routine uses the
    // cursor next. Both the switch and the filter text must be cleared.
    EXPECT_FALSE(dmCompte->tEcri.Filtered());
    EXPECT_TRUE(dmCompte->tEcri.Filter().isEmpty());
}

// An operation before and after a change: absent (etat nullptr), or in a state, reconciled or not.
struct EtatOper {
    const char* etat;
    bool pointe;
};

// One change to an operation, with the deltas a caller has to pass to w_MajSoldeCpte for it. The
// direction and the amount stay the same on both sides of the change.
struct CasTransition {
    const char* nom;
    EtatOper avant, apres;
    const char* sens;
    double mt;
    // Signed effect, already turned by the direction: cancelling a reconciled debit of 25 gives 25
    // back to each of the three balances and takes one off the count.
    Soldes delta; // what the change adds to the balances and to Nboper
};

// For each change, the balances are first recomputed, then the operation is changed and the deltas
// added, and a second recalculation must find the same figures. That way the delta table is
// checked against the operations themselves and not just against the addition.
TEST_F(CpteTest, BalanceDeltasOfEachStateChangeMatchTheRecalculation) {
    const CasTransition cas[] = {
        {"new entered", {nullptr, false}, {"E", false}, "C", 40, {40, 0, 40, 1}},
        {"new reconciled", {nullptr, false}, {"E", true}, "C", 40, {40, 40, 40, 1}},
        {"new deferred", {nullptr, false}, {"D", false}, "D", 40, {0, 0, -40, 1}},
        {"new cancelled", {nullptr, false}, {"A", false}, "C", 40, {0, 0, 0, 0}},
        {"reconciled", {"E", false}, {"E", true}, "C", 40, {0, 40, 0, 0}},
        {"reconciliation undone", {"E", true}, {"E", false}, "D", 40, {0, 40, 0, 0}},
        {"entered to deferred", {"E", false}, {"D", false}, "C", 40, {-40, 0, 0, 0}},
        {"deferred debit entered", {"D", false}, {"E", false}, "D", 40, {-40, 0, 0, 0}},
        {"entered cancelled", {"E", false}, {"A", false}, "C", 40, {-40, 0, -40, -1}},
        {"reconciled cancelled", {"E", true}, {"A", true}, "D", 25, {25, 25, 25, -1}},
        {"deferred cancelled", {"D", false}, {"A", false}, "C", 40, {0, 0, -40, -1}},
        {"cancelled restored", {"A", false}, {"E", false}, "C", 40, {40, 0, 40, 1}},
        {"reconciled deleted", {"E", true}, {nullptr, false}, "C", 40, {-40, -40, -40, -1}},
        {"deferred deleted", {"D", false}, {nullptr, false}, "D", 40, {0, 0, 40, -1}},
    };
    // The account and its operation share this number. A new account for each case keeps the
    // operations of earlier cases out of the recalculation.
    int code = 0;
    for (const CasTransition& c : cas) {
        SCOPED_TRACE(c.nom);
        ++code;
        AjouteCompte(code);
        if (c.avant.etat)
            AjouteOper(code, code, c.avant.etat, c.sens, c.mt, c.avant.pointe);
        // Needed before any delta is added: the new account has no stored balances, and the deltas
        // would otherwise build on 0 instead of 100.
        w_RecalcSoldeCpte(code);
        const Soldes avant = SoldesCompte(code);

        // The operation is written directly in the table, which leaves the account's figures
        // untouched. They are stale from here until the deltas are added.
        if (!c.avant.etat) {
            AjouteOper(code, code, c.apres.etat, c.sens, c.mt, c.apres.pointe);
        } else if (!c.apres.etat) {
            db::Table t;
            t.SetDatabaseName(dbnLedgora);
            t.SetTableName(QStringLiteral("Ecri"));
            t.Open();
            // Delete acts on the current row, so the test has to stop here if the operation is not
            // found, or it would remove another one.
            ASSERT_TRUE(t.Locate(QStringLiteral("Code"), {code}));
            t.Delete();
        } else {
            // The date differs from the one AjouteOper writes, but just its presence matters to
            // the balances. Passing a null value is what undoes a reconciliation.
            Modifie(QStringLiteral("Ecri"), code,
                    {{"Etat", c.apres.etat},
                     {"Dtpoint", c.apres.pointe ? QVariant(QDate(2024, 3, 2)) : QVariant()}});
        }
        // Only the count and the balances move; the zeros and empty dates leave the archive count,
        // the cheque numbers and both dates as they are.
        w_MajSoldeCpte(code, c.delta.nbOper, 0, c.delta.reel, c.delta.bqe, c.delta.diff, {}, 0, 0, {});
        const Soldes apresDeltas = SoldesCompte(code);
        // For "entered cancelled", the figures go from 140, 100, 140 and 1 to 100, 100, 100 and 0.
        EXPECT_EQ(apresDeltas, (Soldes{avant.reel + c.delta.reel, avant.bqe + c.delta.bqe,
                                       avant.diff + c.delta.diff, avant.nbOper + c.delta.nbOper}));

        // Recomputes from the changed operations. A wrong delta in the table above would pass the
        // previous check but fail this one.
        w_RecalcSoldeCpte(code);
        EXPECT_EQ(SoldesCompte(code), apresDeltas);
    }
}

TEST_F(CpteTest, BalanceDeltasAreRoundedToFiveDecimalsBeforeTheyAreAdded) {
    const struct {
        double delta;
        double solde;
    } cas[] = {{0.000004, 100.0}, {0.000006, 100.00001}, {-0.000006, 99.99999}, {12.345678, 112.34568}};
    AjouteCompte(1);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.delta);
        // Puts the three balances back to 100 so that the cases do not add up.
        Modifie(QStringLiteral("Compte"), 1,
                {{"Soldereel", 100.0}, {"Soldebqe", 100.0}, {"Soldediff", 100.0}});
        w_MajSoldeCpte(1, 0, 0, c.delta, c.delta, c.delta, {}, 0, 0, {});
        const Soldes s = SoldesCompte(1);
        EXPECT_DOUBLE_EQ(s.reel, c.solde);
        EXPECT_DOUBLE_EQ(s.bqe, c.solde);
        EXPECT_DOUBLE_EQ(s.diff, c.solde);
    }
    // Many small deltas that each round to nothing add nothing.
    Modifie(QStringLiteral("Compte"), 1, {{"Soldereel", 100.0}});
    // Unrounded, the five deltas would bring the balance to 100.00002.
    for (int i = 0; i < 5; ++i)
        w_MajSoldeCpte(1, 0, 0, 0.000004, 0, 0, {}, 0, 0, {});
    EXPECT_DOUBLE_EQ(SoldesCompte(1).reel, 100.0);
}

// Dtpoint behaves as a maximum: a date replaces the stored one if it is later or if none is
// stored, and an empty date changes nothing.
TEST_F(CpteTest, CountersAddTheirDeltasAndTheReconciliationDateOnlyMovesForward) {
    const QDateTime le10(QDate(2024, 3, 10), QTime(0, 0));
    const QDateTime le1(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime le20(QDate(2024, 3, 20), QTime(0, 0));
    const struct {
        const char* nom;
        QVariant stocke;
        QDateTime demande;
        QVariant attendu;
    } cas[] = {
        {"none stored", QVariant(), le1, le1},
        {"earlier kept", le10, le1, le10},
        {"later taken", le10, le20, le20},
        {"zero leaves it", le10, QDateTime(), le10},
        {"zero on none", QVariant(), QDateTime(), QVariant()},
    };
    AjouteCompte(1, {{"Nboper", 5}, {"Nboperarch", 2}, {"Numchq1", 100}, {"Numchq2", 200}, {"Dtmodif", le1}});
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The null QVariant of the "none stored" cases clears the date left by the case before.
        Modifie(QStringLiteral("Compte"), 1, {{"Dtpoint", c.stocke}});
        w_MajSoldeCpte(1, 0, 0, 0, 0, 0, {}, 0, 0, c.demande);
        ASSERT_TRUE(w_RechCpteCode(1));
        // An unset variant converts to an invalid QDateTime, and two invalid ones compare equal,
        // so the "zero on none" case passes here as well. The next check then makes sure that the
        // field is really null.
        EXPECT_EQ(dmCompte->tCpte.Dtpoint->Value().toDateTime(), c.attendu.toDateTime());
        EXPECT_EQ(dmCompte->tCpte.Dtpoint->IsNull(), !c.attendu.isValid());
    }

    // Negative deltas are accepted: 5 - 1 = 4 operations, 2 + 3 = 5 archived, and the cheque
    // numbers go from 100 to 101 and from 200 to 198. The results are read without another search,
    // so tCpte must already show the new values.
    w_MajSoldeCpte(1, -1, 3, 0, 0, 0, {}, 1, -2, {});
    const TableCompte& t = dmCompte->tCpte;
    EXPECT_EQ(t.Nboper->AsInteger(), 4);
    EXPECT_EQ(t.Nboperarch->AsInteger(), 5);
    EXPECT_EQ(t.Numchq1->AsInteger(), 101);
    EXPECT_EQ(t.Numchq2->AsInteger(), 198);
    EXPECT_EQ(t.Dtmodif->AsDateTime(), le1); // a zero change date leaves it

    // Unlike the reconciliation date, the change date is passed on its own, as the seventh
    // argument, and is stored when it is not empty.
    w_MajSoldeCpte(1, 0, 0, 0, 0, 0, le20, 0, 0, {});
    EXPECT_EQ(dmCompte->tCpte.Dtmodif->AsDateTime(), le20);
}

// w_MajSoldeCpte must not commit by itself. The same update is rolled back, leaving 100, 100, 100
// and 0, then committed, giving 80, 100, 80 and 1.
TEST_F(CpteTest, BalanceUpdateBelongsToTheCallersTransaction) {
    AjouteCompte(1);
    // Stores the starting balances outside the transaction, so that the rollback has 100 to return
    // to and not an unset field.
    w_RecalcSoldeCpte(1);
    db::Database& base = Base();

    base.StartTransaction();
    w_MajSoldeCpte(1, 1, 0, -20, 0, -20, {}, 0, 0, {});
    base.Rollback();
    EXPECT_EQ(SoldesCompte(1), (Soldes{100, 100, 100, 0}));

    base.StartTransaction();
    w_MajSoldeCpte(1, 1, 0, -20, 0, -20, {}, 0, 0, {});
    base.Commit();
    EXPECT_EQ(SoldesCompte(1), (Soldes{80, 100, 80, 1}));
}

TEST_F(CpteTest, RecalculationWorksInsideTheCallersTransaction) {
    AjouteCompte(1);
    AjouteOper(1, 1, "E", "C", 50, true);
    db::Database& base = Base();

    base.StartTransaction();
    w_RecalcSoldeCpte(1);
    // The recalculation must close whatever level it opens and leave the caller's transaction
    // open. Otherwise the rollback below would have nothing left to undo.
    EXPECT_EQ(base.TransactionLevel(), 1);
    EXPECT_EQ(SoldesCompte(1), (Soldes{150, 150, 150, 1}));
    base.Rollback();
    EXPECT_EQ(SoldesCompte(1), (Soldes{0, 0, 0, 0})); // the stored row had no balances yet

    base.StartTransaction();
    w_RecalcSoldeCpte(1);
    base.Commit();
    EXPECT_EQ(SoldesCompte(1), (Soldes{150, 150, 150, 1}));
}

// Account 2 receives its update in the same transaction before account 1 fails. The failure must
// cancel the work on account 1 without taking the update of account 2 with it.
TEST_F(CpteTest, FailedRecalculationUndoesOnlyItsOwnWork) {
    AjouteCompte(1);
    AjouteCompte(2);
    AjouteOper(1, 1, "E", "C", 50, true);
    // An amount that is not a number, as damaged data may hold.
    Base().ExecSQL(QStringLiteral("insert into Ecri (Code, Cpte, Genre, Etat, Sens, Mt) "
                                  "values (2, 1, 'O', 'E', 'C', 'douze')"));
    db::Database& base = Base();

    base.StartTransaction();
    w_MajSoldeCpte(2, 1, 0, 5, 5, 5, {}, 0, 0, {});
    // The conversion error reaches the caller unchanged, which leaves the caller to decide between
    // commit and rollback.
    EXPECT_THROW(w_RecalcSoldeCpte(1), base::EConvertError);
    EXPECT_EQ(base.TransactionLevel(), 1);
    // The clean-up has to happen on the error path too: no filter left on the operations, and no
    // account row left in edit state for the next user of the cursor.
    EXPECT_FALSE(dmCompte->tEcri.Filtered());
    EXPECT_EQ(dmCompte->tCpte.State(), db::DataSetState::Browse);
    base.Commit();

    // Account 1 keeps its unset balances, which read as 0, although its first operation was valid:
    // no partial total is stored. Account 2 goes from 0 to 5.
    EXPECT_EQ(SoldesCompte(1), (Soldes{0, 0, 0, 0}));
    EXPECT_EQ(SoldesCompte(2), (Soldes{5, 5, 5, 1}));
}

// No account is created here, so code 99 cannot exist. Each routine must report its own name and
// step, then abandon with EAbort.
TEST_F(CpteTest, MissingAccountIsAnInternalError) {
    const QStringList nonTrouve = {QStringLiteral("Problème de recherche (Compte.db):"),
                                   QStringLiteral("Compte 99 non trouvé")};
    QString devise;
    const struct {
        const char* routine;
        std::function<void()> appel;
    } cas[] = {
        {"w_MajSoldeCpte", [] { w_MajSoldeCpte(99, 1, 0, 1, 1, 1, {}, 0, 0, {}); }},
        {"w_DevisePivotCpte", [&devise] { w_DevisePivotCpte(99, devise); }},
        {"w_CalcNrEcriCpte", [] { w_CalcNrEcriCpte(99); }},
        {"w_CpteUtilise", [] { w_CpteUtilise(99); }},
        {"w_SupprimeCpte", [] { w_SupprimeCpte(99); }},
        {"w_CpteVerrouille", [] { w_CpteVerrouille(99); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.routine);
        AttendErreurInterne(c.appel, QStringLiteral("DmCpte/%1/10").arg(QLatin1String(c.routine)), nonTrouve);
    }
    // Kept out of the table because it reports from another module and at another step, with the
    // same message.
    AttendErreurInterne([] { w_RecalcSoldeCpte(99); }, QStringLiteral("LibCpte/w_RecalcSoldeCpte/100"),
                        nonTrouve);
}

// Mode 0 searches all accounts and mode 1 the bank accounts, which leaves out account 2 of type
// "E". Labels and abbreviations match whatever their case, but must match in full: "Compte" finds
// neither "Compte courant" nor "Compte joint".
TEST_F(CpteTest, FindersByLabelAbbreviationAndMode) {
    AjouteCompte(1, {{"Lib", "Compte courant"}, {"Abrev", "CCP"}});
    AjouteCompte(2, {{"Lib", "Livret A"}, {"Abrev", "LIV"}, {"Type", "E"}});
    AjouteCompte(3, {{"Lib", "Compte joint"}, {"Abrev", "CJ"}});
    const struct {
        const char* nom;
        std::function<bool()> recherche;
        int trouve; // 0: not found
    } cas[] = {
        {"label, other case", [] { return w_RechCpteLib(QStringLiteral("compte COURANT"), 0); }, 1},
        {"label among bank accounts", [] { return w_RechCpteLib(QStringLiteral("Compte joint"), 1); }, 3},
        {"savings account by label", [] { return w_RechCpteLib(QStringLiteral("Livret A"), 0); }, 2},
        {"savings account not a bank account", [] { return w_RechCpteLib(QStringLiteral("Livret A"), 1); },
         0},
        {"start of a label", [] { return w_RechCpteLib(QStringLiteral("Compte"), 0); }, 0},
        {"abbreviation typed lower-case", [] { return w_RechCpteAbrev(QStringLiteral("ccp"), 1); }, 1},
        {"abbreviation of a savings account", [] { return w_RechCpteAbrev(QStringLiteral("liv"), 1); }, 0},
        {"label else abbreviation", [] { return w_RechCpteAbrevLib(QStringLiteral("cj"), 1); }, 3},
        {"label first", [] { return w_RechCpteAbrevLib(QStringLiteral("livret a"), 0); }, 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Puts the cursor on a known account before each search, so that a failed one can be seen
        // to leave it there.
        ASSERT_TRUE(w_RechCpteCode(2));
        EXPECT_EQ(c.recherche(), c.trouve != 0);
        // Found: the account is current in tCpte, also for a search among the bank accounts; not
        // found: the cursor has not moved.
        EXPECT_EQ(dmCompte->tCpte.Code->AsInteger(), c.trouve != 0 ? c.trouve : 2);
        // The searches may need an index on either cursor; leaving one selected would change the
        // order and the keys seen by later code.
        EXPECT_TRUE(dmCompte->tCpte.IndexName().isEmpty());
        EXPECT_TRUE(dmCompte->tCpteBanque.IndexName().isEmpty());
    }
    EXPECT_TRUE(w_RechCpteCode(3));
    EXPECT_FALSE(w_RechCpteCode(4));
}

// The report quotes the mode received, so both a value above the range and a negative one are
// tried.
TEST_F(CpteTest, ModeOtherThanAllOrBankIsAnInternalError) {
    AttendErreurInterne([] { w_RechCpteLib(QStringLiteral("x"), 2); },
                        QStringLiteral("DmCpte/w_RechCpteLib/10"),
                        {QStringLiteral("Erreur interne, iMode = 2")});
    AttendErreurInterne([] { w_RechCpteAbrev(QStringLiteral("x"), -1); },
                        QStringLiteral("DmCpte/w_RechCpteAbrev/10"),
                        {QStringLiteral("Erreur interne, iMode = -1")});
}

// The two accounts differ in Guichetbqe alone, so a search that ignored that field could not tell
// them apart. Unlike labels, the number is case-sensitive: "0000157841z" is not found, nor is a
// shortened number or bank code.
TEST_F(CpteTest, BankDetailsMatchExactlyOnAllThreeFields) {
    AjouteCompte(1, {{"Codebqe", "30002"}, {"Guichetbqe", "00550"}, {"Num", "0000157841Z"}});
    AjouteCompte(2, {{"Codebqe", "30002"}, {"Guichetbqe", "00551"}, {"Num", "0000157841Z"}});
    const struct {
        const char *banque, *guichet, *num;
        int trouve;
    } cas[] = {
        {"30002", "00550", "0000157841Z", 1}, {"30002", "00551", "0000157841Z", 2},
        {"30002", "00550", "0000157841z", 0}, {"30002", "00550", "0000157841", 0},
        {"3000", "00550", "0000157841Z", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(w_RechCpteRIB(QLatin1String(c.banque), QLatin1String(c.guichet), QLatin1String(c.num)),
                  c.trouve != 0);
        // The position of the cursor is checked just for a hit; this test sets no rule for it
        // after a miss.
        if (c.trouve) {
            EXPECT_EQ(dmCompte->tCpte.Code->AsInteger(), c.trouve);
        }
    }
}

TEST_F(CpteTest, EntryNumbersAccountCodesAndCurrency) {
    AjouteCompte(1, {{"Dernecr", 41}, {"Devise", "CHF"}});
    // Each call reserves a number by raising Dernecr and returning the new value: 41 gives 42,
    // then 43.
    EXPECT_EQ(w_CalcNrEcriCpte(1), 42);
    EXPECT_EQ(w_CalcNrEcriCpte(1), 43);
    // A cursor of its own reads the stored row, which shows that the number was posted and is not
    // just pending in the shared cursor.
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(QStringLiteral("Compte"));
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Dernecr")).AsInteger(), 43);

    QString devise;
    w_DevisePivotCpte(1, devise);
    EXPECT_EQ(devise, QStringLiteral("CHF"));

    // The first code is 1 although account 1 exists: codes come from a counter, which rows written
    // directly by the tests do not advance, and not from the highest code in the table.
    EXPECT_EQ(w_NouvCodeCpte(), 1);
    EXPECT_EQ(w_NouvCodeCpte(), 2);
}

// The size of the format is the minimum number of digits, filled with zeros, and a negative sign
// adds the word "Chèque". A longer number is not cut: -4 with 123456 gives "Chèque 123456". Format
// 0 adds no zeros.
TEST_F(CpteTest, ChequeLabels) {
    const struct {
        int format, num;
        const char* libelle;
    } cas[] = {
        {-7, 123, "Chèque 0000123"},   {7, 123, "0000123"}, {-1, 123, "Chèque 123"}, {1, 123, "123"},
        {-4, 123456, "Chèque 123456"}, {0, 123, "123"},     {4, 0, "0000"},
    };
    for (const auto& c : cas) {
        QString s;
        w_LibCheque(c.format, c.num, s);
        EXPECT_EQ(s, QString::fromUtf8(c.libelle)) << c.format << " " << c.num;
    }
}

TEST_F(CpteTest, LockedAccounts) {
    const struct {
        int verrouille;
        // The expected answer: any stored value other than 0 tried here counts as locked, not just
        // 1.
        bool verrouille_;
    } cas[] = {{0, false}, {1, true}, {2, true}};
    int code = 0;
    for (const auto& c : cas) {
        AjouteCompte(++code, {{"Verrouille", c.verrouille}});
        EXPECT_EQ(w_CpteVerrouille(code), c.verrouille_) << c.verrouille;
    }
}

// Use is looked for in two tables: account 1 has an operation in Ecri and account 2 has a row in
// Impoper. Account 3 has neither and is the one that can be deleted.
TEST_F(CpteTest, AnAccountInUseIsNotDeleted) {
    AjouteCompte(1);
    AjouteCompte(2);
    AjouteCompte(3);
    AjouteOper(1, 1, "A", "C", 10, false); // even a cancelled operation uses it
    Ajoute(QStringLiteral("Impoper"), {{"Code", 1}, {"Cpte", 2}});

    EXPECT_TRUE(w_CpteUtilise(1));
    EXPECT_TRUE(w_CpteUtilise(2));
    EXPECT_FALSE(w_CpteUtilise(3));

    const QStringList enUsage = {QStringLiteral("Tentative de suppression (Compte.db) :"),
                                 QStringLiteral("Suppression impossible du compte %1"),
                                 QStringLiteral("Compte utilisé (contient des écritures actives ou non)")};
    for (int code : {1, 2}) {
        SCOPED_TRACE(code);
        // Works on a copy so that the %1 of the shared list is still there for the next account.
        QStringList message = enUsage;
        message[1] = message[1].arg(code);
        AttendErreurInterne([code] { w_SupprimeCpte(code); }, QStringLiteral("DmCpte/w_SupprimeCpte/80"),
                            message);
        // A refused deletion must leave the account in place.
        EXPECT_TRUE(w_RechCpteCode(code));
    }

    w_SupprimeCpte(3);
    EXPECT_FALSE(w_RechCpteCode(3));
    EXPECT_TRUE(w_RechCpteCode(2));
}

TEST_F(CpteTest, DefaultAccountComesFromTheOpenDossier) {
    AttendErreurInterne([] { w_CpteDefaut(); }, QStringLiteral("DmCpte/w_CpteDefaut/10"),
                        {QStringLiteral("Dossier non ouvert. Instance dmDossier à nil")});

    // A bare data module with preferences is enough here, since the default code is read from them
    // and no dossier is opened.
    dmDossier = new TdmDossier();
    dmDossier->Prefs = std::make_unique<TPrefDossier>();
    dmDossier->Prefs->CodeCpteDef = 3;
    EXPECT_EQ(w_CpteDefaut(), 3);
    // The global pointer is cleared before the object is destroyed, so no later test can take this
    // dossier for an open one.
    delete std::exchange(dmDossier, nullptr);
}

} // namespace

// The generated dossiers that the benchmarks use hold accounts whose figures agree with their
// operations: recomputing them changes nothing.
TEST(DossierGenere, LesSoldesDesComptesSuiventLeursOperations) {
    // Declared first and so destroyed last: the directory is removed after the database in it has
    // been closed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const generator::Options options{.operations = 3000, .accounts = 5};
    generator::Generate(dir.path(), options);
    db::Session::instance().SetAlias(dbnLedgora, dir.path());
    for (int code = 1; code <= options.accounts; ++code) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(w_RechCpteCode(code));
        const TableCompte& c = dmCompte->tCpte;
        // Copies the values, because c refers to the shared cursor and will show the recomputed
        // figures after the next search.
        const Soldes generes{c.Soldereel->AsFloat(), c.Soldebqe->AsFloat(), c.Soldediff->AsFloat(),
                             c.Nboper->AsInteger()};
        // Without operations the comparison would prove little, as the balances would simply equal
        // the initial one.
        EXPECT_GT(generes.nbOper, 0);
        w_RecalcSoldeCpte(code);
        ASSERT_TRUE(w_RechCpteCode(code));
        EXPECT_EQ((Soldes{c.Soldereel->AsFloat(), c.Soldebqe->AsFloat(), c.Soldediff->AsFloat(),
                          c.Nboper->AsInteger()}),
                  generes);
        // The account-currency amounts carry their sign, as the queries on them expect.
        db::Query cumul;
        // Entered operations are exactly what separates the real balance from the initial one, so
        // their signed sum must equal that difference. The tolerance is half a cent because the
        // query rounds to two decimals.
        cumul.SetDatabaseName(dbnLedgora);
        cumul.SetSQL(
            {QStringLiteral("select round(sum(Mtdvd), 2) from Ecri where Cpte = %1 and Genre = 'O' and "
                            "Etat = 'E'")
                 .arg(code)});
        cumul.Open();
        EXPECT_NEAR(cumul.Fields(0).AsFloat(), c.Soldereel->AsFloat() - c.Soldeinit->AsFloat(), 0.005);
        cumul.Close();
    }
    // Undoes the set-up in order: the data modules that hold cursors on the dossier, then the
    // alias, then the connection. The session outlives the test, so what is left here would be
    // seen by the next one.
    LibereDataModules();
    db::Session::instance().DeleteAlias(dbnLedgora);
    db::Session::instance().CloseDatabase(dir.path());
}

// With 26 categories on three levels, the tree has 1 at the top, 4 below it and the remaining 21
// below those 4.
TEST(DossierGenere, LArbreDesRubriquesEtLesListes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    generator::Generate(dir.path(), {.operations = 0,
                                     .categories = 26,
                                     .categoryLevels = 3,
                                     .payees = 7,
                                     .payeeList = true,
                                     .paymentMethods = true});
    db::Session::instance().SetAlias(dbnLedgora, dir.path());
    // Runs a query that yields a single number and closes it, so that no cursor is still open when
    // the database is closed.
    const auto valeur = [](const char* sql) {
        db::Query q;
        q.SetDatabaseName(dbnLedgora);
        q.SetSQL({QString::fromUtf8(sql)});
        q.Open();
        const int v = q.Fields(0).AsInteger();
        q.Close();
        return v;
    };
    // One category on top, four under it, the rest under those four; each takes its parent's kind.
    EXPECT_EQ(valeur("select count(*) from Rubrique where RubParent = 0"), 1);
    EXPECT_EQ(valeur("select count(*) from Rubrique r join Rubrique p on p.Code = r.RubParent "
                     "where p.RubParent = 0"),
              4);
    // Counts distinct parents, not children: 4 means that none of the four middle categories was
    // left without a subcategory.
    EXPECT_EQ(valeur("select count(distinct r.RubParent) from Rubrique r join Rubrique p on p.Code = "
                     "r.RubParent where p.RubParent <> 0"),
              4);
    EXPECT_EQ(valeur("select count(*) from Rubrique"), 26);
    // Counts the exceptions, so 0 is the good result: a subcategory whose parent is absent or has
    // another Categ would be counted.
    EXPECT_EQ(valeur("select count(*) from Rubrique r where r.RubParent <> 0 and not exists (select 1 "
                     "from Rubrique p where p.Code = r.RubParent and p.Categ = r.Categ)"),
              0);
    EXPECT_EQ(valeur("select count(*) from Tiers"), 7);
    EXPECT_EQ(valeur("select count(*) from Paiemnt"), 4);
    // The last-code counters must agree with the rows generated, 7 payees and 4 payment methods,
    // or new codes could collide with existing ones.
    EXPECT_EQ(valeur("select Vn1 from Param where Code = 'DER_CODE_TIERS'"), 7);
    EXPECT_EQ(valeur("select Vn1 from Param where Code = 'DER_CODE_PAIEMENT'"), 4);
    db::Session::instance().DeleteAlias(dbnLedgora);
    db::Session::instance().CloseDatabase(dir.path());
}
