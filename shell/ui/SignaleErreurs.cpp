/*
 * Turns exceptions into French messages for the user. SignaleErreurs runs a piece of work and, for
 * an engine error, first logs the technical text and then shows a message chosen by error code.
 * Opening errors have their own text, which inspects the folder's database files to tell a missing
 * one from a damaged one. The text for an open dossier takes its folder from the shared dmDossier,
 * whereas the opening text receives it as a parameter.
 */
#include "SignaleErreurs.h"

#include "base/Errors.h"
#include "db/Errors.h"
#include "dossier/DmDossier.h"
#include "services/MsgDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <exception>

namespace {

const QString kErreurInattendue = QStringLiteral(
    "Une erreur inattendue est survenue. Contacter le support technique si le problème persiste.");
const QString kConseilRestauration =
    QStringLiteral("Restaurez la sauvegarde la plus récente de ce dossier (menu Dossier, « Restaurer un "
                   "dossier... »).");

QString Natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// The first of the dossier's two database files that is missing or is not a database (name filters
// match without regard to case, as the engine finds the files); empty when both look sound.
QString FichierEnDefaut(const QString& dossier) {
    const QDir rep(dossier);
    // The order matters when both files are bad: Dossier.db is named and Tables.db is not looked
    // at.
    for (const QString& nom : {QStringLiteral("Dossier.db"), QStringLiteral("Tables.db")}) {
        const QStringList trouves = rep.entryList({nom}, QDir::Files | QDir::Hidden);
        if (trouves.isEmpty())
            return rep.filePath(nom);
        // Opens the name found on disk, such as DOSSIER.DB, since the expected spelling may not
        // exist on a case-sensitive file system.
        QFile fichier(rep.filePath(trouves.first()));
        // The header is 15 characters plus a terminating zero, hence the explicit 16, which keeps
        // that zero in the comparison. A file that is shorter or cannot be opened counts as faulty
        // too.
        if (!fichier.open(QIODevice::ReadOnly) || fichier.read(16) != QByteArray("SQLite format 3", 16))
            return fichier.fileName();
    }
    return {};
}

} // namespace

void NoteErreurMoteur(const db::EDBEngineError& erreur) {
    // The message goes in last, so a % sequence inside it is not taken for a placeholder.
    qWarning().noquote() << QStringLiteral("Erreur du moteur de données (%1) : %2")
                                .arg(int(erreur.ErrorCode()))
                                .arg(erreur.message());
}

QString TexteErreurMoteur(const db::EDBEngineError& erreur) {
    const QString dossier = dmDossier ? Natif(dmDossier->CheminDossier) : QString();
    switch (erreur.ErrorCode()) {
    // The layer's own French texts, already meant for the user, without the statement it may add.
    case db::ErrorCode::KeyViolation:
    case db::ErrorCode::RequiredFieldMissing:
    case db::ErrorCode::InvalidPassword:
        return erreur.message().section(QLatin1Char('\n'), 0, 0);
    case db::ErrorCode::RecordLocked:
        return QStringLiteral(
                   "Les fichiers du dossier « %1 » sont utilisés par un autre programme. Fermez ce "
                   "programme puis recommencez.")
            .arg(dossier);
    case db::ErrorCode::FileError:
    case db::ErrorCode::SqlError:
    case db::ErrorCode::TableNotFound:
        // With no dossier path the text below would name an empty folder, so the general one is
        // used.
        if (dossier.isEmpty())
            return kErreurInattendue;
        return QStringLiteral(
                   "Les fichiers du dossier « %1 » n'ont pas pu être lus ou écrits : ils sont peut-être "
                   "endommagés.\r\nLe dossier peut être vérifié par la commande « Réparer les "
                   "fichiers... » du menu Dossier, « Réparer le dossier ».")
            .arg(dossier);
    default:
        return kErreurInattendue;
    }
}

QString TexteErreurOuverture(const db::EDBEngineError& erreur, const QString& dossier) {
    switch (erreur.ErrorCode()) {
    case db::ErrorCode::InvalidPassword:
        return erreur.message().section(QLatin1Char('\n'), 0, 0);
    case db::ErrorCode::RecordLocked:
        return QStringLiteral(
                   "Le dossier « %1 » est utilisé par un autre programme. Fermez ce programme puis "
                   "ouvrez à nouveau le dossier.")
            .arg(Natif(dossier));
    case db::ErrorCode::FileError:
    case db::ErrorCode::SqlError:
    case db::ErrorCode::TableNotFound: {
        const QString fichier = FichierEnDefaut(dossier);
        // Both files are present and begin with the right header, so any damage lies further in:
        // the text stays cautious and names no file.
        if (fichier.isEmpty())
            return QStringLiteral("Le dossier « %1 » ne peut pas être ouvert : ses fichiers sont peut-être "
                                  "endommagés.\r\n")
                       .arg(Natif(dossier)) +
                   kConseilRestauration;
        const QString cause = QFileInfo::exists(fichier)
                                  ? QStringLiteral("est endommagé ou n'est pas un fichier "
                                                   "de données du logiciel")
                                  : QStringLiteral("est absent");
        // One arg call replaces the three markers in a single pass, so a folder called "50%2" is
        // inserted as it is.
        return QStringLiteral("Le dossier « %1 » ne peut pas être ouvert : son fichier « %2 » %3.\r\n")
                   .arg(Natif(dossier), QFileInfo(fichier).fileName(), cause) +
               kConseilRestauration;
    }
    default:
        return QStringLiteral("Le dossier « %1 » ne peut pas être ouvert à cause d'une erreur inattendue. "
                              "Contacter le support technique si le problème persiste.")
            .arg(Natif(dossier));
    }
}

bool SignaleErreurs(QWidget* proprietaire, const std::function<void()>& travail) {
    try {
        travail();
        return true;
    } catch (const base::EAbort&) {
    } catch (const db::EDBEngineError& e) {
        NoteErreurMoteur(e);
        MsgErreur(proprietaire, TexteErreurMoteur(e));
    } catch (const base::Exception& e) {
        MsgErreur(proprietaire, e.message());
    } catch (const std::exception& e) {
        MsgErreur(proprietaire, QString::fromLocal8Bit(e.what()));
    }
    // Reached after each handler, the silent one included, so false does not imply that a message
    // was shown.
    return false;
}
