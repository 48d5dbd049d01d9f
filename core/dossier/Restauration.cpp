/*
 * Brings a backup archive back as a dossier folder in two stages. Construction unpacks the archive
 * under a free name inside the root and reads its control file, so the caller can look at both
 * before choosing a name. Installe then swaps folders by renaming within that root and corrects
 * the dossier record, undoing its renames in reverse order when a step fails. One flag, set once
 * the new folder is in place, tells the destructor whether the unpacked folder is still its own to
 * delete.
 */
#include "dossier/Restauration.h"

#include "base/Errors.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/Compression.h"
#include "dossier/Sauvegarde.h"
#include "ini/IniFile.h"
#include "zip/FileOps.h"
#include "zip/Unzipper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kSection = QStringLiteral("Sauvegarde");
const QString kExtensionDossier = QStringLiteral(".vqw");

// Holds the table password and the folder's database for one piece of work on a closed dossier;
// gives back only what it took.
class AccesFiche {
public:
    // Both flags are taken in the initialisers, before the body adds the password; taken later,
    // they could not tell what was there beforehand, and the destructor would give back the wrong
    // things.
    explicit AccesFiche(const QString& rep)
        : rep_(rep), ajoute_(!session().HasPassword(MotPasseTables1())),
          ouverte_(session().FindDatabase(rep) != nullptr) {
        session().AddPassword(MotPasseTables1());
    }
    ~AccesFiche() {
        if (!ouverte_)
            session().CloseDatabase(rep_);
        if (ajoute_)
            session().RemovePassword(MotPasseTables1());
    }
    AccesFiche(const AccesFiche&) = delete;
    AccesFiche& operator=(const AccesFiche&) = delete;

    // Leaves the table on its first record, the one that the callers read or edit.
    void Ouvre(db::Table& table) const {
        table.SetDatabaseName(rep_);
        table.SetTableName(QStringLiteral("Dossier"));
        table.Open();
        table.First();
    }

private:
    static db::Session& session() { return db::Session::instance(); }
    QString rep_;
    bool ajoute_;
    bool ouverte_;
};

// Tries the formats in order and returns an invalid value when none fits, as for a date without
// its time.
QDateTime LitDateHeure(const QString& texte) {
    static const QStringList formats = {
        QStringLiteral("dd/MM/yyyy hh:mm:ss"), QStringLiteral("d/M/yyyy h:mm:ss"),
        QStringLiteral("dd/MM/yyyy hh:mm"), QStringLiteral("dd/MM/yy hh:mm:ss"),
        QStringLiteral("dd/MM/yy hh:mm")};
    for (const QString& format : formats) {
        QDateTime moment = QDateTime::fromString(texte.simplified(), format);
        if (moment.isValid()) {
            // Qt reads a two-digit year as 19yy, so 04 comes out as 1904 and becomes 2004, while
            // 97 stays 1997. The space after "/yy" keeps the four-digit formats out of this
            // correction.
            if (format.contains(QStringLiteral("/yy ")) && moment.date().year() < 1950)
                moment = moment.addYears(100);
            return moment;
        }
    }
    return {};
}

// A name beside the others of the folder that nothing uses yet: base + suffix, then base + "~1" +
// suffix and so on.
QString NomLibre(const QString& dossier, const QString& base, const QString& suffixe) {
    QString chemin = dossier + QLatin1Char('/') + base + suffixe;
    // exists() follows links and is false for a link whose target is gone; the second test counts
    // that name as taken too.
    for (int n = 1; QFileInfo::exists(chemin) || QFileInfo(chemin).isSymLink(); ++n)
        chemin = dossier + QLatin1Char('/') + base + QStringLiteral("~%1").arg(n) + suffixe;
    return chemin;
}

// Turns a failed rename into an exception, on which the rollback in Installe depends.
void Renomme(const QString& de, const QString& vers) {
    if (!QDir().rename(de, vers))
        throw base::Exception(
            QStringLiteral("Impossible de déplacer le répertoire '%1' dans le répertoire '%2'")
                .arg(de, vers));
}

} // namespace

