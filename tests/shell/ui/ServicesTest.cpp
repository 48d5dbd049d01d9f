/*
 * Checks three services through their observable results: which file a numbered sound plays, what
 * a setting gives back before and after it is written, and which label a report type gets. The
 * sound tests share a fixture that puts a recording function in place of the player, so a call to
 * w_JoueSon ends as a path in a list. The settings test works in a temporary folder, and the label
 * test runs through a table of pairs.
 */
#include "Sons.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"
#include "services/Registre.h"
#include "services/TypeEtat.h"
#include "ui/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "PrintQString.h"

namespace {

// An open dossier's preferences (their defaults) without a database, and the sounds caught.
class SonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
        dmDossier = new TdmDossier();
        dmDossier->Prefs = std::make_unique<TPrefDossier>();
        // The function captures this fixture, so it must not outlive it; the player it replaces is
        // kept for TearDown.
        precedent_ = DefinitLecteurSon([this](const QString& fichier) { joues_ << fichier; });
    }
    void TearDown() override {
        DefinitLecteurSon(precedent_);
        // The global is null before the destructor runs. A test may already have deleted the
        // dossier, since deleting null does nothing.
        delete std::exchange(dmDossier, nullptr);
    }

    QStringList joues_;

private:
    LecteurSon precedent_;
};

TEST_F(SonsTest, PlaysOnlyAKnownSoundWithAFileWhileSoundsAreOn) {
    const QString media = RepApplication() + QStringLiteral("/Media/");
    const struct {
        int indice;
        bool actifs;
        // nullopt keeps the default name, while an empty QString replaces it by nothing: sound 3
        // must then stay silent.
        std::optional<QString> nom; // replaces the file name of the sound when given
        QString joue;               // empty: nothing plays
    } cas[] = {
        {1, true, std::nullopt, media + QStringLiteral("Valider operation.wav")},
        {7, true, std::nullopt, media + QStringLiteral("Fenetre surgissante.wav")},
        {0, true, std::nullopt, {}},
        {8, true, std::nullopt, {}},
        {-1, true, std::nullopt, {}},
        {1, false, std::nullopt, {}},
        {3, true, QString(), {}},
        {4, true, QStringLiteral("Media\\Perso\\Bip.wav"), media + QStringLiteral("Perso/Bip.wav")},
        {5, true, QStringLiteral("/usr/share/sounds/bip.wav"), QStringLiteral("/usr/share/sounds/bip.wav")},
    };
    for (const auto& c : cas) {
        TPrefDossier& prefs = *dmDossier->Prefs;
        // Fresh preferences for each case, so that a replaced name or a switched-off state does
        // not reach the next one.
        prefs = TPrefDossier();
        prefs.SonActiver = c.actifs;
        // The cases numbered 0, 8 and -1 give no name, so Sons is not indexed with them here.
        if (c.nom)
            prefs.Sons[c.indice] = *c.nom;
        joues_.clear();
        w_JoueSon(c.indice);
        SCOPED_TRACE(c.indice);
        // Comparing with a list of one path also fails when the sound plays twice.
        if (c.joue.isEmpty())
            EXPECT_TRUE(joues_.isEmpty()) << qPrintable(joues_.join(", "));
        else
            EXPECT_EQ(joues_, QStringList{c.joue});
    }
}

TEST_F(SonsTest, NothingPlaysWithoutADossierOrItsPreferences) {
    dmDossier->Prefs.reset();
    w_JoueSon(1);
    // The first call had a dossier without preferences; this one leaves no dossier at all.
    delete std::exchange(dmDossier, nullptr);
    w_JoueSon(1);
    EXPECT_TRUE(joues_.isEmpty());
}

// Every default sound is one of the program folder's short wave files.
TEST_F(SonsTest, DefaultSoundsAreShortWaveFilesOfTheProgramFolder) {
    for (int indice = 1; indice <= TSonsDossier::NbSons; ++indice) {
        joues_.clear();
        w_JoueSon(indice);
        // Must stop the test on failure, because first() below needs an element.
        ASSERT_EQ(joues_.size(), 1);
        QFile fichier(joues_.first());
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << qPrintable(joues_.first());
        // A wave file begins with "RIFF", four bytes of size, then "WAVE": twelve bytes in all.
        const QByteArray entete = fichier.read(12);
        EXPECT_TRUE(entete.startsWith("RIFF") && entete.endsWith("WAVE")) << qPrintable(joues_.first());
        EXPECT_LT(fichier.size(), 30 * 1024) << qPrintable(joues_.first());
    }
}

TEST(Registre, ReadsTheDefaultUntilAValueIsWritten) {
    QTemporaryDir reglages;
    ASSERT_TRUE(reglages.isValid());
    // Comes before the first access, as QSettings objects that already exist keep their path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    const QString cle = ui::ProgramKey() + QStringLiteral("\\TitleBars");

    QString texte;
    w_RegLitChaine(cle, QStringLiteral("Nom"), QStringLiteral("défaut"), texte);
    EXPECT_EQ(texte, QStringLiteral("défaut"));
    EXPECT_TRUE(w_RegLitBool(cle, QStringLiteral("Visible"), true));
    EXPECT_EQ(w_RegLitEntier(cle, QStringLiteral("Backcolor"), 0x808080), 0x808080);

    w_RegEcritChaine(cle, QStringLiteral("Nom"), QStringLiteral("Élise"));
    w_RegEcritBool(cle, QStringLiteral("Visible"), false);
    w_RegEcritEntier(cle, QStringLiteral("Backcolor"), -5);
    // The defaults now differ from the values written (empty, true and 0 against "Élise", false
    // and -5), so a match can only come from the store.
    w_RegLitChaine(cle, QStringLiteral("Nom"), QString(), texte);
    EXPECT_EQ(texte, QStringLiteral("Élise"));
    EXPECT_FALSE(w_RegLitBool(cle, QStringLiteral("Visible"), true));
    EXPECT_EQ(w_RegLitEntier(cle, QStringLiteral("Backcolor"), 0), -5);
    // A boolean is stored as text that the string reader can see: false reads as "0".
    EXPECT_EQ(ui::RegReadString(cle, QStringLiteral("Visible"), QString()), QStringLiteral("0"));
}

TEST(LibTypeEtat, NamesEachKindOfReport) {
    const std::pair<const char*, const char*> cas[] = {{"S", "Etat standard"},     {"F", "Etat favori"},
                                                       {"U", "Etat utilisateur"},  {"s", "Etat utilisateur"},
                                                       {"SF", "Etat utilisateur"}, {"", ""}};
    for (const auto& [type, lib] : cas) {
        // The starting text proves that the result is overwritten, even for the empty type, which
        // must give an empty label.
        QString resultat = QStringLiteral("avant");
        w_LibTypeEtat(QString::fromUtf8(type), resultat);
        EXPECT_EQ(resultat, QString::fromUtf8(lib)) << type;
    }
}

} // namespace
