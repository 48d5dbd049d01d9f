/*
 * Checks how a dossier password is stored and which typed passwords open it. Each test gives a
 * stored form to the predicates and to w_VerifieMotPasseDossier: a salted Argon2id hash, the
 * scrambled text of older dossiers, an empty string, or a text of neither kind. The scrambling key
 * can come from the settings, so the fixture points QSettings to a temporary folder before each
 * test body runs.
 */
#include "dossier/MotPasse.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MotPasseTest : public ::testing::Test {
protected:
    QTemporaryDir reglages;
    void SetUp() override {
        // setPath affects only QSettings objects created afterwards, so it has to run before the
        // test reads or writes a setting.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    }
};

TEST_F(MotPasseTest, TheStoredFormIsASaltedHashThatOnlyTheExactPasswordOpens) {
    const QString stocke = w_CodeMotPasseDossier(QStringLiteral("Secret12"));
    EXPECT_TRUE(stocke.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stocke.contains(QStringLiteral("Secret12")));
    EXPECT_FALSE(stocke.contains(CodeTexte(CleMotPasseDossier(), QStringLiteral("Secret12"))));
    EXPECT_LT(stocke.size(), 128);
    EXPECT_NE(stocke, w_CodeMotPasseDossier(QStringLiteral("Secret12"))); // salted
    EXPECT_TRUE(w_DossierAMotPasse(stocke));
    EXPECT_FALSE(w_MotPasseAncienneForme(stocke));

    // Blanks around the typed text are ignored, but case and length count: one letter in the other
    // case or one character fewer is refused.
    const struct {
        const char* saisi;
        bool accepte;
    } cas[] = {{"Secret12", true},  {"  Secret12 ", true}, {"secret12", false},
               {"SECRET12", false}, {"Secret1", false},    {"", false}};
    for (const auto& c : cas)
        EXPECT_EQ(w_VerifieMotPasseDossier(stocke, QString::fromUtf8(c.saisi)), c.accepte) << c.saisi;
}

TEST_F(MotPasseTest, AnEmptyStoredFormMeansNoPassword) {
    EXPECT_EQ(w_CodeMotPasseDossier(QString()), QString());
    // The text is trimmed before it is tested for emptiness, so three blanks store no password.
    EXPECT_EQ(w_CodeMotPasseDossier(QStringLiteral("   ")), QString());
    EXPECT_FALSE(w_DossierAMotPasse(QString()));
    EXPECT_TRUE(w_VerifieMotPasseDossier(QString(), QString()));
    EXPECT_FALSE(w_VerifieMotPasseDossier(QString(), QStringLiteral("x")));
}

TEST_F(MotPasseTest, TheScrambledFormOfOlderDossiersStillOpensWithTheKeySetting) {
    // The empty key must come first: it tests the built-in key while no setting exists, and the
    // setting written by the second pass stays.
    for (const QString& cle : {QString(), QStringLiteral("K3Y9Q7W1ZX")}) {
        SCOPED_TRACE(cle.toStdString());
        if (!cle.isEmpty())
            ui::RegWriteString(ui::ProgramKey(), QStringLiteral("DossierPasswordKey"), cle);
        EXPECT_EQ(CleMotPasseDossier(), cle.isEmpty() ? CleMotPasseDossierIntegree() : cle);
        const QString ancien = CodeTexte(CleMotPasseDossier(), QStringLiteral("AbCdEf1234"));
        // Ten characters give twenty, two for each one, which is why an odd length is refused
        // below.
        ASSERT_EQ(ancien.size(), 20);
        EXPECT_TRUE(w_MotPasseAncienneForme(ancien));
        EXPECT_TRUE(w_DossierAMotPasse(ancien));
        EXPECT_TRUE(w_VerifieMotPasseDossier(ancien, QStringLiteral(" AbCdEf1234")));
        EXPECT_FALSE(w_VerifieMotPasseDossier(ancien, QStringLiteral("abcdef1234")));
        EXPECT_FALSE(w_VerifieMotPasseDossier(ancien, QString()));
    }
    EXPECT_FALSE(w_MotPasseAncienneForme(QStringLiteral("0123456789abcdef01234"))); // 21 digits
    EXPECT_FALSE(w_MotPasseAncienneForme(QStringLiteral("zz")));
}

TEST_F(MotPasseTest, AStoredFormOfNeitherKindOpensNothing) {
    for (const QString& stocke :
         {QStringLiteral("$argon2id$abimé"), QStringLiteral("pas un mot de passe stocké")}) {
        // An unreadable form still counts as a password, so a damaged dossier stays locked, even
        // to an empty entry or to the stored text itself.
        EXPECT_TRUE(w_DossierAMotPasse(stocke));
        EXPECT_FALSE(w_VerifieMotPasseDossier(stocke, stocke));
        EXPECT_FALSE(w_VerifieMotPasseDossier(stocke, QString()));
    }
}

} // namespace
