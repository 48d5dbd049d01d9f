/*
 * Exercises scheduled operations and models: the calculation of the next date, the saving of a
 * template together with its Echeanc or Modele row, the marking of due occurrences, and their
 * automatic entry in the register. An occurrence goes from F (future) to E (due) to S (entered),
 * and entering it also creates the next occurrence with a template of its own. Many tests take a
 * snapshot with Contenu(), make a table fail through its BeforePost hook, and expect tables and
 * objects to be back as they were. Hooks stay on a table until they are cleared or the data
 * modules are freed.
 */
#include "DossierEcri.h"

#include "base/Errors.h"
#include "data/DmEcheanc.h"
#include "data/DmModele.h"
#include "db/Session.h"
#include "ecri/EcriModel.h"
#include "ecri/EcriOper.h"
#include "ecri/EcriPlan.h"
#include "ecri/LibEch.h"
#include "services/Outils.h"

#include <functional>
#include <stdexcept>

namespace {

struct CasDate {
    // The step from one date to the next: 1 is a day, 2 a week, 3 two weeks, 4 a month, 5 two
    // months, 6 three months, 7 six months, 8 a year and 9 four months.
    int period;
    // Occurrences left: 1 still allows a step, 0 or less ends the schedule, and none sets no
    // limit.
    std::optional<int> nbech;
    // The last date allowed, itself included.
    std::optional<QDate> dtfin;
    QDate dtech;
    std::optional<QDate> attendue;          // none: the schedule ends
    // The default copies the member above, which works because members are initialized in the
    // order they are declared. A row sets it only when the schedule ends but a date is still
    // written.
    std::optional<QDate> sortie = attendue; // the date given back (none: left as it was)
};

TEST(ProchaineEcheanceTest, StepsEveryPeriodAndStopsAtTheEnd) {
    const QDate mi{2024, 1, 15};
    // Two rules are easy to miss. A month too short for the day gives its last day, and the
    // following step starts from there: 31 January 2003 gives 28 February, then 28 March. When the
    // step passes the end date, the result is false but the date is written all the same, as with
    // the end of 14 February and the output of 15 February; with no occurrences left or an unknown
    // period the output is not touched.
    const CasDate cas[] = {
        {1, {}, {}, mi, QDate(2024, 1, 16)},
        {2, {}, {}, mi, QDate(2024, 1, 22)},
        {3, {}, {}, mi, QDate(2024, 1, 29)},
        {4, {}, {}, mi, QDate(2024, 2, 15)},
        {5, {}, {}, mi, QDate(2024, 3, 15)},
        {6, {}, {}, mi, QDate(2024, 4, 15)},
        {7, {}, {}, mi, QDate(2024, 7, 15)},
        {8, {}, {}, mi, QDate(2025, 1, 15)},
        {9, {}, {}, mi, QDate(2024, 5, 15)},
        // The end of a short month, and the day the schedule keeps afterwards.
        {4, {}, {}, QDate(2003, 1, 31), QDate(2003, 2, 28)},
        {4, {}, {}, QDate(2004, 1, 31), QDate(2004, 2, 29)},
        {4, {}, {}, QDate(2003, 2, 28), QDate(2003, 3, 28)},
        {5, {}, {}, QDate(2003, 12, 31), QDate(2004, 2, 29)},
        {8, {}, {}, QDate(2008, 2, 29), QDate(2009, 2, 28)},
        {2, {}, {}, QDate(2024, 12, 28), QDate(2025, 1, 4)},
        // Occurrences left and end dates.
        {4, 1, {}, mi, QDate(2024, 2, 15)},
        {4, 0, {}, mi, {}},
        {4, -1, {}, mi, {}},
        {4, {}, QDate(2024, 2, 15), mi, QDate(2024, 2, 15)},
        {4, {}, QDate(2024, 2, 14), mi, {}, QDate(2024, 2, 15)},
        {4, 3, QDate(2024, 2, 14), mi, {}, QDate(2024, 2, 15)},
        // No step.
        {0, {}, {}, mi, {}},
        {-1, {}, {}, mi, {}},
        {10, {}, {}, mi, {}},
    };
    for (const CasDate& c : cas) {
        SCOPED_TRACE(testing::Message()
                     << "period " << c.period << " from " << c.dtech.toString(Qt::ISODate).toStdString());
        // A date that no row expects, so that an output left alone can be told from one that was
        // written.
        const QDate avant{1999, 9, 9};
        QDate prochaine = avant;
        EXPECT_EQ(w_CalcProchaineEcheance(c.period, c.nbech, c.dtfin, c.dtech, prochaine),
                  c.attendue.has_value());
        EXPECT_EQ(prochaine, c.sortie.value_or(avant));
    }
}

// An open dossier with one euro account of opening balance 1000; today is 15 May 2024 and the
// reminder is on with 5 days, so an occurrence due on or before 20 May is due.
class PlanTest : public SurDossierEcri {
protected:
    // Today plus the 5 days of the reminder: 15 + 5 = 20 May, itself included.
    static inline const QDate kLimite{2024, 5, 20};

    void SetUp() override {
        SurDossierEcri::SetUp();
        cpte_ = Compte(QStringLiteral("EUR"), 1000);
        Rubrique(1, QStringLiteral("Loyer"));
    }

