/*
 * Exercises the dossier's counters and parameter rows through the calls that hand out codes and
 * read or write rows, then compares the result with what the parameter table holds. NouvCode keeps
 * the last code it gave in Vn1 of the counter's row, so successive calls in a test build on one
 * another. w_EcritParam and w_LitParam address a row by key, and LigneParam looks at the same row
 * through dmParam, where a null can still be told from 0 or "". The tests expect the rows they use
 * to be absent at the start.
 */
#include "DossierTemp.h"

#include "data/Compteurs.h"
#include "data/DmParam.h"
#include "data/LibParam.h"
#include "db/Errors.h"

#include <stdexcept>
#include <vector>

namespace {

// The stored row of a key, read straight from the table.
struct Ligne {
    QString code, type, lib;
    // Kept as QVariant because a null column gives an invalid variant, which a plain double or
    // QString could not tell from 0 or "".
    QVariant vn1, vn2, alpha1, alpha2;
};

Ligne LigneParam(const QString& cle) {
    TableParam& t = dmParam->tParam;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a miss the fields below are still read, so look at this failure
    // first.
    EXPECT_TRUE(t.FindKey({cle})) << cle.toStdString();
    return {t.Code->AsString(), t.Type->AsString(), t.Lib->AsString(), t.Vn1->Value(),
            t.Vn2->Value(),     t.Alpha1->Value(),  t.Alpha2->Value()};
}

using ParamTest = SurDossier;

TEST_F(ParamTest, NewCounterStartsAtOneAndKeepsItsDescription) {
    EXPECT_EQ(NouvCode(Compteur::Cpte), 1);
    EXPECT_EQ(NouvCode(Compteur::Cpte), 2);
    EXPECT_EQ(NouvCode(Compteur::Cpte), 3);

    const Ligne ligne = LigneParam(QStringLiteral("DER_CODE_CPTE"));
    EXPECT_EQ(ligne.lib, QStringLiteral("Dernier code compte utilisé"));
    EXPECT_EQ(ligne.vn1.toDouble(), 3.0);
    EXPECT_TRUE(ligne.type.isEmpty());
    EXPECT_FALSE(ligne.vn2.isValid());
    EXPECT_FALSE(ligne.alpha1.isValid());
}

struct CasForcage {
    Compteur compteur;
    std::vector<int> forces; // -1: no forced value
    std::vector<int> codes;
};

TEST_F(ParamTest, ForcedValuesAreReturnedAndCountedFrom) {
    const CasForcage cas[] = {
        {Compteur::Rub, {25, -1}, {25, 26}},
        {Compteur::Tiers,
         {-1, -2, 7, 3, -1},
         {1, 2, 7, 3, 4}},                             // negatives ask for the next; lower is accepted
        {Compteur::Impoper, {-5, -1, 0}, {-5, -4, 0}}, // any value but -1 forces
    };
    for (const CasForcage& c : cas) {
        const QString cle = DefinitionCompteur(c.compteur).cle;
        SCOPED_TRACE(cle.toStdString());
        std::vector<int> codes;
        // The row lives on between calls, so order matters. For Tiers, 3 is stored over 7 and the
        // following -1 gives 3 + 1 = 4, not 8. For Impoper, -5 is stored and -1 then gives -5 + 1
        // = -4.
        for (int force : c.forces)
            codes.push_back(NouvCode(c.compteur, force));
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(LigneParam(cle).vn1.toDouble(), c.codes.back());
    }
}

TEST_F(ParamTest, OpeningResetOfStagingSplitsGivesZeroThenOne) {
    EXPECT_EQ(w_NouvCodeVentilTmp(-1), 1);
    EXPECT_EQ(w_NouvCodeVentilTmp(-1), 2);
    // Zero is stored as the last code, so the next request gives 0 + 1 = 1.
    EXPECT_EQ(w_NouvCodeVentilTmp(0), 0);
    EXPECT_EQ(w_NouvCodeVentilTmp(-1), 1);
}

TEST_F(ParamTest, ForcingACounterThatRefusesItIsAProgrammingError) {
    EXPECT_THROW(NouvCode(Compteur::Ecri, 5), std::invalid_argument);
    // The refusal has to come before the write: no row may exist afterwards.
    EXPECT_FALSE(w_LitParam(QStringLiteral("DER_CODE_ECRI")));
}

TEST_F(ParamTest, EachCounterHasItsOwnRow) {
    // Written out by hand, so a new counter has to be added here to be covered.
    const Compteur tous[] = {Compteur::Cpte,      Compteur::Rub,    Compteur::Tiers,    Compteur::Bqe,
                             Compteur::Paiement,  Compteur::Classe, Compteur::Classeur, Compteur::AideMemoire,
                             Compteur::Echeanc,   Compteur::Modele, Compteur::Ecri,     Compteur::Ventil,
                             Compteur::VentilTmp, Compteur::Budget, Compteur::Impoper};
    for (Compteur c : tous) {
        EXPECT_EQ(DefinitionCompteur(c).compteur, c);
        // Two counters sharing a key would show up here, since the second would find the 1 left by
        // the first and return 2.
        EXPECT_EQ(NouvCode(c), 1) << DefinitionCompteur(c).cle.toStdString();
    }
}

TEST_F(ParamTest, KeyAndTypeAreStoredUpperCase) {
    w_EcritParam(QStringLiteral("son_valid"), QStringLiteral("d"), QStringLiteral("Son"), 1.0);

    double vn1 = -1;
    EXPECT_TRUE(w_LitParam(QStringLiteral("Son_Valid"), &vn1));
    EXPECT_EQ(vn1, 1.0);
    const Ligne ligne = LigneParam(QStringLiteral("SON_VALID"));
    EXPECT_EQ(ligne.code, QStringLiteral("SON_VALID"));
    EXPECT_EQ(ligne.type, QStringLiteral("D"));
}

TEST_F(ParamTest, RewritingKeepsTheFirstDescriptionAndClearsValuesNotGiven) {
    w_EcritParam(QStringLiteral("CLE"), QStringLiteral("D"), QStringLiteral("Première"), 4.0, 5.0,
                 QStringLiteral("a"), QStringLiteral("b"));
    // The second write replaces the values instead of merging them: Vn1, Vn2 and the omitted
    // Alpha2 become null, while the description stays.
    w_EcritParam(QStringLiteral("CLE"), QStringLiteral("D"), QStringLiteral("Seconde"), std::nullopt,
                 std::nullopt, QStringLiteral("texte"));

    const Ligne ligne = LigneParam(QStringLiteral("CLE"));
    EXPECT_EQ(ligne.lib, QStringLiteral("Première"));
    EXPECT_FALSE(ligne.vn1.isValid());
    EXPECT_FALSE(ligne.vn2.isValid());
    EXPECT_EQ(ligne.alpha1.toString(), QStringLiteral("texte"));
    EXPECT_FALSE(ligne.alpha2.isValid());

    // Null values read as 0 and "".
    double vn1 = -1, vn2 = -1;
    // The outputs start with values other than the expected ones, so a read that skipped a null
    // column would be noticed.
    QString alpha1, alpha2 = QStringLiteral("x");
    EXPECT_TRUE(w_LitParam(QStringLiteral("CLE"), &vn1, &vn2, &alpha1, &alpha2));
    EXPECT_EQ(vn1, 0.0);
    EXPECT_EQ(vn2, 0.0);
    EXPECT_EQ(alpha1, QStringLiteral("texte"));
    EXPECT_EQ(alpha2, QString());
}

TEST_F(ParamTest, MissingKeyLeavesOutputsUntouched) {
    double vn1 = 42;
    QString alpha1 = QStringLiteral("défaut");
    // A null pointer stands for an output the caller does not want, here the second number.
    EXPECT_FALSE(w_LitParam(QStringLiteral("ABSENT"), &vn1, nullptr, &alpha1));
    EXPECT_EQ(vn1, 42);
    EXPECT_EQ(alpha1, QStringLiteral("défaut"));
}

TEST_F(ParamTest, ValueLongerThanItsFieldIsRefusedNotCut) {
    const int tailleCle = 26;
    const QString cleLongue(tailleCle + 1, u'K');
    // 10 + 300 = 310 characters, more than the 255 that Alpha1 holds.
    const QString chemin = QStringLiteral("/dossiers/") + QString(300, u'x');

    EXPECT_THROW(w_EcritParam(cleLongue, QString(), QStringLiteral("Lib"), 1.0), db::EDBEngineError);
    EXPECT_THROW(w_EcritParam(QStringLiteral("CHEMIN"), QStringLiteral("D"), QStringLiteral("Lib"),
                              std::nullopt, std::nullopt, chemin),
                 db::EDBEngineError);
    // A key cut to 26 characters would be found under this shortened form.
    EXPECT_FALSE(w_LitParam(cleLongue.left(tailleCle)));
    EXPECT_FALSE(w_LitParam(QStringLiteral("CHEMIN")));

    w_EcritParam(QString(tailleCle, u'K'), QString(), QStringLiteral("Lib"), 1.0);
    EXPECT_TRUE(w_LitParam(QString(tailleCle, u'K')));
}

TEST_F(ParamTest, RefusedWriteLeavesNoPendingRow) {
    w_EcritParam(QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("A"), 1.0);
    // Makes the post fail both for the new row B and for the change to the existing row A.
    dmParam->tParam.BeforePost = [](db::DataSet&) { throw base::EAbort(); };
    EXPECT_THROW(w_EcritParam(QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("B"), 2.0),
                 base::EAbort);
    EXPECT_THROW(w_EcritParam(QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("A"), 3.0),
                 base::EAbort);
    dmParam->tParam.BeforePost = nullptr;

    // Browse shows that the unfinished insert and edit were both cancelled before the exception
    // reached the caller.
    EXPECT_EQ(dmParam->tParam.State(), db::DataSetState::Browse);
    double vn1 = 0;
    EXPECT_FALSE(w_LitParam(QStringLiteral("B")));
    EXPECT_TRUE(w_LitParam(QStringLiteral("A"), &vn1));
    EXPECT_EQ(vn1, 1.0);
}

TEST_F(ParamTest, CounterFollowsTheCallersTransaction) {
    db::Database& base = dossier_.Base();
    EXPECT_EQ(NouvCode(Compteur::Ecri), 1);

    base.StartTransaction();
    EXPECT_EQ(NouvCode(Compteur::Ecri), 2);
    EXPECT_EQ(NouvCode(Compteur::Ventil), 1);
    base.Rollback();

    // The rollback takes the counter back from 2 to 1 and removes the VENTIL row, which was first
    // created inside the transaction. The next ECRI code is therefore 2 again.
    double vn1 = 0;
    EXPECT_TRUE(w_LitParam(QStringLiteral("DER_CODE_ECRI"), &vn1));
    EXPECT_EQ(vn1, 1.0);
    EXPECT_FALSE(w_LitParam(QStringLiteral("DER_CODE_VENTIL")));

    {
        db::Transaction transaction(base);
        EXPECT_EQ(NouvCode(Compteur::Ecri), 2);
        transaction.Commit();
    }
    EXPECT_EQ(NouvCode(Compteur::Ecri), 3);
}

} // namespace
