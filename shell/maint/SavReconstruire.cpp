/*
 * Runs a table repairer over a dossier folder and turns its callbacks into report lines and
 * counts. RepareFichiers finds the folder and makes sure that the dossier is closed, then shows
 * the window; the start button leads to execute, which lifts the file protection, runs the
 * repairer and restores the protection. During that call the repairer reports back through
 * avantControle, surControle and surReparation, and execute prints the totals they leave. All of
 * it happens on the interface's thread, inside one click.
 */
#include "SavReconstruire.h"

#include "MainWindow.h"
#include "OuvrDoss.h"
#include "SignaleErreurs.h"
#include "data/DBModel.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/FileRebuild.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Removes the master password of every database file of the folder, or gives it back; a file that
// another program holds is left as it is (the repairer reports its tables busy).
void ChangeProtection(const QString& rep, bool proteger) {
    // The work is done in two passes: the tables are first grouped by file through the open
    // database, then each file is changed through one of its tables.
    db::Session& session = db::Session::instance();
    QMap<QString, QString> tableDuFichier;
    db::Database& base = session.DatabaseFor(rep);
    // Several tables can share a file. Only the first one met is kept for each, so the password is
    // changed once per file: two tables in one file make a single entry.
    for (const QString& table : base.TableNames())
        if (const QString fichier = base.TableFile(table); !tableDuFichier.contains(fichier))
            tableDuFichier.insert(fichier, table);
    // Reading the table names went through the session's database, so it is closed before the
    // files are tested for use and changed.
    session.CloseDatabase(rep);
    for (auto it = tableDuFichier.cbegin(); it != tableDuFichier.cend(); ++it) {
        if (db::FileInUse(it.key()))
            continue;
        if (proteger)
            ProtegeTable(QDir(rep).filePath(it.value()), MotPasseTables1());
        else
            DeprotegeTable(QDir(rep).filePath(it.value()));
        session.CloseDatabase(rep);
    }
}

} // namespace

TfSavReconstruire::TfSavReconstruire(QWidget* parent)
    : TfSavTraitement(
          parent, QStringLiteral("Réparer le dossier"),
          QStringLiteral(
              "Ce traitement permet de réparer un dossier en reconstruisant les tables \nendommagées le "
              "composant.\n\nL'utilisation de ce traitement ne doit se faire que sur recommandation du "
              "support \ntechnique. Il est fortement recommandé d'effectuer une sauvegarde du dossier\navant "
              "d'utiliser cette fonction.\n\nLe traitement peut nécessiter plusieurs minutes. Un fichier de "
              "compte rendu\nsera enregistré dans le répertoire du dossier. Après ce traitement il est "
              "fortement\nrecommandé de réindexer le dossier et de recalculer les soldes des comptes \ncar "
              "certaines opérations bancaires incorrectes pourraient être supprimées.")) {
    setObjectName(QStringLiteral("fSavReconstruire"));
    cbForcerReconst = new QCheckBox(QStringLiteral("Forcer la reconstruction des tables sans erreur"), this);
    cbForcerReconst->setObjectName(QStringLiteral("cbForcerReconst"));
    cbForcerReconst->setAccessibleName(cbForcerReconst->text());
    zoneOptions()->addWidget(cbForcerReconst);
    // The repairer reports its progress as a percentage, which OnProgress passes to the bar
    // unchanged.
    ProgressBar1->setRange(0, 100);

    PdxRepair.ConstruitTables = [](const QString& rep) {
        CreeTables(RepApplication() + QStringLiteral("/Modele"), QStringLiteral("Ldgr60"), rep);
    };
    // These callbacks capture the window. PdxRepair is a member of it, so they do not outlive what
    // they point to.
    PdxRepair.BeforeTableCheck = [this](const QString& table) { avantControle(table); };
    PdxRepair.OnCheckTable = [this](const QString& table, repair::StatutTable statut,
                                    repair::ActionTable& action) { surControle(table, statut, action); };
    PdxRepair.OnRepairTable = [this](const QString& table, repair::ResultatReparation resultat) {
        surReparation(table, resultat);
    };
    PdxRepair.OnProgress = [this](int pourcent) {
        ProgressBar1->setValue(pourcent);
        // The repairer works on the interface's thread: the report and the bar are painted as it goes,
        // without handling the user's input.
        Memo1->repaint();
        ProgressBar1->repaint();
    };
    connect(bDemarrer, &QPushButton::clicked, this, &TfSavReconstruire::bDemarrerClick);
}