    // Fills a planned debit of 50 on the account, monthly, due at the date.
    void Remplit(TEcriPlan& p, const QDate& dt, int period = 4, bool autoSai = true,
                 const QString& etat = QStringLiteral("E")) {
        Oper(p, cpte_, QStringLiteral("D"), 50);
        // Set after Oper(), so that P stands whatever genre the helper wrote. The genre keeps the
        // row out of the balances.
        p.Genre = QStringLiteral("P");
        // The date of the operation is also the due date: it is saved as Dtech in Echeanc.
        p.Dt = dt;
        p.Period = period;
        // Automatic entry takes only occurrences with this flag; the others wait for the user.
        p.AutoSai = autoSai;
        p.EtatEch = etat;
        p.Lib = QStringLiteral("Loyer mensuel");
        p.Abrev = QStringLiteral("LOY");
        p.Tiers = QStringLiteral("Agence");
        p.Rmq = QStringLiteral("bail");
    }

    // A saved planned operation; its Echeanc code.
    int Echeance(const QDate& dt, int period = 4, bool autoSai = true,
                 const QString& etat = QStringLiteral("E"), std::optional<int> nbech = {}) {
        TEcriPlan p;
        Remplit(p, dt, period, autoSai, etat);
        p.Nbech = nbech;
        p.Enregistre();
        // The code is assigned by the save, so it is read afterwards.
        return p.Echeanc;
    }

    static QVariantList LigneEcheanc(int code) {
        // Tests pick values by position in this select, such as 2 for the template, 3 for the
        // state, 7 for the due date and 9 for the entered operation, so a new column belongs at
        // the end. If no row matches, value(0) gives an empty list and the comparison fails
        // without reading out of range.
        return Lignes(
                   QStringLiteral("select Lib, Abrev, Ecri, Etat, Period, Dtfin, Nbech, Dtech, Rmq, EcriSai, "
                                  "AutoSai from Echeanc where Code = :p0"),
                   {code})
            .value(0);
    }

    static QString EtatEcheance(int code) {
        return Valeur(QStringLiteral("select Etat from Echeanc where Code = :p0"), {code}).toString();
    }

    // The fields of a planned operation, its own and those of the operation.
    static QStringList ChampsPlan(const TEcriPlan& p) {
        // Flattens the object to text so that two states compare in one step; an optional without
        // a value becomes <null>, distinct from an empty text or a 0.
        return Champs(p) << QString::number(p.Echeanc) << p.Lib << p.Abrev << QString::number(p.Period)
                         << p.EtatEch << (p.Dtfin ? p.Dtfin->toString(Qt::ISODate) : QStringLiteral("<null>"))
                         << (p.Nbech ? QString::number(*p.Nbech) : QStringLiteral("<null>")) << p.Rmq
                         << QString::number(p.EcriSai) << (p.AutoSai ? "O" : "N");
    }

    int cpte_ = 0;
};

TEST_F(PlanTest, SavesLoadsAndDeletesAPlannedOperationWithItsOccurrence) {
    TEcriPlan p;
    EXPECT_EQ(p.Genre, "P");
    EXPECT_EQ(p.EtatEch, "F");
    EXPECT_EQ(p.Dt, kAujourdhui);
    Remplit(p, QDate(2024, 6, 30), 6, true, QStringLiteral("F"));
    p.Dtfin = QDate(2025, 12, 31);
    p.Nbech = 4;
    p.EcriSai = 77; // meaningless before the occurrence is entered
    LigneTmp(p, 1, QStringLiteral("D"), 50);
    p.Enregistre();

    EXPECT_EQ(p.Echeanc, 1);
    // The save clears the stray 77 in the object as well as in the row: no operation has been
    // entered from this occurrence yet.
    EXPECT_EQ(p.EcriSai, 0);
    EXPECT_EQ(LigneEcheanc(1), QVariantList({"Loyer mensuel", "LOY", p.Code, "F", 6, QDate(2025, 12, 31), 4,
                                             QDate(2024, 6, 30), "bail", 0, "O"}));
    EXPECT_EQ(Valeur(QStringLiteral("select Genre from Ecri where Code = :p0"), {p.Code}), "P");
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{1000, 1000, 1000, 0})); // a template is no operation

    TEcriPlan charge(1);
    // Loading by occurrence code also finds the template and puts its split line in a temporary
    // set, ready for editing.
    EXPECT_EQ(charge.CodeDemande, p.Code);
    EXPECT_EQ(charge.NbLignesVentilationTmp(), 1);
    TEcriPlan copie = charge; // loading gives the saved splits a new temporary set
    copie.VentilTmp = p.VentilTmp;
    EXPECT_EQ(ChampsPlan(copie).mid(2), ChampsPlan(p).mid(2));

    // A second save edits the same occurrence.
    charge.Lib = QStringLiteral("Loyer");
    // Emptied optionals have to reach the row as null, replacing the end date and the 4
    // occurrences saved before.
    charge.Dtfin.reset();
    charge.Nbech.reset();
    charge.AutoSai = false;
    charge.Enregistre();
    EXPECT_EQ(Nombre(QStringLiteral("Echeanc")), 1);
    EXPECT_EQ(LigneEcheanc(1), QVariantList({"Loyer", "LOY", p.Code, "F", 6, QVariant(), QVariant(),
                                             QDate(2024, 6, 30), "bail", 0, "N"}));

    // Deleting the occurrence takes its template and the split lines with it, leaving all three
    // tables empty.
    charge.Supprime();
    EXPECT_EQ(Nombre(QStringLiteral("Echeanc")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("Ecri")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("Ventil")), 0);
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(PlanTest, AMissingOccurrenceIsReportedAndChangesNothing) {
    EXPECT_THROW(TEcriPlan(99), base::EAbort);
    // Fatal on failure, because the steps read further down at positions 1 and 2 count on exactly
    // one report here.
    ASSERT_EQ(Etapes(), QStringList({"DmEcrit/TEcriPlan.Charge/10"}));
    EXPECT_EQ(rapports_.value(0).value(5), "Problème de recherche (Echeanc.db):\nEchéance 99 non trouvée");

    // The occurrence row vanished behind the object: the delete is rolled back whole.
    TEcriPlan p(Echeance(QDate(2024, 6, 1)));
    dossier_.Base().ExecSQL(QStringLiteral("delete from Echeanc"));
    const auto avant = Contenu();
    EXPECT_THROW(p.Supprime(), base::EAbort);
    EXPECT_EQ(Etapes().value(1), "DmEcrit/TEcriPlan.AvantSupprEcri/10");
    EXPECT_EQ(Contenu(), avant);
    // The save notices the missing row only in its step after the operation is posted, so the
    // posted operation has to be rolled back too.
    EXPECT_THROW(p.Enregistre(), base::EAbort);
    EXPECT_EQ(Etapes().value(2), "DmEcrit/TEcriPlan.ApresPostEcri/10");
    EXPECT_EQ(Contenu(), avant);
}

