/*
 * Tests the loan calculator window, the version text, the reading of available memory and the
 * About window. The calculator tests work through its fields and buttons, while a replaced box
 * display collects messages that would otherwise wait for a user. The About test points
 * LEDGORA_DATA at a temporary folder and builds the window twice, without and then with a web file
 * there.
 */
#include "ApplicationTest.h"
#include "Apropos.h"
#include "CalcEmprunt.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/MsgDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The loan calculator with the boxes it shows kept instead of shown.
class CalcEmpruntTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting a display returns the one it replaces, which TearDown puts back because this one
        // refers to the fixture. IDOK stands for the user's answer.
        precedent_ = DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            messages.append(demande.texte);
            return IDOK;
        });
    }
    void TearDown() override { DefinitAfficheurBoite(precedent_); }

    // Declared ahead of the window because members are built in order and a widget needs the
    // application to exist.
    TApplicationTest& application = ApplicationTest();
    TfCalcEmprunt fenetre;
    QStringList messages;

private:
    AfficheurBoite precedent_;
};

TEST_F(CalcEmpruntTest, CalculeLEcheanceEtLeCout) {
    fenetre.sneCapital->setText(QStringLiteral("10000"));
    fenetre.sneTaux->setText(QStringLiteral("5"));
    fenetre.eNbEch->setValue(120);
    fenetre.bCalc->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(fenetre.sneMtEch->text(), QStringLiteral("106,07"));
    // The thousands separator may be a plain, a no-break or a narrow no-break space, so the three
    // are removed before comparing.
    EXPECT_EQ(fenetre.lCoutemprunt->text().remove(QChar(u' ')).remove(QChar(0xA0)).remove(QChar(0x202F)),
              QStringLiteral("2727,86"));

    // The rate erased comes back from the shown instalment.
    fenetre.tbiEffaceTaux->click();
    fenetre.bCalc->click();
    // The rate is solved from the rounded 106,07 and not from 106.0655, so it is just close to 5.
    EXPECT_NEAR(fenetre.sneTaux->GetAsDouble(), 5, 0.01);
}

TEST_F(CalcEmpruntTest, UnRefusMontreSonMessageEtLeChampACorriger) {
    fenetre.show();
    fenetre.sneCapital->setText(QStringLiteral("10000"));
    fenetre.sneTaux->setText(QStringLiteral("6"));
    // At 6 % a year, 10000 costs 50 a month, so this instalment never reduces the debt.
    fenetre.sneMtEch->setText(QStringLiteral("50"));
    fenetre.bCalc->click();
    ASSERT_EQ(messages, QStringList{QStringLiteral("Nombre d'échéances trop élevé")});
    // The window's own focus widget is asked for, which doesn't need the window to be active.
    EXPECT_EQ(fenetre.focusWidget(), fenetre.eNbEch);
    EXPECT_EQ(fenetre.lCoutemprunt->text(), QString());
}

TEST_F(CalcEmpruntTest, LaPeriodiciteDonneLesMoisParPeriode) {
    const int mois[] = {1, 3, 6, 12};
    for (int i = 0; i < 4; ++i) {
        // The button ids 0 to 3 stand for 1, 3, 6 and 12 months.
        fenetre.rgPeriod->button(i)->click();
        EXPECT_EQ(fenetre.Saisie().NbMois, mois[i]);
    }
}

TEST(TexteVersion, Format) {
    EXPECT_EQ(TexteVersion(0, 0, 0, 0), QStringLiteral("Version 0.00  (0.00.00.00)"));
    // The third number also appears as a letter, 4 giving "d", while 0 gives none. The second is
    // padded to two digits.
    EXPECT_EQ(TexteVersion(6, 5, 4, 12), QStringLiteral("Version 6.05d  (6.05.04.12)"));
    EXPECT_EQ(TexteVersion(6, 10, 0, 3), QStringLiteral("Version 6.10  (6.10.00.03)"));
}

TEST(MemoireDisponible, LitLaMemoireDisponibleEtNonLeTotal) {
    const TMemoireDisponible m = *MemoireDisponible(
        QStringLiteral("MemTotal:       8000000 kB\nMemFree:  100 kB\nMemAvailable:   2000000 kB\n"));
    // The share is 2000000 of 8000000, or 25 %; the MemFree line plays no part. Without a
    // MemAvailable line there is no result.
    EXPECT_EQ(m.Ko, 2000000);
    EXPECT_EQ(m.PourcentLibre, 25);
    EXPECT_FALSE(MemoireDisponible(QStringLiteral("MemTotal: 8000000 kB\n")));
    EXPECT_FALSE(MemoireDisponible(QString()));
}

TEST(Apropos, LesAdressesViennentDuFichierWeb) {
    // There is no fixture here, so this call makes sure the application exists before the windows.
    ApplicationTest();
    QTemporaryDir programme;
    ASSERT_TRUE(programme.isValid());
    qputenv("LEDGORA_DATA", programme.path().toUtf8());
    {
        // Built while the folder is still empty, so both address labels must be empty.
        TfApropos fenetre;
        EXPECT_EQ(fenetre.lProductName->text(), QStringLiteral("ZVQ Ledgora"));
        // the version the program is named by everywhere else, "6.5d"
        EXPECT_TRUE(fenetre.lProductVersion->text().startsWith(QStringLiteral("Version 6.05d  (6.05.04.")))
            << fenetre.lProductVersion->text().toStdString();
        EXPECT_FALSE(fenetre.PhysMem->text().isEmpty());
        EXPECT_TRUE(fenetre.lCredits->text().contains(QStringLiteral("SQLite")));
        EXPECT_EQ(fenetre.lURL->text(), QString());
        EXPECT_EQ(fenetre.lMail->text(), QString());
    }
    QFile web(programme.filePath(QStringLiteral("Ledgora.web")));
    ASSERT_TRUE(web.open(QIODevice::WriteOnly));
    web.write("[Internet]\r\nHomePage=https://exemple.fr\r\n");
    web.close();
    {
        // A second window is needed to see the file written since. It has no mail entry, so that
        // label stays empty.
        TfApropos fenetre;
        EXPECT_EQ(fenetre.lURL->text(), QStringLiteral("https://exemple.fr"));
        EXPECT_EQ(fenetre.lMail->text(), QString());
    }
    // Other tests run in the same process and must not find a folder that is about to be removed.
    qunsetenv("LEDGORA_DATA");
}

} // namespace
