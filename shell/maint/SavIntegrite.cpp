/*
 * Checks the code counters of the open dossier one table at a time, raises those that lag behind
 * and reports in the window. The start button runs etape directly; each etape checks the table at
 * suivant_, then arms a timer for the next, so control returns to the event loop between tables.
 * After the last one, termine refreshes the views, writes the totals and saves the log. That path
 * and a failed step both end in libere, which gives the window back to the user.
 */
#include "SavIntegrite.h"

#include "MainWindow.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/LibParam.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "services/Outils.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// The tables whose counter is checked, in the order of the run.
struct Controle {
    const char* table;
    Compteur compteur;
};
// Each row pairs a table with its counter. etape walks the rows by index and kNbControles follows
// the array, so a new row lengthens both the run and the progress bar.
constexpr Controle kControles[] = {
    {"Aidemem", Compteur::AideMemoire}, {"Budget", Compteur::Budget}, {"Classe", Compteur::Classe},
    {"Classeur", Compteur::Classeur},   {"Compte", Compteur::Cpte},   {"Echeanc", Compteur::Echeanc},
    {"Ecri", Compteur::Ecri},           {"Modele", Compteur::Modele}, {"Rubrique", Compteur::Rub},
    {"Tiers", Compteur::Tiers},         {"Ventil", Compteur::Ventil},
};
constexpr int kNbControles = static_cast<int>(std::size(kControles));

int PlusHautCode(const QString& table, const QString& champCode) {
    db::Query qSQL;
    qSQL.SetDatabaseName(dbnLedgora);
    // Both names come from the list above, never from outside.
    qSQL.SetSQL({QStringLiteral("SELECT MAX(%1) AS PlusHaut FROM %2").arg(champCode, table)});
    qSQL.Open();
    // MAX without GROUP BY yields one row even for an empty table, so the field is read without
    // testing for the end. ControleCompteur takes 0 to mean that no code is used.
    const int plusHaut = qSQL.FieldByName(QStringLiteral("PlusHaut")).AsInteger();
    qSQL.Close();
    return plusHaut;
}

} // namespace

TfSavIntegrite::TfSavIntegrite(QWidget* parent)
    : TfSavTraitement(
          parent, QStringLiteral("Contrôler et réparer les données"),
          QStringLiteral(
              "Ce traitement permet de réparer les données endommagées faisant apparaitre\ndes messages "
              "d'erreur de type \"Violation de clé\" lors de l'utilisation du logiciel.\n\nL'utilisation "
              "de ce traitement ne doit se faire que sur recommandation du support \ntechnique. Il est "
              "fortement recommandé d'effectuer une sauvegarde du dossier\navant d'utiliser cette "
              "fonction.\n\nLe traitement peut nécessiter plusieurs minutes. Un fichier de compte "
              "rendu\nsera enregistré dans le répertoire du dossier. Après ce traitement il est "
              "fortement\nrecommandé de réindexer le dossier et de recalculer les soldes des comptes "
              "\ncar certaines opérations bancaires incorrectes pourraient être supprimées.")),
      minuterie_(new QTimer(this)) {
    setObjectName(QStringLiteral("fSavIntegrite"));
    // Single shot: etape arms the timer again only after its own work, so two steps cannot
    // overlap.
    minuterie_->setSingleShot(true);
    connect(minuterie_, &QTimer::timeout, this, &TfSavIntegrite::etape);
    connect(bDemarrer, &QPushButton::clicked, this, &TfSavIntegrite::bDemarrerClick);
}

void TfSavIntegrite::bDemarrerClick() {
    Commence();
    NbErreurs = 0;
    NbAvertissements = 0;
    Sablier(true);
    // Kept in a member because the run spans several timer calls; termine saves the report under
    // the name chosen here.
    fichierLog_ = FichierLog(RepDossier, QStringLiteral("INTCHK"));
    EnTete(QStringLiteral("Contrôle et réparation des données"), fichierLog_);
    ProgressBar1->setRange(0, kNbControles);
    ProgressBar1->setValue(0);
    suivant_ = 0;
    etape();
}