TEST_F(PlanTest, TheNextOccurrenceIsANewPairDueOrFutureByTheReminder) {
    struct Cas {
        QDate dt;
        int period;
        std::optional<int> nbech;
        bool rappel;
        QDate suivante;
        const char* etat;
        std::optional<int> nbechSuivante;
    };
    // The limit is 20 May with the reminder and today, 15 May, without it. From 13 May a week
    // leads to 20 May, due; from 14 May to 21 May, future. Without the reminder 8 May leads to 15
    // May, due, and 9 May to 16 May, future. A count of occurrences drops by one, 3 to 2 or 1 to
    // 0, and a missing count stays missing.
    const Cas cas[] = {
        {QDate(2024, 5, 13), 2, {}, true, kLimite, "E", {}},
        {QDate(2024, 5, 14), 2, 3, true, QDate(2024, 5, 21), "F", 2},
        {QDate(2024, 5, 8), 2, 1, false, kAujourdhui, "E", 0},
        {QDate(2024, 5, 9), 2, {}, false, QDate(2024, 5, 16), "F", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.dt.toString(Qt::ISODate).toStdString());
        dmDossier->Prefs->EcheancRappel = c.rappel;
        TEcriPlan p(Echeance(c.dt, c.period, true, QStringLiteral("S"), c.nbech));
        LigneTmp(p, 1, QStringLiteral("D"), 50);
        p.Enregistre();
        // The codes are kept now because GenereProchaineEcheance() turns p itself into the new
        // occurrence.
        const int echeanc = p.Echeanc;
        const int ecri = p.Code;
        const int ventil = p.Ventil;

        ASSERT_TRUE(p.GenereProchaineEcheance());
        EXPECT_GT(p.Echeanc, echeanc);
        EXPECT_GT(p.Code, ecri);
        // The new template has its own split set; sharing the old one would let an edit of one
        // occurrence alter the other.
        EXPECT_NE(p.Ventil, ventil);
        EXPECT_EQ(p.Dt, c.suivante);
        EXPECT_EQ(p.EtatEch, c.etat);
        EXPECT_EQ(p.Nbech, c.nbechSuivante);
        const QVariantList ligne = LigneEcheanc(p.Echeanc);
        EXPECT_EQ(ligne.value(2), p.Code);
        EXPECT_EQ(ligne.value(3), c.etat);
        EXPECT_EQ(ligne.value(7).toDate(), c.suivante);
        EXPECT_EQ(ligne.value(0), "Loyer mensuel");
        // The split lines are copied, the previous occurrence keeps its own.
        EXPECT_EQ(Valeur("select count(*) from Ventil where Code = :p0 and Rubrique = 1", {p.Ventil}), 1);
        EXPECT_EQ(Valeur("select count(*) from Ventil where Code = :p0", {ventil}), 1);
        EXPECT_EQ(EtatEcheance(echeanc), "S");
    }
    // The temporary lines used for copying the splits have to be gone after all four turns.
    EXPECT_EQ(Nombre(QStringLiteral("Ventiltmp")), 0);
}

TEST_F(PlanTest, NoNextOccurrenceChangesNothing) {
    // Three ways to have no next date: no occurrence left, period 0, and period 12, which lies
    // beyond the known codes.
    for (const auto& [period, nbech] : {std::pair<int, std::optional<int>>{4, 0}, {0, {}}, {12, {}}}) {
        TEcriPlan p(Echeance(QDate(2024, 5, 1), period, true, QStringLiteral("E"), nbech));
        const QStringList champs = ChampsPlan(p);
        const auto avant = Contenu();
        EXPECT_FALSE(p.GenereProchaineEcheance());
        // p must still describe the current occurrence, since a caller goes on using it after a
        // false result.
        EXPECT_EQ(ChampsPlan(p), champs);
        EXPECT_EQ(Contenu(), avant);
    }
}

