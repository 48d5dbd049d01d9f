/*
 * Lets the user tick accounts and recomputes the balances of those chosen. RecalculeSoldes runs
 * the dialog modally; showEvent fills the list, accept turns the ticked lines back into account
 * codes, and w_RecalculeSoldesCptes works through them using the shared dmCompte. The wait window
 * is opened by accept but advanced by w_RecalculeSoldesCptes.
 */
#include "SavSoldes.h"

#include "MainWindow.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "data/Codes.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QListWidget>
#include <QScopeGuard>

TfSavSoldes::TfSavSoldes(QWidget* parent)
    : TfSavChoix(
          parent,
          {QStringLiteral("Recalculer les soldes des comptes"),
           QStringLiteral("Ce traitement permet de recalculer le solde réel, le solde en banque\net le "
                          "nombre d'opérations d'un ou de plusieurs comptes du dossier.\n\nL'utilisation "
                          "de ce traitement ne doit se faire que sur recommandation\ndu support "
                          "technique.\n\nEn fonction des comptes sélectionnés et de leur nombre "
                          "d'opérations \nbancaires, le traitement peut prendre plusieurs minutes."),
           QStringLiteral("&Comptes à recalculer:"), QStringLiteral("clbCptes"), QStringLiteral("bTous"),
           QStringLiteral("Tous"), QStringLiteral("Sélectionner tous\nles comptes"), QStringLiteral("bAucun"),
           QStringLiteral("Aucun"), QStringLiteral("Déselectionner tous\nles comptes")}),
      clbCptes(Liste) {
    setObjectName(QStringLiteral("fSavSoldes"));
}

void TfSavSoldes::showEvent(QShowEvent* evenement) {
    TfSavChoix::showEvent(evenement);
    const SablierActif sablier;
    db::Query comptes;
    comptes.SetDatabaseName(dbnLedgora);
    comptes.SetSQL({QStringLiteral("select Code, Lib from Compte order by Lib, Code")});
    comptes.Open();
    // Entry i of codes belongs to entry i of libelles, so accept can get an account's code back
    // from its line number.
    QStringList libelles;
    QList<QVariant> codes;
    for (comptes.First(); !comptes.Eof(); comptes.Next()) {
        libelles << comptes.FieldByName(QStringLiteral("Lib")).AsString();
        codes << comptes.FieldByName(QStringLiteral("Code")).AsInteger();
    }
    comptes.Close();
    Remplit(libelles, codes);
}

void TfSavSoldes::accept() {
    QList<int> codes;
    for (int i = 0; i < NbLignes(); ++i)
        if (Coche(i))
            codes << Valeur(i).toInt();
    // When the run fails, fait is false and the dialog stays open instead of reporting OK to
    // RecalculeSoldes.
    const bool fait = SignaleErreurs(this, [&] {
        const SablierActif sablier;
        OuvreWaitDlg(NomApplication(), QStringLiteral("Recalcul des soldes en cours..."),
                     static_cast<int>(codes.size()));
        // The guard closes the wait window on an exception too, before SignaleErreurs handles it.
        const auto fermeture = qScopeGuard([] { FermeWaitDlg(); });
        w_RecalculeSoldesCptes(codes);
    });
    if (fait)
        TfSavChoix::accept();
}

void w_RecalculeSoldesCptes(const QList<int>& codes) {
    CreeDmCompte();
    for (int i = 0; i < codes.size(); ++i) {
        // The search comes first because Type is read from the record it finds in dmCompte.
        if (w_RechCpteCode(codes.at(i)) && dmCompte->tCpte.Type->AsString() == kCompteBanque)
            w_RecalcSoldeCpte(codes.at(i));
        // Skipped accounts count as well: with 3 codes the positions are 1, 2, 3, matching the
        // total given to OuvreWaitDlg.
        PositionWaitDlg(i + 1);
    }
}

void RecalculeSoldes() {
    if (!dmDossier)
        return;
    TfSavSoldes fenetre(fMain);
    if (fenetre.exec() != QDialog::Accepted)
        return;
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
}
