/*
 * Packs the files of a dossier folder into one archive, unpacks them again in a way that can be
 * undone, and holds the folder's lock. Packing is handed to a zip::Zipper, which also deletes what
 * it packed. Unpacking has two stages: the TDecompression constructor extracts into a work folder
 * and has Deplacement swap the files in, then Valide() deletes the archive or Annule() takes the
 * moves back. Both stages share the Donnees behind the object, whose fini flag says that the
 * outcome is settled.
 */
#include "Compression.h"

#include "base/Errors.h"
#include "db/Database.h"
#include "db/Session.h"
#include "services/Globals.h"
#include "services/Outils.h"
#include "services/OutilsDb.h"
#include "services/WaitDlg.h"
#include "zip/FileOps.h"
#include "zip/Unzipper.h"
#include "zip/Zipper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Never packed, whatever the exclusion list says: the dossier record is read before the archive is
// unpacked. The zipper itself leaves out its archive and the archive's temporary file.
const QStringList kToujoursExclus = {QStringLiteral("Dossier.db"), QStringLiteral("Dossier.db-journal"),
                                     NomVerrouDossier};

// Held in a function-local static, so the hook is built on first use and one instance serves
// packing, extraction and moving.
std::function<void(const QString&)>& crochet() {
    static std::function<void(const QString&)> fonction;
    return fonction;
}

// An exception from the hook passes through to the caller and acts there as a failure on the file
// in hand. With no hook set the call does nothing.
void Crochet(const QString& fichier) {
    if (crochet())
        crochet()(fichier);
}

// Hour-glass for the whole call, and the wait window when this call opened it, released on every path.
class Attente {
public:
    // When a wait window is already open, fenetre_ stays false even if one was asked for: the
    // outer window keeps its message, and the destructor does not close it.
    Attente(bool fenetre, const QString& message) : fenetre_(fenetre && !WaitDlgOuverte()) {
        Sablier(true);
        if (fenetre_)
            OuvreWaitDlg(NomApplication(), message, 100);
    }
    ~Attente() {
        if (fenetre_)
            FermeWaitDlg();
        Sablier(false);
    }
    // A copy would release the hour-glass and the window a second time.
    Attente(const Attente&) = delete;
    Attente& operator=(const Attente&) = delete;
    bool Fenetre() const { return fenetre_; }

private:
    bool fenetre_;
};

// The zipper reads the files from disk, so changes still held in memory must be written out before
// it starts.
void EnregistreBasesDuDossier(const QString& rep) {
    EnregistreTampons();
    // The folder's own database too, should it be open under no alias.
    if (db::Database* base = db::Session::instance().FindDatabase(rep))
        base->Flush();
}

// One file moved from the extraction folder into the dossier folder.
struct MiseEnPlace {
    QString nom;
    bool ecarte = false; // a file of that name was set aside
    bool place = false;
};

// Moves the extracted files into the folder, setting aside those they replace; on failure takes
// every move back and throws.
class Deplacement {
public:
    Deplacement(const QString& rep, const QString& extraits, const QString& ecartes)
        : rep_(rep), extraits_(extraits), ecartes_(ecartes) {}

    void Deplace(const QStringList& noms) {
        for (const QString& nom : noms) {
            const QString cible = rep_ + QLatin1Char('/') + nom;
            // Recorded before any move, with both flags false: whichever step below throws,
            // Annule() can tell from the flags which moves were completed for this name.
            faits_.append(MiseEnPlace{nom});
            const QFileInfo existant(cible);
            // exists() follows a link and answers false when the target is missing; isSymLink()
            // catches that case, so the link is set aside like a file.
            if (existant.exists() || existant.isSymLink()) {
                // With "a.db" on both sides, the old file goes to o/a.db and ecarte is set, then
                // e/a.db takes its place and place is set. Annule() deletes the new a.db and
                // brings o/a.db back.
                zip::ReplaceFile(cible, ecartes_ + QLatin1Char('/') + nom);
                faits_.last().ecarte = true;
            }
            zip::ReplaceFile(extraits_ + QLatin1Char('/') + nom, cible);
            faits_.last().place = true;
            // Called after place is set, so a hook that throws here has this file taken back too.
            Crochet(nom);
        }
        zip::SyncFolder(rep_);
    }