TEST_F(PlanTest, AFailedNextOccurrenceLeavesTablesAndObjectAsTheyWere) {
    TEcriPlan p(Echeance(QDate(2024, 5, 10), 4, true, QStringLiteral("S"), 2));
    LigneTmp(p, 1, QStringLiteral("D"), 50);
    p.Enregistre();
    const QStringList champs = ChampsPlan(p);
    const auto avant = Contenu();
    // Stops the new Echeanc row from being written, so whatever was done before that point has to
    // be undone in the tables and in p.
    dmEcri->tEcheanc.BeforePost = [](db::DataSet&) { throw std::runtime_error("disque plein"); };

    EXPECT_THROW(p.GenereProchaineEcheance(), std::runtime_error);
    EXPECT_EQ(ChampsPlan(p), champs);
    EXPECT_EQ(Contenu(), avant);
}

TEST_F(PlanTest, ActivationMarksDueTheFutureOccurrencesUpToTheReminderLimit) {
    struct Cas {
        QDate dt;
        const char* etat;
        const char* avecRappel;
        const char* sansRappel;
    };
    // 16 and 20 May lie between the two limits, so they become due only with the reminder on; 21
    // May stays future either way. Rows already in S or E keep their state whatever their date.
    const Cas cas[] = {
        {QDate(2024, 4, 1), "F", "E", "E"},  {kAujourdhui, "F", "E", "E"},
        {QDate(2024, 5, 16), "F", "E", "F"}, {kLimite, "F", "E", "F"},
        {QDate(2024, 5, 21), "F", "F", "F"}, {QDate(2024, 5, 1), "S", "S", "S"},
        {QDate(2024, 6, 1), "E", "E", "E"},  {QDate(2024, 5, 2), "F", "E", "E"},
    };
    for (const bool rappel : {true, false}) {
        SCOPED_TRACE(rappel ? "reminder on" : "reminder off");
        // Rows of the previous turn would upset the count of filtered records below, which expects
        // a single row in S.
        dossier_.Base().ExecSQL(QStringLiteral("delete from Echeanc"));
        dmDossier->Prefs->EcheancRappel = rappel;
        QList<int> codes;
        for (const Cas& c : cas)
            codes << Echeance(c.dt, 4, false, QString::fromLatin1(c.etat));
        // A window's view of the schedule is left as it was.
        CreeDmEcheanc();
        // The filter hides every F row from this cursor, so the activation has to reach them some
        // other way or lift the filter and put it back.
        dmEcheanc->tEcheanc.SetFilter(QStringLiteral("Etat = 'S'"));
        dmEcheanc->tEcheanc.SetFiltered(true);

        w_ActiveEcheances();

        for (int i = 0; i < codes.size(); ++i)
            EXPECT_EQ(EtatEcheance(codes[i]), rappel ? cas[i].avecRappel : cas[i].sansRappel) << "row " << i;
        EXPECT_TRUE(dmEcheanc->tEcheanc.Filtered());
        EXPECT_EQ(dmEcheanc->tEcheanc.Filter(), "Etat = 'S'");
        EXPECT_EQ(dmEcheanc->tEcheanc.RecordCount(), 1);
        // The hourglass counter is back at zero: the routine released the wait cursor as often as
        // it set it.
        EXPECT_EQ(CompteurSablier(), 0);
        // Frees the module with its filter, so that the second turn starts from a new one.
        LibereDmEcheanc();
    }
}

TEST_F(PlanTest, DueOccurrencesAreFoundAllOrAutomaticOnly) {
    EXPECT_FALSE(w_EcheancesEchues(false));
    Echeance(QDate(2024, 5, 1), 4, true, QStringLiteral("F"));
    Echeance(QDate(2024, 5, 1), 4, true, QStringLiteral("S"));
    // The state decides, not the date: both rows are past due, but F has not been activated yet
    // and S is already entered.
    EXPECT_FALSE(w_EcheancesEchues(false));
    const int manuelle = Echeance(QDate(2024, 5, 1), 4, false, QStringLiteral("E"));
    EXPECT_TRUE(w_EcheancesEchues(false));
    EXPECT_FALSE(w_EcheancesEchues(true));
    Echeance(QDate(2024, 5, 1), 4, true, QStringLiteral("E"));
    // With the manual occurrence gone, the automatic one alone satisfies both questions.
    TEcriPlan(manuelle).Supprime();
    EXPECT_TRUE(w_EcheancesEchues(false));
    EXPECT_TRUE(w_EcheancesEchues(true));
    EXPECT_EQ(CompteurSablier(), 0);
}

