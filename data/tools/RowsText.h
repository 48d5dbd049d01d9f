#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace datagen {

// A list of rows as text: a header line naming the columns, then one row per line, values separated
// by "|". Lines starting with "#" and blank lines are skipped. An empty value is Null.
struct RowsText {
    struct Row {
        int line;
        QStringList values;
    };
    QString path;
    QStringList columns;
    QList<Row> rows;
};

// Throws std::runtime_error naming the file and line of the first fault (a row whose number of
// values differs from the header's).
RowsText ReadRows(const QString& path);

} // namespace datagen
