/*
 * Checks the message boxes, the internal error report and a few program-wide names without opening
 * a window. The box routines hand a request to a replaceable presenter, and the fixture installs
 * one that records the request and returns a chosen answer. The internal error report has a
 * presenter of its own, replaced in the same way inside its test. Both are shared by the program,
 * so each is put back after use.
 */
#include "MsgDlg.h"
#include "Globals.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

namespace {

// Answers every box with a fixed result and records what was asked.
class Boites : public ::testing::Test {
protected:
    // The presenter captures this fixture, so it must not stay installed after the test; the
    // previous one is kept for TearDown to put back.
    void SetUp() override {
        precedent_ = DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            demandes.push_back(demande);
            return reponse;
        });
    }
    void TearDown() override { DefinitAfficheurBoite(precedent_); }

    std::vector<DemandeBoite> demandes;
    // Read when a box is asked for, not when the presenter is installed, so a test can change it
    // at any time.
    int reponse = IDOK;

private:
    AfficheurBoite precedent_;
};

} // namespace

TEST_F(Boites, EachRoutineHasItsKindAndCaption) {
    // The caption alone doesn't identify a box: MsgConfirmation and MsgOkAnnuler both say
    // "Confirmation" and differ by their kind.
    const std::tuple<std::function<int()>, GenreBoite, QString> cas[] = {
        {[] { return MsgAvertissement(nullptr, "t"); }, GenreBoite::Avertissement, "Avertissement"},
        {[] { return MsgErreur(nullptr, "t"); }, GenreBoite::Erreur, "Erreur"},
        {[] { return MsgInformation(nullptr, "t"); }, GenreBoite::Information, "Informations"},
        {[] { return MsgConfirmation(nullptr, "t"); }, GenreBoite::Confirmation, "Confirmation"},
        {[] { return MsgQuestion(nullptr, "t"); }, GenreBoite::Question, "Question"},
        {[] { return MsgOkAnnuler(nullptr, "t"); }, GenreBoite::OkAnnuler, "Confirmation"},
    };
    // A value other than the fixture's default proves that each routine returns the presenter's
    // answer as it is, even those that merely inform.
    reponse = IDNO;
    for (const auto& [routine, genre, titre] : cas) {
        demandes.clear();
        EXPECT_EQ(routine(), IDNO);
        ASSERT_EQ(demandes.size(), 1u);
        EXPECT_EQ(demandes[0].genre, genre);
        EXPECT_EQ(demandes[0].titre, titre);
        EXPECT_EQ(demandes[0].texte, "t");
    }
}

TEST_F(Boites, FmtVariantsFormatOrRaiseWithoutABox) {
    MsgErreurFmt(nullptr, "Compte %s introuvable (%d)", {QStringLiteral("Courant"), 12});
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(demandes[0].texte, "Compte Courant introuvable (12)");
    EXPECT_THROW(MsgErreurFmt(nullptr, "Compte %d", {QStringLiteral("Courant")}), base::EConvertError);
    EXPECT_THROW(MsgQuestionFmt(nullptr, "%s et %s", {QStringLiteral("un")}), base::EConvertError);
    // Still one request, the good one from above: the text is formatted before the presenter is
    // called, so a wrong type or a missing argument throws and shows nothing.
    EXPECT_EQ(demandes.size(), 1u);
}

TEST(ErreurInterne, TheTenLines) {
    const QDateTime moment(QDate(2004, 3, 7), QTime(9, 5, 3));
    // The position of each line matters as well as its text: the tests below pick index 2 for
    // module/routine/number and index 5 for the message.
    const QStringList lignes =
        LignesErreurInterne("DmCpte", "w_MajSoldeCpte", 20, "Compte %d introuvable", {42}, moment);
    const QStringList attendues = {"",
                                   "Erreur de l'application",
                                   "DmCpte/w_MajSoldeCpte/20",
                                   "07/03/2004 09:05:03",
                                   "",
                                   "Compte 42 introuvable",
                                   "",
                                   "Ces informations ont été copiées dans le presse-papier",
                                   "",
                                   "Appuyer sur le bouton 'Fermer' pour quitter l'application."};
    EXPECT_EQ(lignes, attendues);
    EXPECT_EQ(LignesErreurInterne("AncEcri", "TfAncEcri.RecupereEcri", -7, "Sans argument", {}, moment)[2],
              "AncEcri/TfAncEcri.RecupereEcri/-7");
    EXPECT_EQ(LignesErreurInterne("M", "R", 10, "Sans argument", {}, moment)[5], "Sans argument");
}

TEST(ErreurInterne, AMessageThatDoesNotFitItsArgumentsIsStillReported) {
    const QDateTime moment = QDateTime::currentDateTime();
    // An error report must not be lost to a formatting error. When the arguments don't fit, the
    // raw message is kept with the arguments in brackets after it; with no arguments there are no
    // brackets.
    EXPECT_EQ(LignesErreurInterne("M", "R", 10, "Compte %d", {QStringLiteral("x")}, moment)[5],
              "Compte %d [x]");
    EXPECT_EQ(LignesErreurInterne("M", "R", 10, "Compte %d", {}, moment)[5], "Compte %d");
}

TEST(ErreurInterne, ReportsThroughThePresenterThenAborts) {
    std::vector<QStringList> rapports;
    // The presenter writes into a local vector by reference, so the previous one has to be back
    // before this test returns.
    const AfficheurErreurInterne precedent =
        DefinitAfficheurErreurInterne([&](const QStringList& lignes) { rapports.push_back(lignes); });
    ::testing::internal::CaptureStderr();
    // The abort comes after the report: the exception leaves the call, yet the presenter has
    // already received the ten lines.
    EXPECT_THROW(ErreurInterneAbort("DmTiers", "w_RechTiersCode", 10, "Tiers %d introuvable", {7}),
                 base::EAbort);
    const std::string sortie = ::testing::internal::GetCapturedStderr();
    DefinitAfficheurErreurInterne(precedent);
    ASSERT_EQ(rapports.size(), 1u);
    EXPECT_EQ(rapports[0].size(), 10);
    EXPECT_EQ(rapports[0][5], "Tiers 7 introuvable");
    // The newline in the searched text checks that the place of the error ends its line on the
    // error stream, which gets the report as well as the presenter.
    EXPECT_NE(sortie.find("DmTiers/w_RechTiersCode/10\n"), std::string::npos);
    EXPECT_NE(sortie.find("Tiers 7 introuvable\n"), std::string::npos);
}

TEST(Globals, ProgramFolderAndNames) {
    // The variable overrides the program folder, and its final slash is dropped so that callers
    // can add their own. It is unset again so that the next check, and later tests, see the
    // default folder.
    qputenv("LEDGORA_DATA", "/opt/donnees/ledgora/");
    EXPECT_EQ(RepApplication(), "/opt/donnees/ledgora");
    qunsetenv("LEDGORA_DATA");
    EXPECT_FALSE(RepApplication().endsWith('/'));
    EXPECT_EQ(NomApplication(), "ZVQ Ledgora 6.5d");
    EXPECT_EQ(NomDistribution(), "");
}