TEST_F(PlanTest, AutomaticEntryPostsTheOperationMarksTheOccurrenceAndPlansTheNext) {
    TEcriPlan p;
    Remplit(p, QDate(2024, 5, 10));
    // A template may carry dates that an operation entered from it must not.
    p.Dtpoint = QDate(2024, 5, 1);
    p.Dtdeb = QDate(2024, 5, 30);
    LigneTmp(p, 1, QStringLiteral("D"), 50);
    p.Enregistre();
    const int modele = p.Code;

    w_SaisieAutoEcheances();

    const QVariantList entree = LigneEcheanc(p.Echeanc);
    EXPECT_EQ(entree.value(3), "S");
    // The entered occurrence still points to its template; the register operation is a separate
    // row, found through EcriSai.
    EXPECT_EQ(entree.value(2), modele);
    const int oper = entree.value(9).toInt();
    // Both dates set on the template come out null here, so the new operation is neither
    // reconciled nor deferred.
    EXPECT_EQ(
        Lignes("select Genre, Etat, Cpte, Dt, Sens, Mt, Tiers, Dtpoint, Dtdeb from Ecri where Code = :p0",
               {oper})
            .value(0),
        QVariantList({"O", "E", cpte_, QDate(2024, 5, 10), "D", 50.0, "Agence", QVariant(), QVariant()}));
    EXPECT_EQ(Valeur("select count(*) from Ventil v join Ecri e on e.Ventil = v.Code where e.Code = :p0 and "
                     "v.Rubrique = 1",
                     {oper}),
              1);
    // 1000 - 50 = 950 with one operation; the bank balance stays at 1000 because the entry is not
    // reconciled.
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{950, 1000, 950, 1}));

    const QVariantList suivante =
        Lignes("select Code, Etat, Dtech, EcriSai, Ecri from Echeanc where Code <> :p0", {p.Echeanc})
            .value(0);
    EXPECT_GT(suivante.value(0).toInt(), p.Echeanc);
    EXPECT_EQ(suivante.value(1), "F");
    // One month after 10 May. It lies past the reminder limit, hence the state F.
    EXPECT_EQ(suivante.value(2).toDate(), QDate(2024, 6, 10));
    EXPECT_EQ(suivante.value(3), 0);
    EXPECT_EQ(Valeur("select Genre from Ecri where Code = :p0", {suivante.value(4)}), "P");
    EXPECT_EQ(Nombre(QStringLiteral("Ventiltmp")), 0);
    EXPECT_EQ(CompteurSablier(), 0);
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(PlanTest, AutomaticEntryTakesTheDueAutomaticOccurrencesOfTheStartOnly) {
    const int a = Echeance(QDate(2024, 5, 10));
    const int b = Echeance(QDate(2024, 5, 10), 2);
    const int manuelle = Echeance(QDate(2024, 5, 10), 4, false);
    // Past its date but still F: automatic entry takes occurrences marked due and does not
    // activate any itself.
    const int future = Echeance(QDate(2024, 5, 12), 4, true, QStringLiteral("F"));
    // Daily, one occurrence left: the next one is already due, and waits for the next run.
    const int quotidienne = Echeance(QDate(2024, 5, 1), 1, true, QStringLiteral("E"), 1);

    w_SaisieAutoEcheances();

    for (int code : {a, b, quotidienne})
        EXPECT_EQ(EtatEcheance(code), "S") << code;
    EXPECT_EQ(EtatEcheance(manuelle), "E");
    EXPECT_EQ(EtatEcheance(future), "F");
    // One operation each for a, b and the daily one. The occurrences created during the run would
    // have added more if the run had picked them up.
    EXPECT_EQ(Valeur("select count(*) from Ecri where Genre = 'O'"), 3);
    const QVariantList derniere =
        Lignes("select Code, Etat, Nbech, Dtech from Echeanc where Dtech = '2024-05-02'").value(0);
    // The count went from 1 to 0, yet this occurrence is still to be entered: 0 means that none
    // follows it.
    EXPECT_EQ(derniere.mid(1), QVariantList({"E", 0, QDate(2024, 5, 2)}));

    // The last occurrence is entered and ends the schedule.
    // The weekly one's next occurrence is due too, and waits as well.
    EXPECT_EQ(Valeur("select Etat from Echeanc where Dtech = '2024-05-17'"), "E");

    // The next run enters them; the daily schedule ends with its last occurrence.
    w_SaisieAutoEcheances();
    EXPECT_EQ(EtatEcheance(derniere.value(0).toInt()), "S");
    EXPECT_EQ(Valeur("select Etat from Echeanc where Dtech = '2024-05-17'"), "S");
    // The daily schedule would have gone on to 3 May; no row in this range shows that it stopped.
    EXPECT_EQ(Valeur("select count(*) from Echeanc where Dtech > '2024-05-02' and Dtech < '2024-05-10'"), 0);
    EXPECT_EQ(Valeur("select count(*) from Ecri where Genre = 'O'"), 5);
    // Five entries of 50 bring 1000 down to 750: three from the first run, then those of 2 and 17
    // May.
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{750, 1000, 750, 5}));
}

TEST_F(PlanTest, AutomaticEntryOfAPlannedTransferPostsBothRowsUnreconciled) {
    const int autre = Compte();
    TEcriPlan p;
    Virement(p, cpte_, autre, 30);
    p.Genre = QStringLiteral("P");
    p.Period = 4;
    p.EtatEch = QStringLiteral("E");
    p.AutoSai = true;
    // A transfer has a reconciliation date for each side, so both have to be cleared when it is
    // entered.
    p.DtpointD = QDate(2024, 5, 1);
    p.DtpointC = QDate(2024, 5, 2);
    p.Enregistre();

    w_SaisieAutoEcheances();

    // Descending order puts the debit, D, before the credit, C.
    EXPECT_EQ(Lignes("select Cpte, Sens, Dtpoint from Ecri where Genre = 'O' order by Sens desc"),
              QList<QVariantList>({{cpte_, "D", QVariant()}, {autre, "C", QVariant()}}));
    // The two register rows need a transfer row of their own, besides the one that belongs to the
    // template.
    EXPECT_EQ(Valeur("select count(*) from Viremnt v join Ecri e on e.Code = v.EcriD where e.Genre = 'O'"),
              1);
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{970, 1000, 970, 1}));
    EXPECT_EQ(SoldesCpte(autre), (Soldes{30, 0, 30, 1}));
    EXPECT_EQ(Valeur("select count(*) from Echeanc where Etat = 'F' and Dtech = '2024-06-10'"), 1);
}

