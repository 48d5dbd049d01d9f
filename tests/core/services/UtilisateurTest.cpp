// The core reaches the user only through the installed interface: what it asks of it, and what a
// headless program gets without one.
#include "Utilisateur.h"
#include "MsgDlg.h"
#include "Outils.h"
#include "WaitDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every request as a line of text; answers boxes with Yes.
class TUtilisateurEssai final : public TUtilisateur {
public:
    int MontreBoite(const DemandeBoite& demande) override {
        trace.push_back("boite " + demande.titre.toStdString() + ": " + demande.texte.toStdString());
        return IDYES;
    }
    void MontreErreurInterne(const QStringList& lignes) override {
        trace.push_back("erreur " + lignes.value(2).toStdString());
    }
    void OuvreAttente(const QString& titre, const QString& message, int maximum) override {
        trace.push_back("ouvre " + titre.toStdString() + " " + message.toStdString() + " " +
                        std::to_string(maximum));
    }
    void PositionAttente(int position) override { trace.push_back("position " + std::to_string(position)); }
    void MessageAttente(const QString& message) override {
        trace.push_back("message " + message.toStdString());
    }
    void PremierPlanAttente() override { trace.push_back("devant"); }
    void FermeAttente() override { trace.push_back("ferme"); }
    void MontreSablier(bool visible) override { trace.push_back(visible ? "sablier" : "curseur"); }

    std::vector<std::string> trace;
};

class Utilisateurs : public ::testing::Test {
protected:
    void SetUp() override { precedent_ = DefinitUtilisateur(&essai); }
    void TearDown() override {
        FermeWaitDlg();
        DefinitUtilisateur(precedent_);
    }

    TUtilisateurEssai essai;

private:
    TUtilisateur* precedent_ = nullptr;
};

TEST_F(Utilisateurs, TheWaitWindowIsOpenedOnceAndClosedOnce) {
    PositionWaitDlg(1);
    OuvreWaitDlg("Ledgora", "Etape 1", 5);
    OuvreWaitDlg("Autre", "Autre", 9); // nested: shares the outer window
    EXPECT_TRUE(WaitDlgOuverte());
    PositionWaitDlg(2);
    MessageWaitDlg("Etape 2");
    PremierPlanWaitDlg();
    FermeWaitDlg();
    FermeWaitDlg();
    PositionWaitDlg(3);
    EXPECT_FALSE(WaitDlgOuverte());
    const std::vector<std::string> attendu = {
        "sablier", "ouvre Ledgora Etape 1 5", "position 2", "message Etape 2", "devant", "ferme", "curseur"};
    EXPECT_EQ(essai.trace, attendu);
}

TEST_F(Utilisateurs, BoxesAndReportsGoToTheInterfaceUnlessATestAnswersThem) {
    EXPECT_EQ(MsgQuestion(nullptr, "Continuer ?"), IDYES);
    const AfficheurBoite precedent = DefinitAfficheurBoite([](const DemandeBoite&) { return IDNO; });
    EXPECT_EQ(MsgQuestion(nullptr, "Encore ?"), IDNO);
    DefinitAfficheurBoite({});
    EXPECT_EQ(MsgErreur(nullptr, "Perdu"), IDYES);
    DefinitAfficheurBoite(precedent);
    ErreurInterne("Module", "Routine", 3, "Incoherence");
    const std::vector<std::string> attendu = {"boite Question: Continuer ?", "boite Erreur: Perdu",
                                              "erreur Module/Routine/3"};
    EXPECT_EQ(essai.trace, attendu);
}

// Without an interface nothing waits for a user: notices are acknowledged, questions get the answer
// that changes nothing, and the hour-glass and the wait window only keep their count.
TEST(SansInterface, BoxesGetTheirHarmlessAnswer) {
    ASSERT_EQ(DefinitUtilisateur(nullptr), nullptr);
    const std::pair<int (*)(QWidget*, const QString&), int> cas[] = {
        {MsgAvertissement, IDOK}, {MsgErreur, IDOK},           {MsgInformation, IDOK},
        {MsgQuestion, IDNO},      {MsgConfirmation, IDCANCEL}, {MsgOkAnnuler, IDCANCEL},
    };
    for (const auto& [routine, reponse] : cas)
        EXPECT_EQ(routine(nullptr, QStringLiteral("Texte")), reponse);
    OuvreWaitDlg("Ledgora", "Etape", 2);
    EXPECT_TRUE(WaitDlgOuverte());
    EXPECT_EQ(CompteurSablier(), 1);
    FermeWaitDlg();
    EXPECT_EQ(CompteurSablier(), 0);
}

} // namespace
