/*
 * Lets the user tick database files of the open dossier and rebuilds their indexes, simply or
 * completely. ReindexeDossier shows the chooser, copies its choices into plain lines, closes the
 * dossier and passes them to w_ReindexeFichiers. That function adds the table password, shows the
 * progress and calls ReindexeFichier for each ticked line. The order matters: a simple reindexing
 * replaces the file itself, so the dossier must be closed first.
 */
#include "SavReindexer.h"

#include "MainWindow.h"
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
#include "services/WaitDlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The tables that a database file of the folder holds.
QStringList TablesDuFichier(const QString& rep, const QString& fichier) {
    db::Database& base = db::Session::instance().DatabaseFor(rep);
    QStringList tables;
    // Compared as file locations, not as strings, so two spellings of the same path still match.
    for (const QString& table : base.TableNames())
        if (QFileInfo(base.TableFile(table)) == QFileInfo(fichier))
            tables << table;
    return tables;
}

void ReindexeFichier(const QString& fichier, TfSavReindexer::Type type) {
    const QString rep = QFileInfo(fichier).absolutePath();
    if (type == TfSavReindexer::Simple) {
        db::Session::instance().CloseDatabase(rep); // the file is replaced by its reindexed copy
        db::RebuildFile(fichier, db::RebuildKind::Reindex);
        return;
    }
    // The chosen line names a file but RecreeIndex works on tables, so each table of the file is
    // handled in turn.
    const QStringList tables = TablesDuFichier(rep, fichier);
    for (const QString& table : tables)
        RecreeIndex(RepApplication() + QStringLiteral("/Modele"), QStringLiteral("Ldgr60"), table,
                    QDir(rep).filePath(table), QStringLiteral("*"), false);
    // Looking up the tables opened the folder's database in the session; it is closed again before
    // the next file.
    db::Session::instance().CloseDatabase(rep);
}

} // namespace

// The base class is built before the members, so Liste already exists when clbTables takes it as a
// second name for the same list.
TfSavReindexer::TfSavReindexer(QWidget* parent, const QString& repDossier)
    : TfSavChoix(
          parent,
          {QStringLiteral("Réindexer le dossier"),
           QStringLiteral("Ce traitement permet de réparer un dossier endommagé en recréant les index\ndes "
                          "tables le composant.\n\nL'utilisation de ce traitement ne doit se faire que sur "
                          "recommandation du support \ntechnique.\n\nEn fonction du dossier et des options "
                          "de réindexation sélectionnées, le traitement \npeut prendre plusieurs minutes."),
           QStringLiteral("&Tables à réindexer:"), QStringLiteral("clbTables"), QStringLiteral("bToutes"),
           QStringLiteral("Toutes"), QStringLiteral("Sélectionner toutes\nles tables"),
           QStringLiteral("bAucune"), QStringLiteral("Aucune"),
           QStringLiteral("Désélectionner\ntoutes les tables")}),
      clbTables(Liste), rgTypeReindex(new QButtonGroup(this)), rep_(repDossier) {
    setObjectName(QStringLiteral("fSavReindexer"));
    auto* groupe = new QGroupBox(QStringLiteral("Type de réindexation"), this);
    groupe->setObjectName(QStringLiteral("rgTypeReindex"));
    auto* colonne = new QVBoxLayout(groupe);
    const QString types[] = {
        QStringLiteral("Réindexation simple de chaque table sélectionnée (conseillé)"),
        QStringLiteral("Reconstruction complète des index de chaque table sélectionnée")};
    // The button ids 0 and 1 have to match Simple and Complete: button(Simple) is dereferenced
    // below and TypeReindex compares the checked id with Complete.
    for (int i = 0; i < 2; ++i) {
        auto* bouton = new QRadioButton(types[i], groupe);
        bouton->setObjectName(QStringLiteral("rbTypeReindex%1").arg(i));
        rgTypeReindex->addButton(bouton, i);
        colonne->addWidget(bouton);
    }
    rgTypeReindex->button(Simple)->setChecked(true);
    zoneOptions()->addWidget(groupe);
}

