#include "zip/ZipSupport.h"

#include "base/Errors.h"

#include <QFile>

#include <cstring>

namespace zip::detail {

QString ErrorText(zip_t* archive) {
    return ErrorText(zip_get_error(archive));
}

QString ErrorText(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Masks::Masks(const QStringList& masks) {
    for (const QString& mask : masks) {
        const QString trimmed = mask.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString pattern = trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed;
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

void ReadEntry(zip_t* archive, quint64 index, const QString& archivePath, const QString& entryName,
               qint64 size, const std::function<void(const char*, qint64)>& sink) {
    const auto damaged = [&](const QString& detail) {
        return base::Exception(QStringLiteral("Le fichier '%1' de l'archive '%2' est illisible : %3")
                                   .arg(entryName, archivePath, detail));
    };
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr)
        throw damaged(ErrorText(archive));
    struct Closer {
        zip_file_t* file;
        ~Closer() { zip_fclose(file); }
    } closer{file};
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0)
            throw damaged(ErrorText(zip_file_get_error(file)));
        if (read == 0)
            break;
        total += read;
        if (total > size)
            break;
        sink(buffer, read);
    }
    if (total != size)
        throw damaged(QStringLiteral("taille incorrecte"));
}

} // namespace zip::detail