    // Puts the folder back as it was; throws when that fails (the archive is still there).
    void Annule() {
        QStringList echecs;
        // The last move is undone first.
        for (qsizetype i = faits_.size() - 1; i >= 0; --i) {
            const MiseEnPlace& fait = faits_.at(i);
            const QString cible = rep_ + QLatin1Char('/') + fait.nom;
            // When the new file cannot be deleted, the old one is not moved over it. The name is
            // noted and the loop goes on, so one stuck file does not keep the others from being
            // put back.
            if (fait.place && !QFile::remove(cible)) {
                echecs.append(cible);
                continue;
            }
            if (fait.ecarte) {
                try {
                    zip::ReplaceFile(ecartes_ + QLatin1Char('/') + fait.nom, cible);
                } catch (const base::Exception&) {
                    echecs.append(cible);
                }
            }
        }
        faits_.clear();
        if (!echecs.isEmpty())
            throw base::Exception(
                QStringLiteral("Impossible de remettre le dossier '%1' dans son état compressé ; "
                               "l'archive est conservée. Fichiers en cause : %2")
                    .arg(rep_, echecs.join(QStringLiteral(", "))));
    }

private:
    QString rep_, extraits_, ecartes_;
    QList<MiseEnPlace> faits_;
};

} // namespace

QStringList w_ExclusionsCompression() {
    QStringList liste = kToujoursExclus;
    QFile fichier(RepApplication() + QStringLiteral("/Ledgora.xcp"));
    if (!fichier.exists())
        return liste;
    // A missing list means the fixed names alone, but a list that exists and cannot be read is an
    // error: it stops a compression before files the list may name are packed.
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text))
        throw base::Exception(QStringLiteral("Impossible de lire la liste d'exclusion '%1' : %2")
                                  .arg(fichier.fileName(), fichier.errorString()));
    while (!fichier.atEnd()) {
        // trimmed() drops the line end and the outer spaces: "  *.txt " gives the mask "*.txt",
        // and a line of spaces counts as blank.
        const QString ligne = QString::fromUtf8(fichier.readLine()).trimmed();
        if (!ligne.isEmpty())
            liste.append(ligne);
    }
    return liste;
}

void w_CompresseDossier(const QString& Rep, const QString& NomZip, short Niveau, bool Silencieux) {
    Attente attente(!Silencieux, QStringLiteral("Veuillez patienter pendant la fermeture du dossier..."));
    const QString rep = SansAntislashFinal(Rep);
    EnregistreBasesDuDossier(rep);

    const QString archive = rep + QLatin1Char('/') + NomZip;
    // Noted before Zip() runs, since afterwards an archive on disk could be the old one or the new
    // one.
    const bool archiveExistait = QFileInfo::exists(archive);
    zip::Zipper zipper(archive);
    zipper.SetLevel(Niveau);
    zipper.SetFolder(rep);
    zipper.SetMasks({QStringLiteral("*.*")});
    zipper.SetExclusions(w_ExclusionsCompression());
    zipper.SetDeletePacked(true);
    if (attente.Fenetre())
        zipper.SetProgress(PositionWaitDlg);
    zipper.SetFileEvent([](zip::Zipper::Step, const QString& nom) { Crochet(nom); });
    // EFilesLeftInArchive needs its own handler: deleting the archive in that case would lose
    // files that exist nowhere else in the folder.
    try {
        zipper.Zip();
    } catch (const zip::EFilesLeftInArchive&) {
        throw; // the archive holds files that are no longer loose: it stays
    } catch (...) {
        // Every file is loose again: an archive this call made goes.
        if (!archiveExistait)
            QFile::remove(archive);
        throw;
    }
}

