/*
 * Lists the "*.vqw" folders under a root and their "*.db" files, decides whether a folder may be
 * treated, takes its lock, and rebuilds one file at a time through db::RebuildFile. The check and
 * the lock report a refusal by throwing through RefuseDossier, which puts the reason after a
 * common opening. TraiteFichier neither checks nor locks, so that order is left to the caller.
 */
#include "Traitements.h"

#include "base/Errors.h"
#include "db/Database.h"
#include "db/FileRebuild.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dossier/Compression.h"

#include <QDir>
#include <QFileInfo>

namespace {

[[noreturn]] void RefuseDossier(const QString& raison) {
    throw base::Exception(QStringLiteral("Le traitement du dossier est impossible : %1").arg(raison));
}

// Whether the dossier record says the main program has the dossier open.
bool DrapeauUtilisation(db::Database& base) {
    // A folder without this table counts as not in use.
    if (!base.TableExists(QStringLiteral("Dossier")))
        return false;
    db::Query requete;
    requete.SetDatabaseName(base.Folder());
    // One matching row is enough; a Util of 0 or null does not match.
    requete.SetSQL({QStringLiteral("select Util from Dossier where Util = 1 limit 1")});
    requete.Open();
    const bool enUtilisation = !requete.IsEmpty();
    requete.Close();
    return enUtilisation;
}

// Reads a row of one table of each file, so that a file the session's passwords do not open is
// refused now rather than after the others were treated.
void VerifieMotsDePasse(db::Database& base) {
    QStringList fichiersVus;
    for (const QString& table : base.TableNames()) {
        const QString fichier = base.TableFile(table);
        // Several tables can share a file, and one read per file is enough: with A and B in x.db
        // and C in y.db, only A and C are queried.
        if (fichiersVus.contains(fichier))
            continue;
        fichiersVus << fichier;
        db::Query requete;
        requete.SetDatabaseName(base.Folder());
        QString nom = table;
        // Doubling the quotes keeps the name a single quoted identifier: a"b is sent as "a""b".
        nom.replace(u'"', QStringLiteral("\"\""));
        requete.SetSQL({QStringLiteral("select 1 from \"%1\" limit 1").arg(nom)});
        requete.Open();
        requete.Close();
    }
}

} // namespace

QStringList DossiersDe(const QString& racine) {
    // QDir takes an empty path as the current directory, whose folders would otherwise be listed.
    if (racine.isEmpty())
        return {};
    return QDir(racine).entryList({QStringLiteral("*.vqw")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name | QDir::IgnoreCase);
}

QStringList FichiersDe(const QString& dossier) {
    QDir repertoire(dossier);
    repertoire.setNameFilters({QStringLiteral("*.db")});
    repertoire.setFilter(QDir::Files | QDir::Hidden);
    repertoire.setSorting(QDir::Name);
    QStringList chemins;
    for (const QString& nom : repertoire.entryList())
        chemins << repertoire.filePath(nom);
    return chemins;
}

void VerifieDossierLibre(const QString& dossier) {
    for (const QString& fichier : FichiersDe(dossier))
        if (db::FileInUse(fichier))
            RefuseDossier(QStringLiteral("le fichier %1 est utilisé par un autre programme.")
                              .arg(QFileInfo(fichier).fileName()));
    db::Session& session = db::Session::instance();
    bool enUtilisation = false;
    try {
        db::Database& base = session.DatabaseFor(dossier);
        // The flag is only noted here and acted on after the close, so when a file also fails to
        // open, that error is the one thrown.
        enUtilisation = DrapeauUtilisation(base);
        VerifieMotsDePasse(base);
    } catch (...) {
        session.CloseDatabase(dossier);
        throw;
    }
    // The files are replaced by the treatment: no connection of ours may stay on them.
    session.CloseDatabase(dossier);
    if (enUtilisation)
        RefuseDossier(QStringLiteral("il est ouvert dans Ledgora. Fermez-le avant de lancer le traitement."));
}

std::unique_ptr<TVerrouDossier> VerrouilleDossier(const QString& dossier) {
    auto verrou = std::make_unique<TVerrouDossier>(dossier);
    // The caller owns the lock returned; on a refusal the unique_ptr destroys it as the exception
    // leaves.
    if (!verrou->Prend())
        RefuseDossier(QStringLiteral("il est ouvert dans un autre programme. Fermez-le avant de lancer le "
                                     "traitement."));
    return verrou;
}

void TraiteFichier(const QString& fichier, TTraitement traitement) {
    switch (traitement) {
    case TTraitement::Reconstruction:
        db::RebuildFile(fichier, db::RebuildKind::Compact);
        break;
    case TTraitement::Reindexation:
        db::RebuildFile(fichier, db::RebuildKind::Reindex);
        break;
    case TTraitement::TaillePage:
        // This is the one treatment that passes a page size, kTaillePage, 4096.
        db::RebuildFile(fichier, db::RebuildKind::PageSize, kTaillePage);
        break;
    }
}