void TfSavReconstruire::showEvent(QShowEvent* evenement) {
    TfSavTraitement::showEvent(evenement);
    // The counts start from zero each time the window is shown, since the callbacks only ever add
    // to them.
    NbVerifiees = NbEndommagees = NbReparees = 0;
}

void TfSavReconstruire::bDemarrerClick() {
    Commence();
    // Locked for the run: execute reads the box once, when it starts the repairer, and a later
    // tick would have no effect.
    cbForcerReconst->setEnabled(false);
    // The guard enables "Fermer" again however this method is left, including by an exception.
    const auto fin = qScopeGuard([this] { bFermer->setEnabled(true); });
    SignaleErreurs(this, [this] { execute(); });
}

void TfSavReconstruire::execute() {
    const QString fichierLog = FichierLog(RepDossier, QStringLiteral("PDXCHK"));
    PdxRepair.RepApplication = RepApplication() + u'/';
    PdxRepair.RepTemporaire = RepTemporaire();
    PdxRepair.RepDossier = RepDossier;
    EnTete(QStringLiteral("Réparation de dossier"), fichierLog);

    db::Session& session = db::Session::instance();
    session.AddPassword(MotPasseTables1());
    {
        // The password is needed for the whole block, including the restored protection at its
        // end. The guard withdraws it on leaving, even by an exception, and before the totals are
        // written.
        const auto retrait = qScopeGuard([&] { session.RemovePassword(MotPasseTables1()); });
        const SablierActif sablier;
        AjouteLigne(QStringLiteral("Traitement en cours, veuillez patienter..."));
        AjouteLigne(QString());
        // Lifted before the repairer opens the tables, and put back once it has finished with
        // them.
        ChangeProtection(RepDossier, false);
        PdxRepair.CheckRepairDB(cbForcerReconst->isChecked());
        AjouteLigne(QStringLiteral("Contrôle du dossier en cours..."));
        AjouteLigne(QString());
        ChangeProtection(RepDossier, true);
    }

    AjouteLigne(QStringLiteral("Compte rendu du traitement"));
    AjouteLigne(RepeteCar(u'-', 41));
    AjouteLigne(QStringLiteral("Tables vérifiées       : %1").arg(NbVerifiees, 4));
    AjouteLigne(QStringLiteral("Tables endommagées     : %1").arg(NbEndommagees, 4));
    AjouteLigne(QStringLiteral("Tables réparées        : %1").arg(NbReparees, 4));
    // The difference is the number of failed rebuilds: 5 damaged and 3 repaired report 2 tables
    // not repaired.
    if (NbEndommagees - NbReparees > 0) {
        AjouteLigne(QStringLiteral("%1 tables n'ont pas été réparées.").arg(NbEndommagees - NbReparees, 4));
        AjouteLigne(QStringLiteral("Contacter le support technique pour réparer le dossier"));
    } else {
        AjouteLigne(QStringLiteral("Le traitement s'est correctement déroulé."));
    }
    AjouteLigne(QString());
    AjouteLigne(QStringLiteral("Fin du traitement : ") + Maintenant());
    // Saved last, so that the log also holds the totals and the closing time.
    EnregistreLog(fichierLog);
}

void TfSavReconstruire::avantControle(const QString& table) {
    AjouteLigne(QStringLiteral("Vérification de la table %1...").arg(table));
}