TEST_F(PlanTest, AutomaticEntryDrawsTheChequesOfARunInTurn) {
    Paiement(1, QStringLiteral("Chèque carnet 1"), QStringLiteral("1"));
    Paiement(2, QStringLiteral("Carte"), QString());
    // Four digits, so the first cheque is written as 0001.
    dmDossier->Prefs->ChqFormat = 4;
    for (const auto& [jour, paiement] :
         {std::pair{1, "Chèque carnet 1"}, {2, "Carte"}, {3, "Chèque carnet 1"}}) {
        TEcriPlan p;
        Remplit(p, QDate(2024, 5, jour));
        p.Paimnt = QString::fromUtf8(paiement);
        p.Enregistre();
    }

    w_SaisieAutoEcheances();

    // The cheque number takes the place of the payment label, while the card keeps its label and
    // uses no number: the cheques of 1 and 3 May get 0001 and 0002.
    EXPECT_EQ(Lignes("select Paimnt from Ecri where Genre = 'O' order by Dt"),
              QList<QVariantList>({{"0001"}, {"Carte"}, {"0002"}}));
    // The account holds the next number to draw, 3 after two cheques. Each entry must see the
    // number left by the one before it in the run.
    EXPECT_EQ(Valeur("select Numchq1 from Compte where Code = :p0", {cpte_}), 3);
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{850, 1000, 850, 3}));
    EXPECT_EQ(Valeur("select Dernecr from Compte where Code = :p0", {cpte_}),
              Valeur("select max(Nr) from Ecri where Cpte = :p0", {cpte_}));
}

// Makes the save fail at one point of the entry of an occurrence.
using Panne = std::function<void()>;

void PanneSur(db::DataSet& table, std::function<bool(db::DataSet&)> quand) {
    // The hook runs before a row is written, so the exception stops that write. Assigning it
    // replaces the hook already on the table.
    table.BeforePost = [quand](db::DataSet& t) {
        if (quand(t))
            throw std::runtime_error("panne");
    };
}

// The order matters: AFailedEntryPutsBothObjectsBackSoThatItCanBeRetried takes the last entry by
// its index, 3.
const std::pair<const char*, Panne> kPannes[] = {
    {"operation",
     [] {
         // Limited to genre O, so that templates, which go through the same table, can still be
         // saved.
         PanneSur(dmEcri->tEcri, [](db::DataSet& t) { return t.FieldByName("Genre").AsString() == "O"; });
     }},
    {"account",
     [] {
         // The hook needs the account module to exist before the entry uses it.
         CreeDmCompte();
         PanneSur(dmCompte->tCpte, [](db::DataSet&) { return true; });
     }},
    {"occurrence entered",
     [] {
         PanneSur(dmEcri->tEcheanc, [](db::DataSet& t) { return t.FieldByName("Etat").AsString() == "S"; });
     }},
    {"next occurrence",
     [] {
         // Only an insert fails: marking the current occurrence as entered edits its row and goes
         // through.
         PanneSur(dmEcri->tEcheanc, [](db::DataSet& t) { return t.State() == db::DataSetState::Insert; });
     }},
};

TEST_F(PlanTest, AFailedAutomaticEntryPostsNothing) {
    const int code = Echeance(QDate(2024, 5, 10));
    {
        TEcriPlan p(code);
        LigneTmp(p, 1, QStringLiteral("D"), 50);
        p.Enregistre();
    }
    for (const auto& [point, panne] : kPannes) {
        SCOPED_TRACE(point);
        // LibereDataModules() at the end of the previous turn freed the module, and the fault
        // needs a new one to set its hook on.
        CreeDmEcri();
        const auto avant = Contenu();
        panne();
        EXPECT_THROW(w_SaisieAutoEcheances(), std::runtime_error);
        EXPECT_EQ(Contenu(), avant);
        EXPECT_EQ(CompteurSablier(), 0);
        // Freeing the modules drops the hook, so the faults do not add up from one turn to the
        // next.
        LibereDataModules();
    }
    // Once the fault is gone the occurrence is entered once.
    w_SaisieAutoEcheances();
    EXPECT_EQ(EtatEcheance(code), "S");
    EXPECT_EQ(Valeur("select count(*) from Ecri where Genre = 'O'"), 1);
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{950, 1000, 950, 1}));
}

