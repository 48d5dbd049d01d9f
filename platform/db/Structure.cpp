/*
 * Splits semicolon-separated field lists and reduces table paths to bare table names.
 */
#include "db/Structure.h"

#include <QFileInfo>

namespace db {

QStringList SplitFieldNames(const QString& names) {
    QStringList result;
    for (const QString& part : names.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) {
            result << name;
        }
    }
    return result;
}

QString BareTableName(const QString& nameOrPath) {
    QString name = nameOrPath;
    name.replace(u'\\', u'/');
    // Backslashes are already slashes here; without a folder, lastIndexOf gives -1 and mid(0)
    // keeps the whole name.
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
        name.chop(3);
    }
    return name;
}

} // namespace db
