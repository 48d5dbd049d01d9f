/*
 * Backs up the open dossier into an archive by way of a hidden staging folder next to it. Pending
 * changes are written out and the control file is put in the dossier folder first, so that the
 * copy includes both. SQLite databases are copied through the backup API under one read
 * transaction, other files one by one; the staged record is then adjusted and the staging folder
 * zipped. The live record gets its new date and number last, once the archive has been made.
 */
#include "dossier/Sauvegarde.h"

#include "base/Errors.h"
#include "db/Database.h"
#include "dossier/Compression.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "services/OutilsDb.h"
#include "zip/FileOps.h"
#include "zip/Zipper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

namespace {

const QString kModule = QStringLiteral("Sauvegarde");
const QString kSection = QStringLiteral("Sauvegarde");

// The components of a path made absolute and clean, its existing part with links resolved.
QStringList Composants(const QString& chemin) {
    QString absolu = QDir::cleanPath(QDir(chemin).absolutePath());
    // Resolve the longest existing ancestor; keep the rest as typed.
    QString reste;
    QString existant = absolu;
    // Moves missing components from existant to reste: for "/data/A/new/x" with only "/data/A"
    // present, two turns leave "/data/A" and "/new/x".
    while (!existant.isEmpty() && !QFileInfo::exists(existant)) {
        const qsizetype barre = existant.lastIndexOf(QLatin1Char('/'));
        reste = existant.mid(barre) + reste;
        existant = barre <= 0 ? QStringLiteral("/") : existant.left(barre);
    }
    const QString canonique = QFileInfo(existant).canonicalFilePath();
    // An empty result means that the path could not be resolved; the path as typed is then used.
    if (!canonique.isEmpty())
        absolu = QDir::cleanPath(canonique + reste);
    return absolu.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Goes by content, not by extension. The length of 16 is given because the header ends with a zero
// byte, at which a plain C string would stop. A file shorter than that compares unequal and is
// treated as an ordinary file.
bool EstBaseSQLite(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) && fichier.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The last three are SQLite's side files. They belong to the live database, whose content the
// backup API already delivers, and would not match the staged copy.
bool EstExclu(const QString& nom) {
    return nom.endsWith(QStringLiteral(".lck"), Qt::CaseInsensitive) ||
           nom.endsWith(QStringLiteral("-journal"), Qt::CaseInsensitive) ||
           nom.endsWith(QStringLiteral("-wal"), Qt::CaseInsensitive) ||
           nom.endsWith(QStringLiteral("-shm"), Qt::CaseInsensitive);
}

// SQLite can leave the handle null when it has no memory for it, hence the fixed text in place of
// its message.
[[noreturn]] void EchecSQLite(sqlite3* base, const QString& quoi) {
    throw base::Exception(QStringLiteral("Impossible de copier les tables du dossier (%1) : %2")
                              .arg(quoi, QString::fromUtf8(base ? sqlite3_errmsg(base) : "mémoire")));
}

// A connection of our own, closed on every path.
class Connexion {
public:
    explicit Connexion(const QString& chemin) {
        if (sqlite3_open_v2(QFile::encodeName(chemin).constData(), &base_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            EchecSQLite(base_, chemin);
        // Waits up to 5 seconds for a lock held by another connection before giving up.
        sqlite3_busy_timeout(base_, 5000);
    }
    ~Connexion() { sqlite3_close_v2(base_); }
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    sqlite3* Base() const { return base_; }
    // Binds textes to ?1, ?2 and so on, runs the statement to its end and discards its rows; any
    // result other than completion throws.
    void Execute(const QString& sql, const QStringList& textes = {}) const {
        sqlite3_stmt* requete = nullptr;
        if (sqlite3_prepare_v2(base_, sql.toUtf8().constData(), -1, &requete, nullptr) != SQLITE_OK)
            EchecSQLite(base_, sql);
        const auto fin = qScopeGuard([requete] { sqlite3_finalize(requete); });
        for (int i = 0; i < textes.size(); ++i) {
            const QByteArray texte = textes.at(i).toUtf8();
            // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is
            // needed because texte is gone after this turn, before the statement runs.
            sqlite3_bind_text(requete, i + 1, texte.constData(), static_cast<int>(texte.size()),
                              SQLITE_TRANSIENT);
        }
        int resultat;
        while ((resultat = sqlite3_step(requete)) == SQLITE_ROW) {
        }
        if (resultat != SQLITE_DONE)
            EchecSQLite(base_, sql);
    }

private:
    sqlite3* base_ = nullptr;
};

// Copies every database file of the folder into the staging folder as one consistent state: one
// read transaction holds every file while SQLite's online backup copies them. Returns their names.
QStringList CopieBases(const QString& rep, const QString& staging) {
    QStringList bases;
    for (const QFileInfo& info : QDir(rep).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!EstExclu(info.fileName()) && EstBaseSQLite(info.absoluteFilePath()))
            bases << info.fileName();
    if (bases.isEmpty())
        return bases;
    // The first file is opened as main and the others attached as s1, s2 and so on, so schemas and
    // bases share their index: A.db, B.db, C.db give main, s1, s2.
    Connexion source(rep + QLatin1Char('/') + bases.first());
    QStringList schemas{QStringLiteral("main")};
    for (int i = 1; i < bases.size(); ++i) {
        schemas << QStringLiteral("s%1").arg(i);
        source.Execute(QStringLiteral("ATTACH DATABASE ?1 AS s%1").arg(i),
                       {rep + QLatin1Char('/') + bases.at(i)});
    }
    source.Execute(QStringLiteral("BEGIN"));
    // Nothing was written, so the rollback just ends the read. Declared after source, it runs
    // before the connection closes.
    const auto finLecture =
        qScopeGuard([&source] { sqlite3_exec(source.Base(), "ROLLBACK", nullptr, nullptr, nullptr); });
    // BEGIN alone takes no lock; SQLite locks each file at its first read. Reading every schema
    // now fixes the state of all files before the first copy, otherwise a write to a later file
    // could slip in while an earlier one is copied.
    for (const QString& schema : schemas)
        source.Execute(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema));
    for (int i = 0; i < bases.size(); ++i) {
        Connexion copie(staging + QLatin1Char('/') + bases.at(i));
        sqlite3_backup* sauvegarde =
            sqlite3_backup_init(copie.Base(), "main", source.Base(), schemas.at(i).toUtf8().constData());
        if (!sauvegarde)
            EchecSQLite(copie.Base(), bases.at(i));
        // -1 copies all pages in one step. The finish comes before the test so that the backup
        // handle is released on failure too.
        const int resultat = sqlite3_backup_step(sauvegarde, -1);
        sqlite3_backup_finish(sauvegarde);
        if (resultat != SQLITE_DONE)
            EchecSQLite(copie.Base(), bases.at(i));
    }
    return bases;
}

// Copies the other files of the folder (and of its sub-folders when asked).
void CopieFichiers(const QString& rep, const QString& staging, const QStringList& bases, bool sousRep) {
    QDirIterator it(
        rep, QDir::Files | QDir::Hidden | (sousRep ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Filters()),
        sousRep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QDir racine(rep);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relatif = racine.relativeFilePath(info.absoluteFilePath());
        // Tested before isDir(), which follows links and would turn a link to a folder into a real
        // one.
        if (info.isSymLink())
            continue;
        const QString cible = staging + QLatin1Char('/') + relatif;
        // The iterator gives a folder before its contents, so the parent exists by the time its
        // files are copied; empty folders are kept as well.
        if (info.isDir()) {
            if (!QDir().mkpath(cible))
                throw base::Exception(QStringLiteral("Impossible de créer le répertoire '%1'").arg(cible));
            continue;
        }
        // The databases of the top folder are already staged, and QFile::copy fails on an existing
        // target, which would stop the backup. A file of the same name in a sub-folder is still
        // copied.
        if (EstExclu(info.fileName()) ||
            (info.absolutePath() == racine.absolutePath() && bases.contains(relatif)))
            continue;
        if (!QFile::copy(info.absoluteFilePath(), cible))
            throw base::Exception(
                QStringLiteral("Impossible de copier le fichier '%1'").arg(info.absoluteFilePath()));
    }
}

// Clears the in-use flag, and the password unless kept, in the staged dossier record.
void PrepareFiche(const QString& staging, const QStringList& bases, bool garderMotPasse) {
    for (const QString& base : bases) {
        if (base.compare(QStringLiteral("Dossier.db"), Qt::CaseInsensitive) != 0)
            continue;
        // Works on the staged copy, so the live record keeps its flag and password. The connection
        // closes at the end of the turn, before the archive is packed.
        Connexion fiche(staging + QLatin1Char('/') + base);
        fiche.Execute(garderMotPasse ? QStringLiteral("UPDATE Dossier SET Util = 0")
                                     : QStringLiteral("UPDATE Dossier SET Util = 0, Motpasse = ''"));
    }
}

void EcritControle(const TdmDossier& dossier, const TOptionsSauvegarde& options) {
    const QString chemin = dossier.CheminDossier + QLatin1Char('/') + NomControleSauvegarde;
    QFile::remove(chemin); // written afresh, keys in their order
    ini::IniFile controle(chemin);
    const TableDossier& fiche = dossier.tDossier;
    controle.WriteString(kSection, QStringLiteral("CtrlSvg"), chemin);
    // The number this backup will have: with NbSvg at 7 it writes 8, the value the live record
    // receives after the archive is made.
    controle.WriteInteger(kSection, QStringLiteral("No"), fiche.NbSvg->AsInteger() + 1);
    controle.WriteString(kSection, QStringLiteral("Version"), VersionDossierCourante);
    controle.WriteString(kSection, QStringLiteral("Dossier"),
                         fiche.Nom->AsString() + QLatin1Char(' ') + fiche.Prenom->AsString());
    controle.WriteInteger(kSection, QStringLiteral("ID"), fiche.ID->AsInteger());
    controle.WriteString(kSection, QStringLiteral("RepSrce"), dossier.CheminDossier);
    controle.WriteString(kSection, QStringLiteral("RepDest"), options.Archive());
    // Date and time are written in the form that the restore tries first, dd/MM/yyyy hh:mm:ss once
    // joined by a space.
    controle.WriteString(kSection, QStringLiteral("Date"),
                         options.DateSvg.date().toString(QStringLiteral("dd/MM/yyyy")));
    controle.WriteString(kSection, QStringLiteral("Heure"),
                         options.DateSvg.time().toString(QStringLiteral("hh:mm:ss")));
    controle.WriteBool(kSection, QStringLiteral("Sousrep"), options.SousRep);
    controle.WriteInteger(kSection, QStringLiteral("Compression"), options.Compression);
    controle.WriteString(kSection, QStringLiteral("Libelle"), options.Libelle);
    controle.UpdateFile();
}

} // namespace

bool w_RepertoireDans(const QString& Rep, const QString& Racine) {
    const QStringList rep = Composants(Rep);
    const QStringList racine = Composants(Racine);
    if (rep.size() < racine.size())
        return false;
    // Whole components are compared, not a text prefix: "/Dossiers/Client2" is not inside
    // "/Dossiers/Client", but "/Dossiers/client/Svg" is. A folder counts as inside itself.
    for (qsizetype i = 0; i < racine.size(); ++i)
        if (rep.at(i).compare(racine.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString w_NomFicSauvegarde(const QString& Prenom, const QString& Nom, int No) {
    // The number is padded to at least four digits: "Ana", "A/B" and 7 give "Ana_A_B_0007" before
    // the extension, the slash being replaced below.
    QString nom = QStringLiteral("%1_%2_%3").arg(Prenom, Nom).arg(No, 4, 10, QLatin1Char('0'));
    static const QString interdits = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : nom)
        if (interdits.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    if (nom.startsWith(QLatin1Char('.')))
        nom[0] = QLatin1Char('_');
    return nom + ExtensionSauvegarde;
}

void w_SauvegardeDossierOuvert(const TOptionsSauvegarde& Options, const TSuiviSauvegarde& Suivi) {
    TdmDossier& dossier = DossierOuvert(kModule, QStringLiteral("w_SauvegardeDossierOuvert"));
    // The staging folder is made in RepDest; inside the dossier it would be part of the very files
    // being copied.
    if (w_RepertoireDans(Options.RepDest, dossier.CheminDossier))
        throw base::Exception(
            QStringLiteral("La sauvegarde ne peut pas être faite dans le répertoire du dossier."));
    EnregistreTampons(); // refused while a unit of work is open: the files would be mid-work
    // Must come before the copy: CopieBases opens the files through its own connection and sees
    // only what has been written to them.
    dossier.dbLedgora().Flush();

    EcritControle(dossier, Options);

    const QString archive = Options.Archive();
    const QString staging = Options.RepDest + QStringLiteral("/.") + Options.NomFic + QStringLiteral(".~svg");
    // A folder left by an interrupted run would bring old files into the archive and make
    // QFile::copy fail on names already there.
    if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively())
        throw base::Exception(
            QStringLiteral("Impossible de supprimer le répertoire temporaire '%1'").arg(staging));
    if (!QDir().mkpath(staging))
        throw base::Exception(QStringLiteral("Impossible de créer le répertoire '%1'").arg(staging));
    // Removes the staging folder on every way out, exceptions included.
    const auto menage = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });

    const QStringList bases = CopieBases(dossier.CheminDossier, staging);
    CopieFichiers(dossier.CheminDossier, staging, bases, Options.SousRep);
    PrepareFiche(staging, bases, Options.GarderMotPasse);

    zip::Zipper zipper(archive);
    zipper.SetLevel(Options.Compression);
    zipper.SetFolder(staging);
    zipper.SetMasks({QStringLiteral("*.*")});
    zipper.SetExclusions({QStringLiteral("*.lck")});
    zipper.SetRecursive(Options.SousRep);
    if (Suivi.Progression)
        zipper.SetProgress(Suivi.Progression);
    if (Suivi.Fichier)
        zipper.SetFileEvent([&Suivi](zip::Zipper::Step etape, const QString& nom) {
            if (etape == zip::Zipper::Step::Packing)
                Suivi.Fichier(nom);
        });
    zipper.Zip();

    // Reached only when Zip has not thrown, so a failed backup uses up no number and the next
    // attempt writes the same one.
    TableDossier& fiche = dossier.tDossier;
    fiche.First();
    fiche.Edit();
    fiche.DtSvg->SetAsDateTime(Options.DateSvg);
    fiche.NbSvg->SetAsInteger(fiche.NbSvg->AsInteger() + 1);
    fiche.Post();
}