TEST_F(PlanTest, AFailureStopsTheRunAndKeepsTheEntriesBeforeIt) {
    const int premiere = Echeance(QDate(2024, 5, 1));
    const int seconde = Echeance(QDate(2024, 5, 10));
    const int troisieme = Echeance(QDate(2024, 5, 12));
    int operations = 0;
    PanneSur(dmEcri->tEcri, [&operations](db::DataSet& t) {
        // The genre is tested first, so templates are not counted. The first register operation
        // passes and the second one throws.
        return t.FieldByName("Genre").AsString() == "O" && ++operations == 2;
    });
    EXPECT_THROW(w_SaisieAutoEcheances(), std::runtime_error);
    EXPECT_EQ(EtatEcheance(premiere), "S");
    EXPECT_EQ(EtatEcheance(seconde), "E");
    EXPECT_EQ(EtatEcheance(troisieme), "E");
    EXPECT_EQ(Valeur("select count(*) from Ecri where Genre = 'O'"), 1);
    // The three occurrences and the one that followed the first entry; the failed second entry
    // left none behind.
    EXPECT_EQ(Nombre(QStringLiteral("Echeanc")), 4);
    // The counters and the account's entry number follow the rows kept: nothing is handed out
    // twice, nothing is skipped.
    EXPECT_EQ(Valeur("select Vn1 from Param where Code = 'DER_CODE_ECRI'"),
              Valeur("select max(Code) from Ecri"));
    EXPECT_EQ(Valeur("select Vn1 from Param where Code = 'DER_CODE_ECHEANC'"),
              Valeur("select max(Code) from Echeanc"));
    EXPECT_EQ(Valeur("select Dernecr from Compte where Code = :p0", {cpte_}),
              Valeur("select max(Nr) from Ecri where Cpte = :p0", {cpte_}));

    // The next run goes on from them.
    dmEcri->tEcri.BeforePost = nullptr;
    w_SaisieAutoEcheances();
    // The comparison inside the query gives 1 when no entry number of the account is used twice,
    // templates included.
    EXPECT_EQ(Valeur("select count(distinct Nr) = count(*) from Ecri where Cpte = :p0", {cpte_}), 1);
    EXPECT_EQ(Valeur("select Vn1 from Param where Code = 'DER_CODE_ECRI'"),
              Valeur("select max(Code) from Ecri"));
    EXPECT_EQ(Valeur("select Dernecr from Compte where Code = :p0", {cpte_}),
              Valeur("select max(Nr) from Ecri where Cpte = :p0", {cpte_}));
    // The second run enters the two occurrences left over; the first is not entered again.
    EXPECT_EQ(Valeur("select count(*) from Ecri where Genre = 'O'"), 3);
}

TEST_F(PlanTest, AFailedEntryPutsBothObjectsBackSoThatItCanBeRetried) {
    TEcriPlan p(Echeance(QDate(2024, 5, 10)));
    TEcriOper oper;
    // The operation is filled from the template before entry, which is why SaisitEcheance() has
    // two objects to restore.
    oper.CopieEcri(p);
    const QStringList champsPlan = ChampsPlan(p);
    const QStringList champsOper = Champs(oper);
    const auto avant = Contenu();
    // The fault that strikes when the next occurrence is inserted, by which time both objects may
    // already hold new codes.
    kPannes[3].second();

    EXPECT_THROW(p.SaisitEcheance(oper), std::runtime_error);
    EXPECT_EQ(ChampsPlan(p), champsPlan);
    EXPECT_EQ(Champs(oper), champsOper);
    EXPECT_EQ(Contenu(), avant);

    dmEcri->tEcheanc.BeforePost = nullptr;
    // Same objects, no reloading: this works only if the failed call put back the fields it had
    // changed.
    p.SaisitEcheance(oper);
    EXPECT_EQ(Valeur("select EcriSai from Echeanc where Etat = 'S'"), oper.Code);
    // After a successful entry p stands for the next occurrence, one month on, while oper holds
    // the operation entered.
    EXPECT_EQ(p.Dt, QDate(2024, 6, 10));
    EXPECT_EQ(Nombre(QStringLiteral("Echeanc")), 2);
}

TEST_F(PlanTest, FindsOccurrencesByLabelAndAbbreviation) {
    const int code = Echeance(QDate(2024, 6, 1));
    TEcriPlan autre;
    Remplit(autre, QDate(2024, 7, 1));
    autre.Lib = QStringLiteral("Assurance");
    autre.Abrev = QStringLiteral("ASS");
    autre.Enregistre();
    EXPECT_TRUE(w_RechEcheancLib(QStringLiteral("Loyer mensuel")));
    EXPECT_TRUE(w_RechEcheancAbrev(QStringLiteral("loy")));
    // The search may use another index but has to give the cursor back on the default one.
    EXPECT_EQ(dmEcheanc->tEcheanc.IndexName(), "");
    // The whole label has to match, apart from case: the start of a label or of an abbreviation is
    // not enough.
    EXPECT_FALSE(w_RechEcheancLib(QStringLiteral("Loyer")));
    EXPECT_FALSE(w_RechEcheancAbrev(QStringLiteral("LO")));
    // Moves the cursor off the expected row, so that finding its code below proves that the search
    // repositioned it.
    dmEcheanc->tEcheanc.Last();
    EXPECT_TRUE(w_RechEcheancLib(QStringLiteral("loyer MENSUEL")));
    EXPECT_EQ(dmEcheanc->tEcheanc.Code->AsInteger(), code);
}