void TfSavReconstruire::surControle(const QString& table, repair::StatutTable statut,
                                    repair::ActionTable& action) {
    ++NbVerifiees;
    // Remembered for surReparation, which receives only the result of the rebuild and must tell a
    // damaged table from a sound one that was rebuilt on request.
    endommagee_ = statut == repair::StatutTable::Endommagee;
    switch (statut) {
    case repair::StatutTable::Endommagee:
        AjouteLigne(QStringLiteral("Table ") + table +
                    QStringLiteral(" endommagée. Tentative de réparation..."));
        action = repair::ActionTable::Reparer;
        break;
    // A busy table is skipped. It has already been counted as verified above, but it does not
    // count as damaged.
    case repair::StatutTable::Occupee:
        AjouteLigne(QStringLiteral("Ne peut vérifier la table ") + table +
                    QStringLiteral(". La table est occupée."));
        action = repair::ActionTable::Ignorer;
        break;
    // action is left as the repairer passed it, so the choice to rebuild a sound table is not made
    // here.
    case repair::StatutTable::SansErreur:
        AjouteLigne(QStringLiteral("La table ") + table + QStringLiteral(" ne comporte pas erreur."));
        AjouteLigne(QString());
        break;
    }
}

void TfSavReconstruire::surReparation(const QString&, repair::ResultatReparation resultat) {
    const bool reparee = resultat == repair::ResultatReparation::Reparee;
    // Each failed rebuild widens the gap between damaged and repaired by one, and each success
    // leaves it unchanged: a damaged table raises both counts, a sound one neither. execute relies
    // on this for its final message.
    if (endommagee_ || !reparee)
        ++NbEndommagees;
    if (reparee) {
        AjouteLigne(QStringLiteral("Table réparée avec succès"));
        if (endommagee_)
            ++NbReparees;
    } else {
        AjouteLigne(QStringLiteral("Problème lors de la réparation. Contacter le support technique."));
    }
    AjouteLigne(QString());
}

void RepareFichiers() {
    const QString refusCompresse = QStringLiteral(
        "La réparation de dossier ne peut pas fonctionner avec un dossier compressé. Décochez l'option "
        "''Compresser le dossier'' dans les préférences du dossier avant d'utiliser cette fonction.");
    QString rep;
    QString lib;
    if (dmDossier) {
        if (dmDossier->Prefs->CompComp) {
            MsgErreur(fMain, refusCompresse);
            return;
        }
        MsgAvertissement(fMain,
                         QStringLiteral("Le dossier va être fermé. Appuyez sur le bouton 'OK' pour fermer le "
                                        "dossier et commencer la réparation."));
        // The folder and the name are copied before FermeDossier, because the window needs them
        // once the dossier is closed.
        rep = dmDossier->CheminDossier;
        lib = dmDossier->tDossier.Prenom->AsString() + u' ' + dmDossier->tDossier.Nom->AsString();
        if (fMain)
            fMain->FermeDossier(false);
    } else {
        // A dossier that its opening refused as damaged cannot be opened first: its folder is chosen.
        TfOuvrDoss choix(fMain);
        if (choix.exec() != QDialog::Accepted || choix.CheminChoisi.isEmpty())
            return;
        rep = choix.CheminChoisi;
        // With no dossier open its preferences cannot be asked, so the presence of this file in
        // the folder marks it as compressed.
        if (QFileInfo::exists(QDir(rep).filePath(QStringLiteral("Dossier.dcp")))) {
            MsgErreur(fMain, refusCompresse);
            return;
        }
        // The holder's name cannot be read from a closed dossier; the folder name stands in,
        // without its last suffix: "Dupont.old" gives "Dupont".
        lib = QFileInfo(rep).completeBaseName();
    }
    TfSavReconstruire fenetre(fMain);
    fenetre.LibDossier = lib;
    fenetre.RepDossier = rep;
    fenetre.exec();
}