// Members are built in the order they are declared, so travail must stay before deplacement, whose
// folders "e" (extracted) and "o" (set aside) are named from its path. QTemporaryDir replaces
// XXXXXX with six characters, a form w_SupprimeTemporairesDossier() recognises, and deletes the
// folder when it is destroyed.
struct TDecompression::Donnees {
    QString rep;
    QString archive;
    QTemporaryDir travail;
    Deplacement deplacement;
    bool fini = false;

    explicit Donnees(const QString& r)
        : rep(r), archive(r + QLatin1Char('/') + NomArchiveDossier),
          travail(r + QLatin1Char('/') + NomArchiveDossier + QStringLiteral(".XXXXXX")),
          deplacement(r, travail.path() + QStringLiteral("/e"), travail.path() + QStringLiteral("/o")) {}

    // The destructor of QTemporaryDir would delete the folder too, but could not pass a failure on
    // to the caller.
    void SupprimeTravail() {
        if (!travail.remove())
            throw base::Exception(
                QStringLiteral("Impossible de supprimer le répertoire temporaire '%1'").arg(travail.path()));
    }
};

// The names are checked before anything is extracted, and the moves come last. If the body throws,
// the destructor does not run, but d is already built and is destroyed, which deletes the work
// folder.
TDecompression::TDecompression(const QString& Rep) : d(std::make_unique<Donnees>(SansAntislashFinal(Rep))) {
    Attente attente(false, QString());
    zip::Unzipper unzipper(d->archive);

    QStringList noms;
    for (const zip::Entry& entree : unzipper.Entries()) {
        // The archive's own name is reserved as well: such an entry would replace the archive when
        // moved into place, and Valide() would then delete it.
        for (const QString& reserve : kToujoursExclus + QStringList{NomArchiveDossier})
            if (entree.name.compare(reserve, Qt::CaseInsensitive) == 0)
                throw base::Exception(
                    QStringLiteral("L'archive '%1' contient le fichier '%2', qui ne peut pas être remplacé")
                        .arg(d->archive, entree.name));
        // "Clients.db" and "CLIENTS.DB" are one file where the file system ignores case. Names
        // that are exactly equal pass here and are reduced to one below.
        for (const QString& nom : noms)
            if (nom != entree.name && nom.compare(entree.name, Qt::CaseInsensitive) == 0)
                throw base::Exception(
                    QStringLiteral("L'archive '%1' contient les fichiers '%2' et '%3', dont "
                                   "les noms ne diffèrent que par les majuscules")
                        .arg(d->archive, nom, entree.name));
        noms.append(entree.name);
    }
    // With a name listed twice, Deplace() would set aside the file it had just placed and then
    // find nothing left to move.
    noms.removeDuplicates();

    const QString extraits = d->travail.path() + QStringLiteral("/e");
    const QString ecartes = d->travail.path() + QStringLiteral("/o");
    if (!d->travail.isValid() || !QDir().mkdir(extraits) || !QDir().mkdir(ecartes))
        throw base::Exception(
            QStringLiteral("Impossible de créer un répertoire temporaire dans '%1'").arg(d->rep));
    unzipper.SetFileEvent(Crochet);
    unzipper.Extract(extraits); // bare names only: an entry with a path is refused before anything is written

    try {
        d->deplacement.Deplace(noms);
    } catch (...) {
        // If this throws as well, its message naming the files passes on in place of the first
        // error.
        d->deplacement.Annule();
        throw;
    }
}

// Defined here because unique_ptr needs the complete Donnees to delete it.
TDecompression::~TDecompression() = default;

// Deleting the archive is the turning point: until then the old state can be rebuilt, afterwards
// the files set aside are no longer needed. A call after either outcome does nothing.
void TDecompression::Valide() {
    if (d->fini)
        return;
    if (!QFile::remove(d->archive)) {
        const base::Exception erreur(
            QStringLiteral("Impossible de supprimer l'archive '%1'").arg(d->archive));
        // Should this throw, its error passes on in place of erreur.
        Annule();
        throw erreur;
    }
    // Set before the last two steps: if one of them throws, a later Annule() must not remove the
    // unpacked files, the archive being gone.
    d->fini = true;
    zip::SyncFolder(d->rep);
    d->SupprimeTravail();
}