TControleSauvegarde TControleSauvegarde::Lit(const QString& Fichier, const QString& RepDossiers,
                                             const QDateTime& Maintenant) {
    const ini::IniFile controle(Fichier);
    TControleSauvegarde lu;
    lu.IdSvg = controle.ReadInteger(kSection, QStringLiteral("ID"), 0);
    lu.Dossier = controle.ReadString(kSection, QStringLiteral("Dossier"), QStringLiteral("?"));
    lu.Libelle = controle.ReadString(kSection, QStringLiteral("Libelle"), QStringLiteral("?"));
    lu.DateHeure = controle.ReadString(kSection, QStringLiteral("Date"), QString()) + QLatin1Char(' ') +
                   controle.ReadString(kSection, QStringLiteral("Heure"), QString());
    lu.DateSvg = LitDateHeure(lu.DateHeure);
    if (!lu.DateSvg.isValid())
        lu.DateSvg = Maintenant;
    lu.NoSvg = controle.ReadInteger(kSection, QStringLiteral("No"), 0);
    // A source of "C:\Compta\Client.vqw\" becomes "C:/Compta/Client.vqw" and yields "Client.vqw".
    // The trailing slashes must go first, or the last component would be empty. Without the key,
    // the name is that of the root folder itself.
    QString source = controle.ReadString(kSection, QStringLiteral("RepSrce"), RepDossiers);
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (source.endsWith(QLatin1Char('/')))
        source.chop(1);
    lu.NomRepertoire = source.section(QLatin1Char('/'), -1);
    return lu;
}

std::optional<TFicheRestauree> w_LitFicheDossier(const QString& Rep) {
    if (!QFileInfo::exists(Rep + QStringLiteral("/Dossier.db")))
        return std::nullopt;
    // Declared before the table so that it is destroyed after it: the database is closed once the
    // table is gone, also when a read throws.
    AccesFiche acces(Rep);
    db::Table table;
    acces.Ouvre(table);
    TFicheRestauree fiche;
    fiche.ID = table.FieldByName(QStringLiteral("ID")).AsInteger();
    fiche.NbSvg = table.FieldByName(QStringLiteral("NbSvg")).AsInteger();
    fiche.Nom = table.FieldByName(QStringLiteral("Nom")).AsString();
    fiche.Prenom = table.FieldByName(QStringLiteral("Prenom")).AsString();
    table.Close();
    return fiche;
}

QString w_VerifieNomRestauration(const QString& Nom) {
    if (Nom.isEmpty())
        return QStringLiteral("Vous devez indiquer le répertoire de destination de la sauvegarde");
    static const QString interdits = QStringLiteral("\\/:*?\"<>");
    // Refusing the separators keeps the name a single component, so the target stays directly
    // under the root.
    for (const QChar c : Nom)
        if (interdits.contains(c))
            return QStringLiteral(
                "Un nom de dossier de compte ne peut pas contenir l'un des caractères \\ / : * ? \" < >");
    if (!Nom.contains(kExtensionDossier, Qt::CaseInsensitive))
        return QStringLiteral("Le répertoire du dossier doit obligatoirement porter l'extension '%1'")
            .arg(kExtensionDossier);
    if (Nom == QStringLiteral(".") || Nom == QStringLiteral(".."))
        return QStringLiteral("Le nom de répertoire '%1' n'est pas valide").arg(Nom);
    return {};
}

// The object owns repTemp until installe is true; Installe sets it only after the move and the
// record update have both succeeded.
struct TRestauration::Donnees {
    QString racine;
    QString repTemp;
    TControleSauvegarde controle;
    bool installe = false;
};

