#include "CadreMdi.h"
#include "ColonneGrille.h"

#include "GestCpte.h"
#include "Refresh.h"
#include "data/DataModule.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "ini/IniFile.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

const QString kQuestionFermeture = QStringLiteral("La fermeture du gestionnaire de comptes va entrainer la "
                                                  "fermeture du dossier.\r\r\nConfirmez-vous la fermeture du "
                                                  "dossier ?");

void AjouteCompte(int code, const QString& lib, const QString& type, int verrouille, const QString& devise,
                  double soldeReel) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(QStringLiteral("Compte"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
    t.FieldByName(QStringLiteral("Lib")).SetAsString(lib);
    t.FieldByName(QStringLiteral("Abrev")).SetAsString(lib.left(3).toUpper());
    t.FieldByName(QStringLiteral("Type")).SetAsString(type);
    t.FieldByName(QStringLiteral("Verrouille")).SetAsInteger(verrouille);
    t.FieldByName(QStringLiteral("Devise")).SetAsString(devise);
    t.FieldByName(QStringLiteral("Soldereel")).SetAsFloat(soldeReel);
    t.FieldByName(QStringLiteral("Soldebqe")).SetAsFloat(soldeReel / 2);
    t.FieldByName(QStringLiteral("Soldediff")).SetAsFloat(0);
    t.Post();
}

void AjouteCours(const QString& de, const QString& a, double cours) {
    TableChangedv& t = dmDossier->tChangedv;
    t.Append();
    t.Devise1->SetAsString(de);
    t.Devise2->SetAsString(a);
    t.Dtmaj->SetAsDate(QDate(2000, 1, 1));
    t.Cours->SetAsFloat(cours);
    t.Post();
}

enum Colonne { cImage = 0, cLib = 1, cDevise = 7, cReel = 8, cBqe = 10 };

QStringList Colonne(const TfGestCpte& gestionnaire, int colonne) {
    return TextesColonne(*gestionnaire.sdbgCpte, colonne);
}

} // namespace

class TestGestCpte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        AjouteCours(QStringLiteral("XTS"), QStringLiteral("EUR"), 0.5);
        AjouteCompte(1, QStringLiteral("Zèbre"), QStringLiteral("B"), 0, QStringLiteral("EUR"), 1000.5);
        AjouteCompte(2, QStringLiteral("Avoirs"), QStringLiteral("B"), 0, QStringLiteral("XTS"), 100);
        AjouteCompte(3, QStringLiteral("Caisse"), QStringLiteral("B"), 1, QStringLiteral("EUR"), 10);
        AjouteCompte(4, QStringLiteral("Actions"), QStringLiteral("P"), 0, QStringLiteral("EUR"), 5);
    }

    void cleanup() { cadre_.reset(); }

    // The bank accounts by label, their balances in the dossier's currency and format; the locked
    // ones only while the preferences show them.
    void comptesBancairesParLibelle() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 3);
        QCOMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Caisse", "Zèbre"}));
        QCOMPARE(Colonne(*gestionnaire, cImage), (QStringList{"", "Compte verrouillé", ""}));
        QCOMPARE(Colonne(*gestionnaire, cReel), (QStringList{"50,00", "10,00", "1\u00A0000,50"}));
        QCOMPARE(Colonne(*gestionnaire, cBqe), (QStringList{"25,00", "5,00", "500,25"}));
        QCOMPARE(gestionnaire->tCpte.RecordCount(), 3);
        QCOMPARE(gestionnaire->tCpteCode->AsInteger(), 2);

        gestionnaire->sdbgCpte->setCurrentIndex(gestionnaire->sdbgCpte->Model().index(2, 0));
        QCOMPARE(gestionnaire->tCpteCode->AsInteger(), 1);

        dmDossier->Prefs->GestCptesAffCptesVerr = false;
        gestionnaire->FiltreComptes();
        QTRY_COMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Zèbre"}));
        QCOMPARE(gestionnaire->tCpte.RecordCount(), 2);
    }

    void rafraichiParLeMessage() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 3);
        AjouteCompte(5, QStringLiteral("Banque"), QStringLiteral("B"), 0, QStringLiteral("EUR"), 0);
        w_RafraichitGestCpte(nullptr);
        QTRY_COMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Banque", "Caisse", "Zèbre"}));
    }

    // An account whose currency has no rate shows no balance, with one warning however often the
    // list is read.
    void soldeSansTauxVide() {
        AjouteCompte(6, QStringLiteral("Lointain"), QStringLiteral("B"), 0, QStringLiteral("XTT"), 70);
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 4);
        gestionnaire->ActualiseFenetre();
        gestionnaire->sdbgCpte->Reload();
        QCOMPARE(Colonne(*gestionnaire, cLib).at(2), QStringLiteral("Lointain"));
        QCOMPARE(Colonne(*gestionnaire, cReel).at(2), QString());
        QCOMPARE(cadre_->env.boites.size(), 1);
    }

    // A dossier without bank accounts shows an empty list and warns of nothing.
    void listeVideSansAvertissement() {
        db::Session::instance()
            .DatabaseFor(dmDossier->CheminDossier)
            .ExecSQL(QStringLiteral("delete from Compte"));
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->tCpte.Active(), true);
        gestionnaire->sdbgCpte->Reload();
        QCOMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 0);
        QCOMPARE(cadre_->env.boites.size(), 0);
    }

    // Closing asks whether to close the dossier; it never closes the window itself, and the dossier
    // is closed only once the close handler has returned.
    void fermerDemandeLaFermetureDuDossier() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        int fermetures = 0;
        gestionnaire->FermeDossier = [&fermetures] { ++fermetures; };
        int reponse = IDNO;
        QStringList questions;
        DefinitAfficheurBoite([&](const DemandeBoite& demande) {
            questions << demande.texte;
            return reponse;
        });

        QVERIFY(!gestionnaire->SousFenetre()->close());
        QCoreApplication::processEvents();
        QCOMPARE(fermetures, 0);
        reponse = IDYES;
        QVERIFY(!gestionnaire->SousFenetre()->close());
        QCOMPARE(fermetures, 0);
        QTRY_COMPARE(fermetures, 1);
        QVERIFY(gestionnaire->isVisible());
        QCOMPARE(questions, (QStringList{kQuestionFermeture, kQuestionFermeture}));
    }

    void liberationEffaceLeGlobalEtEcritLeBureau() {
        fGestCpte = new TfGestCpte(cadre_->zone);
        cadre_->zone->setActiveSubWindow(fGestCpte->SousFenetre());
        fGestCpte->sdbgCpte->setColumnWidth(cLib, 123);
        delete fGestCpte->SousFenetre();
        QVERIFY(!fGestCpte);
        const ini::IniFile ini(dmDossier->CheminDossier + QStringLiteral("/Dossier.dsk"));
        QCOMPARE(
            ini.ReadInteger(QStringLiteral("TfGestCpte"), QStringLiteral("GridColWidth;sdbgCpte;Lib"), -1),
            123);
    }

private:
    std::unique_ptr<CadreMdi> cadre_;
};

QTEST_MAIN(TestGestCpte)
#include "TestGestCpte.moc"