void TDecompression::Annule() {
    if (d->fini)
        return;
    d->deplacement.Annule();
    d->fini = true;
    zip::SyncFolder(d->rep);
    d->SupprimeTravail();
}

// The temporary object lives until the end of the statement, so it is destroyed even when Valide()
// throws.
void w_DecompresseDossier(const QString& Rep) {
    TDecompression(Rep).Valide();
}

void w_SupprimeTemporairesDossier(const QString& Rep) {
    const QString rep = SansAntislashFinal(Rep);
    // Escaped so that the dot in the name matches only a dot in the patterns.
    const QString archive = QRegularExpression::escape(NomArchiveDossier);
    // The zipper writes "<archive>.tmp", which the library rewrites through "<archive>.tmp.XXXXXX";
    // the unzipper writes ".ledgora-XXXXXX"; an uncompression works in "<archive>.XXXXXX".
    static const QRegularExpression fichiers(
        QStringLiteral("^(%1\\.tmp|%1\\.tmp\\.[A-Za-z0-9]{6}|\\.ledgora-[A-Za-z0-9]{6})$").arg(archive));
    // Applied to folders only: "Dossier.dcp.a1B2c3" matches, "Dossier.dcp.tmp" does not, having
    // three characters where six are required.
    static const QRegularExpression repertoires(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(archive));
    // Failures are collected, so one file that resists does not stop the deletion of the rest.
    QStringList echecs;
    for (const QFileInfo& info :
         QDir(rep).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString nom = info.fileName();
        // A link to a folder goes to the file branch, so removeRecursively() is not run on its
        // target.
        if (info.isDir() && !info.isSymLink()) {
            if (repertoires.match(nom).hasMatch() && !QDir(info.absoluteFilePath()).removeRecursively())
                echecs << nom;
        } else if (fichiers.match(nom).hasMatch() && !QFile::remove(info.absoluteFilePath())) {
            echecs << nom;
        }
    }
    if (!echecs.isEmpty())
        throw base::Exception(
            QStringLiteral("Impossible de supprimer les fichiers temporaires du dossier '%1' : %2")
                .arg(rep, echecs.join(QStringLiteral(", "))));
}

struct TVerrouDossier::Donnees {
    explicit Donnees(const QString& rep) : verrou(rep + QLatin1Char('/') + NomVerrouDossier) {}
    zip::FileLock verrou;
};

TVerrouDossier::TVerrouDossier(const QString& Rep) : d(std::make_unique<Donnees>(SansAntislashFinal(Rep))) {}

TVerrouDossier::~TVerrouDossier() = default;

// The order of the attempts gives three outcomes. The first program gets the lock alone: true.
// Once it has called Partage(), a second one fails the first attempt, gets the shared lock and
// returns false. While the first still holds it alone, both attempts fail and the second program
// gets the exception.
bool TVerrouDossier::Prend() {
    if (d->verrou.Try(zip::FileLock::Mode::Exclusive))
        return true;
    if (d->verrou.Try(zip::FileLock::Mode::Shared))
        return false;
    throw base::Exception(
        QStringLiteral("Le dossier est en cours d'ouverture, de fermeture ou de maintenance "
                       "dans un autre programme. Veuillez réessayer dans un instant."));
}

// Unlike in Prend(), a refusal is an ordinary result here, and the caller decides what to do.
bool TVerrouDossier::Seul() {
    return d->verrou.Try(zip::FileLock::Mode::Exclusive);
}

void TVerrouDossier::Partage() {
    d->verrou.Try(zip::FileLock::Mode::Shared);
}

// The function stays set until the next call replaces it.
void DefinitCrochetCompression(std::function<void(const QString&)> fonction) {
    crochet() = std::move(fonction);
}
