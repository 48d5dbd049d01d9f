/*
 * Splits a text list into column names and rows of raw strings, leaving types and field names to
 * the caller. The first line that is neither blank nor a comment becomes the header, and a file
 * without one gives empty columns and rows.
 */
#include "RowsText.h"

#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace datagen {

RowsText ReadRows(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1: cannot read the file").arg(path).toStdString());
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    RowsText text;
    text.path = path;
    int line = 0;
    while (!in.atEnd()) {
        // Skipped lines count too, so the number kept in a row is its real place in the file.
        ++line;
        const QString content = in.readLine();
        if (content.trimmed().isEmpty() || content.startsWith(QLatin1Char('#')))
            continue;
        // Empty parts are kept and blanks are not trimmed: "EUR||2" gives three values, the middle
        // one empty.
        const QStringList values = content.split(QLatin1Char('|'));
        if (text.columns.isEmpty()) {
            text.columns = values;
            continue;
        }
        if (values.size() != text.columns.size())
            throw std::runtime_error(QStringLiteral("%1:%2: %3 values for %4 columns")
                                         .arg(path)
                                         .arg(line)
                                         .arg(values.size())
                                         .arg(text.columns.size())
                                         .toStdString());
        text.rows.append({line, values});
    }
    return text;
}

} // namespace datagen
