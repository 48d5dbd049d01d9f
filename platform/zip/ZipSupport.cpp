/*
 * Words libzip and system errors in French, matches file names against masks, and streams one
 * entry's data to a callback. The error helpers chain: the archive overload fetches libzip's error
 * object, the other overload words its library code and, when a system error lies behind it, adds
 * the errno text in brackets. ReadEntry words its exceptions through them. Masks builds its
 * expressions once in the constructor and afterwards just reads them.
 */
#include "zip/ZipSupport.h"

#include "base/Errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace zip::detail {

// The error object belongs to the archive: it is not freed here, and this must be called before
// the archive is closed or discarded.
QString ErrorText(zip_t* archive) {
    return ErrorText(zip_get_error(archive));
}

namespace {

QString LibraryErrorText(int code) {
    switch (code) {
    case ZIP_ER_OK:
        return QStringLiteral("aucune erreur");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("les archives sur plusieurs disques ne sont pas prises en charge");
    case ZIP_ER_RENAME:
        return QStringLiteral("le fichier temporaire ne peut pas être renommé");
    case ZIP_ER_CLOSE:
        return QStringLiteral("l'archive ne peut pas être fermée");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("erreur de positionnement dans le fichier");
    case ZIP_ER_READ:
        return QStringLiteral("erreur de lecture");
    case ZIP_ER_WRITE:
        return QStringLiteral("erreur d'écriture");
    case ZIP_ER_CRC:
        return QStringLiteral("somme de contrôle incorrecte");
    case ZIP_ER_NOENT:
        return QStringLiteral("fichier introuvable");
    case ZIP_ER_EXISTS:
        return QStringLiteral("le fichier existe déjà");
    case ZIP_ER_OPEN:
        return QStringLiteral("le fichier ne peut pas être ouvert");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("le fichier temporaire ne peut pas être créé");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("données compressées incorrectes");
    case ZIP_ER_MEMORY:
        return QStringLiteral("mémoire insuffisante");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("méthode de compression non prise en charge");
    case ZIP_ER_EOF:
        return QStringLiteral("fin de fichier prématurée");
    case ZIP_ER_NOZIP:
        return QStringLiteral("ce n'est pas une archive");
    case ZIP_ER_INCONS:
        return QStringLiteral("archive incohérente");
    case ZIP_ER_REMOVE:
        return QStringLiteral("le fichier ne peut pas être supprimé");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("les archives chiffrées ne sont pas prises en charge");
    case ZIP_ER_RDONLY:
        return QStringLiteral("archive en lecture seule");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("opération interrompue");
    // Codes without a case of their own keep their number in the text, so that the failure can
    // still be identified.
    default:
        return QStringLiteral("erreur interne de la bibliothèque d'archives (code %1)").arg(code);
    }
}

} // namespace

QString ErrorText(zip_error_t* error) {
    const QString text = LibraryErrorText(zip_error_code_zip(error));
    // The second code is an errno only for ZIP_ET_SYS; for a zlib error it would be a zlib code,
    // which SystemErrorText would misread. ZIP_ER_OPEN with EACCES gives "le fichier ne peut pas
    // être ouvert (accès refusé)".
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return text + QStringLiteral(" (") + SystemErrorText(zip_error_code_system(error)) + u')';
    return text;
}

QString SystemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("fichier ou répertoire introuvable");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("plus de place sur le disque");
    case EROFS:
        return QStringLiteral("disque en lecture seule");
    case EEXIST:
        return QStringLiteral("le fichier existe déjà");
    case EISDIR:
        return QStringLiteral("un répertoire porte ce nom");
    case ENOTDIR:
        return QStringLiteral("ce n'est pas un répertoire");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie du disque");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case EXDEV:
        return QStringLiteral("déplacement impossible d'un disque à un autre");
    default:
        return QStringLiteral("erreur système %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Blank masks are dropped, so an empty or all-blank list leaves no expression and Matches refuses
// every name.
Masks::Masks(const QStringList& masks) {
    for (const QString& mask : masks) {
        const QString trimmed = mask.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Taken literally, "*.*" requires a dot and would pass over a name such as "README".
        const QString pattern = trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed;
        // The expression is anchored at both ends: "*.txt" takes "a.TXT" but not "a.txt.bak".
        expressions_.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                               QRegularExpression::CaseInsensitiveOption));
    }
}

bool Masks::Matches(const QString& name) const {
    for (const QRegularExpression& expression : expressions_)
        if (expression.match(name).hasMatch())
            return true;
    return false;
}

// The sink receives chunks before the size and CRC are known to be right, so a caller must treat
// what it got as provisional until this returns without throwing.
void ReadEntry(zip_t* archive, quint64 index, const QString& archivePath, const QString& entryName,
               qint64 size, const std::function<void(const char*, qint64)>& sink) {
    const auto damaged = [&](const QString& detail) {
        return base::Exception(QStringLiteral("Le fichier '%1' de l'archive '%2' est illisible : %3")
                                   .arg(entryName, archivePath, detail));
    };
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr)
        throw damaged(ErrorText(archive));
    // Closes the entry on every way out, including an exception thrown by the sink.
    struct Closer {
        zip_file_t* file;
        ~Closer() { zip_fclose(file); }
    } closer{file};
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        // Reading goes on until 0 comes back, even once the total equals the size: libzip compares
        // the CRC when it reaches the end of the data.
        const zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0)
            throw damaged(ErrorText(zip_file_get_error(file)));
        if (read == 0)
            break;
        total += read;
        // Tested before the sink, which therefore never gets more than size bytes. With a size of
        // 100, a first read of 150 leaves the loop unsent, and the comparison below throws; a
        // total of 80 at the end throws there too.
        if (total > size)
            break;
        sink(buffer, read);
    }
    if (total != size)
        throw damaged(QStringLiteral("taille incorrecte"));
}

} // namespace zip::detail