void TfSavIntegrite::ControleCompteur(const QString& table, const QString& champCode,
                                      const QString& compteur) {
    AjouteLigne(QStringLiteral("Contrôle de la table : ") + table);
    const int plusHaut = PlusHautCode(table, champCode);
    double valeur = 0;
    const bool lu = w_LitParam(compteur, &valeur);
    // A counter row is written when its first code is asked for: none for an empty table is sound.
    if (!lu && plusHaut == 0) {
        AjouteLigne(QStringLiteral("Pas d'erreur"));
    } else if (!lu) {
        AjouteLigne(QStringLiteral("ERREUR: Impossible de lire la valeur du paramètre : ") + compteur);
        AjouteLigne(QStringLiteral("Contactez le support technique"));
    } else {
        // The parameter is read as a double and only its whole part is compared: 57.9 counts as
        // 57.
        const int pointeur = static_cast<int>(std::trunc(valeur));
        // A highest code of 57 against a counter of 40 rewrites the counter to 57 and counts an
        // error. A highest code of 40 against a counter of 57 leaves the counter alone and counts
        // a warning.
        if (plusHaut > pointeur) {
            AjouteLigne(
                QStringLiteral("ERREUR: Dernier code utilisé (%1) supérieur au pointeur Param.%2 (%3)")
                    .arg(plusHaut)
                    .arg(compteur)
                    .arg(pointeur));
            w_EcritParam(compteur, QString(), QString(), plusHaut);
            AjouteLigne(QStringLiteral("Erreur corrigée"));
            ++NbErreurs;
        } else if (plusHaut < pointeur) {
            AjouteLigne(
                QStringLiteral("AVERTISSEMENT: Dernier code utilisé (%1) inférieur au pointeur Param.%2 (%3)")
                    .arg(plusHaut)
                    .arg(compteur)
                    .arg(pointeur));
            AjouteLigne(QStringLiteral("Pas d'erreur"));
            ++NbAvertissements;
        } else {
            AjouteLigne(QStringLiteral("Pas d'erreur"));
        }
    }
    AjouteLigne(QString());
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

void TfSavIntegrite::etape() {
    const Controle& controle = kControles[suivant_];
    // A false result breaks the chain: no timer is armed, so the remaining tables are not checked
    // and termine does not run.
    const bool fait = SignaleErreurs(this, [&] {
        ControleCompteur(QLatin1String(controle.table), QStringLiteral("Code"),
                         DefinitionCompteur(controle.compteur).cle);
    });
    if (!fait) {
        libere();
        return;
    }
    // With eleven rows, suivant_ goes from 0 to 10 during the checks and becomes 11 after the
    // last, which leads to termine. It therefore never indexes past the array.
    if (++suivant_ < kNbControles)
        minuterie_->start(kPauseMs);
    else
        QTimer::singleShot(kPauseMs, this, &TfSavIntegrite::termine);
}

void TfSavIntegrite::termine() {
    SignaleErreurs(this, [&] {
        // Refreshing the views is needed only when a counter was rewritten; a warning changes
        // nothing in the dossier.
        if (NbErreurs > 0) {
            w_RafraichitGestCpte(nullptr);
            w_RafraichitLivreCpte(nullptr);
            w_RafraichitEcheancier(nullptr);
            w_RafraichitBudget(nullptr);
            w_RafraichitTelematique(nullptr);
        }
        AjouteLigne(QStringLiteral("Compte rendu du traitement"));
        AjouteLigne(RepeteCar(u'-', 41));
        AjouteLigne(QStringLiteral("Nombre d'erreurs corrigées: %1").arg(NbErreurs));
        AjouteLigne(QStringLiteral("Nombre d'avertissements   : %1").arg(NbAvertissements));
        AjouteLigne(QString());
        AjouteLigne(
            NbErreurs > 0
                ? QStringLiteral("Ce dossier comportait %1 erreurs qui ont été corrigées.").arg(NbErreurs)
                : QStringLiteral("Ce dossier ne comporte pas d'erreur."));
        AjouteLigne(
            QStringLiteral("Si le problème \"Violation de clé\" persiste, contactez le support technique"));
        AjouteLigne(QString());
        AjouteLigne(QStringLiteral("Fin du traitement : ") + Maintenant());
        EnregistreLog(fichierLog_);
    });
    // Outside the guarded block, so the window is released even when the refresh or the saving of
    // the log fails.
    libere();
}

void TfSavIntegrite::libere() {
    bFermer->setEnabled(true);
    Sablier(false);
}

void ControleIntegrite() {
    if (!dmDossier)
        return;
    TfSavIntegrite fenetre(fMain);
    // The names are read while the dossier is still open. exec() returns only when the window
    // closes, so FermeDossier below comes after the run, and also when the run was not started.
    fenetre.LibDossier = dmDossier->tDossier.Prenom->AsString() + u' ' + dmDossier->tDossier.Nom->AsString();
    fenetre.RepDossier = dmDossier->CheminDossier;
    fenetre.exec();
    if (fMain)
        fMain->FermeDossier(false);
}