TRestauration::TRestauration(const QString& FichierSvg, const QString& RepDossiers,
                             const QDateTime& Maintenant)
    : d(std::make_unique<Donnees>()) {
    d->racine = QDir::cleanPath(RepDossiers);
    zip::Unzipper unzipper(FichierSvg);
    unzipper.SetRelativePaths(true);
    d->repTemp = NomLibre(d->racine, QFileInfo(FichierSvg).completeBaseName(), QStringLiteral(".~vqw"));
    // A constructor that throws gets no destructor call, so the unpacked folder is removed here.
    // The name was free just before, so the removal does not touch a folder that was there
    // earlier.
    try {
        // Every entry is checked before the folder is made.
        unzipper.Extract(d->repTemp);
        QDirIterator it(d->repTemp, {QStringLiteral("*.lck")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (!QFile::remove(it.next()))
                throw base::Exception(
                    QStringLiteral("Impossible de supprimer le fichier '%1'").arg(it.filePath()));
        d->controle = TControleSauvegarde::Lit(d->repTemp + QLatin1Char('/') + NomControleSauvegarde,
                                               d->racine, Maintenant);
    } catch (...) {
        QDir(d->repTemp).removeRecursively();
        throw;
    }
}

TRestauration::~TRestauration() {
    if (!d->installe)
        QDir(d->repTemp).removeRecursively();
}

const QString& TRestauration::RepTemp() const {
    return d->repTemp;
}

const TControleSauvegarde& TRestauration::Controle() const {
    return d->controle;
}

QString TRestauration::Installe(const QString& Nom) {
    const QString faute = w_VerifieNomRestauration(Nom);
    if (!faute.isEmpty())
        throw base::Exception(faute);
    const QString cible = d->racine + QLatin1Char('/') + Nom;
    // A link to a folder counts as something other than a folder and is refused below, so the swap
    // does not rename a link aside.
    const bool existe = QFileInfo(cible).isDir() && !QFileInfo(cible).isSymLink();
    if (QFileInfo(cible).exists() && !existe)
        throw base::Exception(QStringLiteral("'%1' n'est pas un répertoire").arg(cible));

    QString ecarte;
    if (existe) {
        {
            // The lock object ends with this block, before the folder it was made on is renamed.
            TVerrouDossier verrou(cible);
            if (!verrou.Seul())
                throw base::Exception(QStringLiteral("Le dossier du répertoire '%1' est ouvert. Fermez-le "
                                                     "avant de le remplacer par la sauvegarde.")
                                          .arg(cible));
        }
        db::Session::instance().CloseDatabase(cible);
        // Replacing "Client.vqw" sets it aside as ".Client.vqw.~old", or ".Client.vqw~1.~old" when
        // that is taken. The name stays empty when nothing is replaced, which tells the later
        // steps that there is no old folder.
        ecarte = NomLibre(d->racine, QLatin1Char('.') + Nom, QStringLiteral(".~old"));
        Renomme(cible, ecarte);
    }
    // The two handlers undo in reverse order: the inner one moves the new folder back and so frees
    // the target name, then the outer one returns the old folder to it. If the first rename fails,
    // only the outer one has work to do.
    try {
        Renomme(d->repTemp, cible);
        try {
            AccesFiche acces(cible);
            db::Table fiche;
            acces.Ouvre(fiche);
            fiche.Edit();
            // The packed record was copied before the backup counted itself, so it is one behind:
            // with a "No" of 8 in the control file it still says 7, and is set to 8 here.
            fiche.FieldByName(QStringLiteral("DtSvg")).SetAsDateTime(d->controle.DateSvg);
            fiche.FieldByName(QStringLiteral("NbSvg")).SetAsInteger(d->controle.NoSvg);
            fiche.Post();
            fiche.Close();
        } catch (...) {
            db::Session::instance().CloseDatabase(cible);
            // Back under its temporary name, the folder can serve another Installe call or be
            // deleted by the destructor.
            Renomme(cible, d->repTemp);
            throw;
        }
    } catch (...) {
        if (!ecarte.isEmpty())
            Renomme(ecarte, cible);
        throw;
    }
    // Set before the old folder is deleted: if that deletion fails, the exception only reports the
    // leftover, and the restored dossier stays in place.
    d->installe = true;
    zip::SyncFolder(d->racine);
    if (!ecarte.isEmpty() && !QDir(ecarte).removeRecursively())
        throw base::Exception(
            QStringLiteral("Le dossier a été restauré, mais l'ancien répertoire '%1' n'a pas pu "
                           "être supprimé.")
                .arg(ecarte));
    return cible;
}