TEST_F(PlanTest, PeriodLabelsComeFromTheProgramLabels) {
    // The labels are read from the program's own data, so this alias has to be in place before the
    // table is opened.
    db::Session::instance().SetAlias(dbnLedgoraBin, QStringLiteral(LEDGORA_DATA_DIR));
    dmDossier->tCodiv.Open();
    // A filter on another key hides the period labels from this cursor; the lookup has to find
    // them in spite of it.
    dmDossier->tCodiv.SetFilter(QStringLiteral("Cle = 'CTG'"));
    dmDossier->tCodiv.SetFiltered(true);
    QString lib = QStringLiteral("avant");
    w_LibPeriod(4, lib);
    EXPECT_EQ(lib, "Mensuelle");
    w_LibPeriod(9, lib);
    EXPECT_EQ(lib, "Quadrimestrielle");
    EXPECT_TRUE(rapports_.isEmpty());
    EXPECT_TRUE(dmDossier->tCodiv.Filtered()); // the module's cursor keeps its filter
    EXPECT_EQ(dmDossier->tCodiv.Filter(), "Cle = 'CTG'");

    // An unknown period is reported without an exception and the label keeps its previous text,
    // here that of period 9.
    w_LibPeriod(12, lib);
    EXPECT_EQ(lib, "Quadrimestrielle");
    ASSERT_EQ(Etapes(), QStringList({"DmEch/w_LibPeriod/359"}));
    EXPECT_EQ(rapports_.value(0).value(5), "Problème de recherche (Codiv.db):\nCode période 12 non trouvé");
    dmDossier->tCodiv.Close();
    // The alias belongs to the shared session, so it is removed here and does not carry over into
    // other tests.
    db::Session::instance().DeleteAlias(dbnLedgoraBin);
}

TEST_F(PlanTest, ModelsAreSavedReloadedFoundAndDeleted) {
    TEcriModel m;
    EXPECT_EQ(m.Genre, "M");
    EXPECT_EQ(m.Etat, "");
    Oper(m, cpte_, QStringLiteral("C"), 12.5);
    // Put back after Oper(), so that the row is saved as a model whatever genre the helper wrote.
    m.Genre = QStringLiteral("M");
    m.Lib = QStringLiteral("Salaire");
    m.Abrev = QStringLiteral("SAL");
    m.Rmq = QStringLiteral("net");
    LigneTmp(m, 1, QStringLiteral("C"), 12.5);
    m.Enregistre();
    EXPECT_EQ(m.Modele, 1);
    EXPECT_EQ(Lignes("select Code, Lib, Abrev, Ecri, Rmq from Modele"),
              QList<QVariantList>({{1, "Salaire", "SAL", m.Code, "net"}}));
    // A model, like a planned operation, changes neither the balances nor the number of
    // operations.
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{1000, 1000, 1000, 0}));

    TEcriModel charge(1);
    EXPECT_EQ(charge.NbLignesVentilationTmp(), 1);
    TEcriModel copie = charge;
    // Loading made a new temporary set, so its number is evened out before the two objects are
    // compared.
    copie.VentilTmp = m.VentilTmp;
    EXPECT_EQ(Champs(copie).mid(2), Champs(m).mid(2));
    EXPECT_EQ(charge.Modele, 1);
    EXPECT_EQ((QStringList{charge.Lib, charge.Abrev, charge.Rmq}), (QStringList{"Salaire", "SAL", "net"}));
    charge.Lib = QStringLiteral("Paie");
    charge.Enregistre();
    TEcriModel second;
    Oper(second, cpte_, QStringLiteral("D"), 3);
    second.Genre = QStringLiteral("M");
    second.Lib = QStringLiteral("Café");
    second.Abrev = QStringLiteral("caf");
    second.Enregistre();
    // The second model gets the next code, 2; the repeated save of the first one edited its row
    // and used none.
    EXPECT_EQ(second.Modele, 2);
    EXPECT_EQ(Lignes("select Code, Lib from Modele order by Code"),
              QList<QVariantList>({{1, "Paie"}, {2, "Café"}}));

    EXPECT_TRUE(w_RechModeleCode(2));
    EXPECT_FALSE(w_RechModeleCode(3));
    // Case does not matter, and the search uses the new label, Paie, not the one of the first
    // save.
    EXPECT_TRUE(w_RechModeleLib(QStringLiteral("paie")));
    EXPECT_EQ(dmModele->tModele.Code->AsInteger(), 1);
    EXPECT_TRUE(w_RechModeleAbrev(QStringLiteral("Caf")));
    EXPECT_EQ(dmModele->tModele.Code->AsInteger(), 2);
    EXPECT_EQ(dmModele->tModele.IndexName(), "");
    EXPECT_FALSE(w_RechModeleLib(QStringLiteral("Loyer")));

    charge.Supprime();
    EXPECT_EQ(Lignes("select Code from Modele"), QList<QVariantList>({{2}}));
    // The row left belongs to the second model: deleting the first one removed its operation and
    // its split line.
    EXPECT_EQ(Valeur("select count(*) from Ecri"), 1);
    EXPECT_EQ(Nombre(QStringLiteral("Ventil")), 0);

    // An unknown code is reported and then aborts the constructor, so no half-loaded model is left
    // to use.
    EXPECT_THROW(TEcriModel(5), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcriModel.Charge/10"}));
    EXPECT_EQ(rapports_.value(0).value(5), "Problème de recherche (Modele.db):\nModèle 5 non trouvé");
}

} // namespace
