#include "Environnement.h"
#include "OptionsDossier.h"
#include "RestParam.h"
#include "SvgParam.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/RecentsDossier.h"
#include "dossier/Sauvegarde.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QDateTime kMaintenant(QDate(2024, 3, 1), QTime(9, 30, 0));

// Every preference row of the open dossier's parameter store, as text.
QStringList Parametres() {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({QStringLiteral("select Code, Vn1, Alpha1 from Param order by Code")});
    q.Open();
    QStringList lignes;
    for (q.First(); !q.Eof(); q.Next())
        lignes << q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString();
    return lignes;
}

void Montre(QWidget& fenetre) {
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
}

} // namespace

class TestFenetresSauvegarde : public QObject {
    Q_OBJECT

    std::unique_ptr<Environnement> env_;

private slots:
    void initTestCase() {
        PrepareApplication();
        DefinitHorlogeDossier([] { return kMaintenant; });
    }
    void cleanupTestCase() { DefinitHorlogeDossier({}); }
    void init() {
        env_ = std::make_unique<Environnement>();
        const QString rep =
            w_CreeDossier("Dupont", "Jean", "Mes comptes", "", {}, {}, "", "", "", "EUR", {}, {});
        QVERIFY(!rep.isEmpty());
        w_OuvreDossier(rep, true);
    }
    void cleanup() {
        if (dmDossier)
            w_FermeDossier();
        env_.reset();
    }

    // The cheque format shown and stored: the size picks the radio item, the sign the heading.
    void formatCheque_data() {
        QTest::addColumn<int>("stocke");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("intitule");
        QTest::addColumn<QString>("apercu");
        QTest::newRow("-7") << -7 << 0 << true << "Chèque 0000123";
        QTest::newRow("4") << 4 << 1 << false << "0123";
        QTest::newRow("-3") << -3 << 2 << true << "Chèque 123";
        QTest::newRow("1") << 1 << 3 << false << "123";
        QTest::newRow("5: no item, stored as 1") << 5 << -1 << false << "123";
    }
    void formatCheque() {
        QFETCH(int, stocke);
        QFETCH(int, item);
        QFETCH(bool, intitule);
        QFETCH(QString, apercu);
        dmDossier->Prefs->ChqFormat = stocke;
        TfPrefDossier fenetre;
        Montre(fenetre);
        QCOMPARE(fenetre.rgChqFormat->checkedId(), item);
        QCOMPARE(fenetre.cbChqIntitule->isChecked(), intitule);
        QCOMPARE(fenetre.lChqApercu->text(), apercu);
        QCOMPARE(FormatChequeDeChoix(item, intitule), item < 0 ? 1 : stocke);

        // The last item without the heading stores 1 and previews 123.
        fenetre.rgChqFormat->button(3)->setChecked(true);
        fenetre.cbChqIntitule->setChecked(false);
        QCOMPARE(fenetre.lChqApercu->text(), QStringLiteral("123"));
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(dmDossier->Prefs->ChqFormat, 1);
    }

    // Cancel writes nothing and leaves the preferences object as it was; OK writes what is shown,
    // the thousands separator as typed.
    void annulerNEcritRien() {
        const QStringList avant = Parametres();
        const bool sons = dmDossier->Prefs->SonActiver;
        {
            TfPrefDossier fenetre;
            Montre(fenetre);
            fenetre.cbActiverSons->setChecked(!sons);
            fenetre.cbRepTelem->setEditText("/srv/qif");
            fenetre.bAnnuler->click();
        }
        QCOMPARE(Parametres(), avant);
        QCOMPARE(dmDossier->Prefs->SonActiver, sons);
        QVERIFY(w_LitRecentsDossier(dmDossier->CheminDossier, "TelemDir").isEmpty());

        TfPrefDossier fenetre;
        Montre(fenetre);
        fenetre.cbActiverSons->setChecked(!sons);
        fenetre.cbSeparMilliers->setEditText(" ");
        fenetre.cbRepTelem->setEditText(" /srv/qif ");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(dmDossier->Prefs->SonActiver, !sons);
        QCOMPARE(dmDossier->Prefs->Telematique.SeparMilliers, QStringLiteral(" "));
        QCOMPARE(w_LitRecentsDossier(dmDossier->CheminDossier, "TelemDir"), QStringList{"/srv/qif"});
        dmDossier->Prefs->Charge();
        QCOMPARE(dmDossier->Prefs->SonActiver, !sons);
    }

    // A counter-value currency missing from the table shows an empty box, and OK then asks for one.
    void deviseAbsente() {
        dmDossier->DeviseContrevaleur = "XXX";
        TfPrefDossier fenetre;
        Montre(fenetre);
        QVERIFY(env_->erreursInternes.isEmpty());
        QCOMPARE(fenetre.cbDvse->currentText(), QString());
        fenetre.bOK->click();
        QCOMPARE(env_->Textes(), QStringList{"Vous devez saisir une devise de contrevaleur"});
        QVERIFY(fenetre.isVisible());
    }

    void chequesSeuls() {
        TfPrefDossier fenetre;
        fenetre.ChequesSeuls = true;
        Montre(fenetre);
        for (int i = 0; i < fenetre.Pages->count(); ++i)
            QCOMPARE(fenetre.Pages->isTabVisible(i), i == 3);
        QCOMPARE(fenetre.Pages->currentIndex(), 3);
    }

    // The options of a backup: the proposed names, and the destinations refused.
    void optionsSauvegarde() {
        TableDossier& fiche = dmDossier->tDossier;
        fiche.First();
        fiche.Edit();
        fiche.NbSvg->SetAsInteger(6);
        fiche.Post();
        TfSvgParam fenetre;
        Montre(fenetre);
        QCOMPARE(fenetre.eNomFic->text(), QStringLiteral("Jean_Dupont_0007.vqs"));
        QCOMPARE(fenetre.eLib->text(), QStringLiteral("Dossier Jean Dupont - Sauvegarde n°7 du 01/03/2024"));
        QCOMPARE(fenetre.cbRepDest->currentText(), QDir::homePath());

        const struct {
            QString dest;
            QString message;
        } refus[] = {
            {"", "Vous devez indiquer le répertoire de destination de la sauvegarde"},
            {"relatif", "Le répertoire de destination doit être un chemin complet, commençant par /"},
            {env_->Racine().toUpper() == env_->Racine() ? env_->Racine() : env_->Racine() + "/Sous",
             "Vous ne pouvez pas effectuer votre sauvegarde dans le répertoire des dossiers ou un de ses "
             "sous "
             "répertoires. Choisissez un autre emplacement."},
        };
        for (const auto& cas : refus) {
            env_->boites.clear();
            fenetre.cbRepDest->setEditText(cas.dest);
            fenetre.bOK->click();
            QCOMPARE(env_->Textes(), QStringList{cas.message});
            QVERIFY(fenetre.isVisible());
        }

        QTemporaryDir destination;
        fenetre.eNomFic->setText("copie");
        fenetre.cbRepDest->setEditText(destination.path());
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(fenetre.NomFic, QStringLiteral("copie.vqs"));
        QCOMPARE(w_LitRecentsDossier(dmDossier->CheminDossier, "BackupDir"), QStringList{destination.path()});
    }
};

QTEST_MAIN(TestFenetresSauvegarde)
#include "TestFenetresSauvegarde.moc"