void TfSavReindexer::showEvent(QShowEvent* evenement) {
    TfSavChoix::showEvent(evenement);
    const QDir rep(rep_);
    QStringList lignes;
    QList<QVariant> chemins;
    // The list is read from the folder at each showing, which also ticks every line again. Two
    // lists are built in step: the line shows the path with the system's separators, and its value
    // keeps the form with "/" that Fichier returns.
    for (const QString& nom :
         rep.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        lignes << QDir::toNativeSeparators(rep.filePath(nom));
        chemins << rep.filePath(nom);
    }
    Remplit(lignes, chemins);
}

QString TfSavReindexer::Fichier(int i) const {
    return Valeur(i).toString();
}

TfSavReindexer::Type TfSavReindexer::TypeReindex() const {
    // Every id other than Complete gives Simple, including the -1 that Qt returns when no button
    // is checked.
    return rgTypeReindex->checkedId() == Complete ? Complete : Simple;
}

void w_ReindexeFichiers(const QList<TLigneReindex>& lignes, TfSavReindexer::Type type) {
    db::Session& session = db::Session::instance();
    Sablier(true);
    OuvreWaitDlg(NomApplication(), QStringLiteral("Réindexation en cours..."),
                 static_cast<int>(lignes.size()));
    session.AddPassword(MotPasseTables1());
    // Stays true until the loop has ended, so an exception reaches the guard below as a failure.
    bool erreur = true;
    // Runs on success and on an exception alike. It removes every password of the session, not
    // only the one added above. After a success the finished bar stays visible for 300 ms; after a
    // failure it closes at once.
    const auto nettoyage = qScopeGuard([&] {
        session.RemoveAllPasswords();
        if (!erreur)
            QThread::msleep(300);
        FermeWaitDlg();
        Sablier(false);
    });
    for (int i = 0; i < lignes.size(); ++i) {
        // Unticked lines move the bar too, because its maximum is the number of lines: with three
        // lines and the second unticked it still goes 1, 2, 3.
        PositionWaitDlg(i + 1);
        if (lignes.at(i).coche)
            ReindexeFichier(lignes.at(i).fichier, type);
    }
    erreur = false;
}

void ReindexeDossier() {
    if (!dmDossier)
        return;
    if (dmDossier->Prefs->CompComp) {
        MsgErreur(fMain, QStringLiteral(
                             "La réindexation ne peut pas fonctionner avec un dossier compressé. Décochez "
                             "l'option ''Compresser le dossier'' dans les préférences du dossier avant "
                             "d'utiliser cette fonction."));
        return;
    }
    const QString rep = dmDossier->CheminDossier;
    TfSavReindexer fenetre(fMain, rep);
    // Cancelling returns here, before anything is closed or changed.
    if (fenetre.exec() != QDialog::Accepted)
        return;
    // The ticked and unticked lines are both copied, since w_ReindexeFichiers sizes its progress
    // on the full list.
    QList<TLigneReindex> lignes;
    for (int i = 0; i < fenetre.NbLignes(); ++i)
        lignes.append({fenetre.Fichier(i), fenetre.Coche(i)});
    const TfSavReindexer::Type type = fenetre.TypeReindex();
    MsgAvertissement(fMain,
                     QStringLiteral("Pour réindexer les fichiers, le dossier va être fermé. Appuyez sur le "
                                    "bouton 'OK' pour fermer le dossier et commencer la réindexation."));
    if (fMain)
        fMain->FermeDossier(false);
    // An exception here passes to the caller, so the message that announces the end appears only
    // after a complete run.
    w_ReindexeFichiers(lignes, type);
    MsgInformation(fMain, QStringLiteral("Réindexation des fichiers du dossier terminée"));
}
