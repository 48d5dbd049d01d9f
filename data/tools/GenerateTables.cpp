// Builds the program folder's tables from their text sources:
//   ledgora_datagen <sources folder> <program folder>
// writes Modele/Ldgr60t.db, Modele/Ldgr60c.db, Modele/Ldgr60i.db (the schema dictionary of the
// dossier tables, protected with the second table password) and the default lists Devise.db,
// Changedv.db, Paiemnt.db, Classeur.db and Codiv.db, each file holding one table of its name.
// The files are built in a staging folder and moved into place only when all of them are complete.

#include "RowsText.h"
#include "SchemaText.h"

#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using datagen::RowsText;
using datagen::TableLayout;

namespace {

const QString kPrefixe = QStringLiteral("Ldgr60");

[[noreturn]] void FailAt(const RowsText& text, int line, const QString& message) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(text.path).arg(line).arg(message).toStdString());
}

// The value of one text cell for a field; an empty cell is Null.
QVariant CellValue(const QString& cell, const db::FieldDef& field, const RowsText& text, int line) {
    // Decided before the type is looked at, so an empty cell passes for a required field too; this
    // function does not test field.required.
    if (cell.isEmpty())
        return {};
    bool ok = true;
    QVariant value;
    switch (field.type) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        // Only a String is held to its size, counted in QChar units; a Memo's size does not limit
        // its text here.
        ok = field.type == db::FieldType::Memo || cell.size() <= field.size;
        value = cell;
        break;
    case db::FieldType::Smallint:
    case db::FieldType::Integer:
        value = cell.toInt(&ok);
        break;
    case db::FieldType::Float:
        value = cell.toDouble(&ok);
        break;
    case db::FieldType::Date:
        // An impossible date such as 2023-02-30 parses to an invalid QDate, which the next line
        // turns into a failure.
        value = QDate::fromString(cell, Qt::ISODate);
        ok = value.toDate().isValid();
        break;
    case db::FieldType::DateTime:
        value = QDateTime::fromString(cell, Qt::ISODate);
        ok = value.toDateTime().isValid();
        break;
    // A field type without a text form above cannot be filled from a list.
    default:
        ok = false;
    }
    if (!ok)
        FailAt(text, line, QStringLiteral("'%1' does not fit field %2").arg(cell, field.name));
    return value;
}

// The position found here indexes both layout.fields and the row values, so it must stay a
// position in the layout and not in the text. Case is ignored in the names.
int LayoutFieldIndex(const TableLayout& layout, const QString& name, const RowsText& text) {
    for (int i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    FailAt(text, 0, QStringLiteral("column %1 is not a field of %2").arg(name, layout.name));
}

// Creates the table of the layout in its own file of the folder and appends the rows (values in
// the order of the layout's fields; an invalid QVariant is Null).
void WriteTable(const QString& folder, const TableLayout& layout, const QList<QVariantList>& rows) {
    // The folder path doubles as the database name: SetDatabaseName below gets the same string, so
    // the table is opened in the database just used for CreateTable.
    db::Database& database = db::Session::instance().DatabaseFor(folder);
    const QString name = db::BareTableName(layout.name);
    database.CreateTable(name, layout.fields, layout.indexes, db::TablePlacement::OwnFile);
    db::Transaction transaction(database);
    db::Table table;
    table.SetDatabaseName(folder);
    table.SetTableName(name);
    table.Open();
    for (const QVariantList& row : rows) {
        table.Append();
        // Values go in by position, so a caller must build its rows in the layout's field order; a
        // mismatch would put values in the wrong fields without being noticed here.
        for (int i = 0; i < row.size(); ++i)
            table.Fields(i).SetValue(row[i]);
        table.Post();
    }
    table.Close();
    transaction.Commit();
}

// The rows of a list text in the order of the layout's fields (a column the text lacks is Null).
QList<QVariantList> LayoutRows(const TableLayout& layout, const RowsText& text) {
    // Maps a text column to its field position. With fields A, B, C and the header "C|A" it holds
    // 2, 0: the first value of a row goes to values[2], the second to values[0], and values[1]
    // stays Null.
    QList<int> fieldOfColumn;
    for (const QString& column : text.columns)
        fieldOfColumn.append(LayoutFieldIndex(layout, column, text));
    QList<QVariantList> rows;
    for (const RowsText::Row& row : text.rows) {
        // Starts as invalid QVariants, which is what leaves fields without a column Null.
        QVariantList values(layout.fields.size());
        for (int c = 0; c < row.values.size(); ++c) {
            const int f = fieldOfColumn[c];
            values[f] = CellValue(row.values[c], layout.fields[f], text, row.line);
        }
        rows.append(values);
    }
    return rows;
}

// The exchange rates: each row of the text and its reverse (Devise2, Devise1, Dtmaj, 1 / Cours).
QList<QVariantList> RateRows(const TableLayout& layout, const RowsText& text) {
    const QStringList expected = {QStringLiteral("Devise1"), QStringLiteral("Devise2"),
                                  QStringLiteral("Dtmaj"), QStringLiteral("Cours")};
    // The header must match in names, case and order. The fixed positions 0 to 3 used below are
    // those of the layout, so its four fields must be declared in this order as well.
    if (text.columns != expected || layout.fields.size() != expected.size())
        FailAt(text, 0, QStringLiteral("rates need the columns %1").arg(expected.join(QLatin1Char('|'))));
    QList<QVariantList> rows;
    for (const QVariantList& row : LayoutRows(layout, text)) {
        const double cours = row[3].toDouble();
        // An empty rate cell reads as 0 and is refused here, which also keeps the division below
        // from dividing by zero. The negated test catches NaN too, which "cours <= 0" would let
        // through.
        if (!(cours > 0))
            FailAt(text, 0,
                   QStringLiteral("rate %1 to %2 is not positive").arg(row[0].toString(), row[1].toString()));
        rows.append(row);
        // A rate of 1.25 from EUR to USD also yields USD to EUR at 1 / 1.25 = 0.8, with the same
        // date. The text should therefore give a pair in one direction only, or it is written
        // twice.
        rows.append({row[1], row[0], row[2], 1.0 / cours});
    }
    return rows;
}

// The three dictionary tables describing every table of the dossier layouts.
void WriteDictionary(const QString& folder, const QList<TableLayout>& dossier,
                     const QList<TableLayout>& programme) {
    // The three lists are linked by numTable, counted from 1 in the order of the dossier schema.
    // Reordering the tables in that schema therefore renumbers them in the dictionary.
    QList<QVariantList> tables, fields, indexes;
    int numTable = 0;
    for (const TableLayout& layout : dossier) {
        ++numTable;
        // Upper case comes first so that the test for the extension ignores case: "Devise" and
        // "Devise.db" both become "DEVISE.DB".
        QString nomTable = layout.name.toUpper();
        if (!nomTable.contains(QLatin1String(".DB")))
            nomTable += QLatin1String(".DB");
        tables.append({nomTable, numTable});
        // Field numbers restart at 1 for each table, so a field is identified by the pair of table
        // and field number.
        int numChamp = 0;
        // The type is stored as the numeric value of db::FieldType; changing the enumerators'
        // values would change the meaning of dictionaries already written.
        for (const db::FieldDef& field : layout.fields)
            fields.append({numTable, ++numChamp, field.name, static_cast<int>(field.type), field.size,
                           field.required ? 1 : 0});
        // An index on several fields is stored as one text, for example "Compte;Date", and its
        // options as 1 or 0.
        for (const db::IndexDef& index : layout.indexes)
            indexes.append({numTable, index.name, index.fields.join(QLatin1Char(';')), index.primary ? 1 : 0,
                            index.unique ? 1 : 0, index.descending ? 1 : 0, index.caseInsensitive ? 1 : 0});
    }
    // The dictionary tables' own layouts come from the programme schema, whose field order must
    // match the order of the values appended above.
    WriteTable(folder, datagen::FindLayout(programme, kPrefixe + QLatin1String("t")), tables);
    WriteTable(folder, datagen::FindLayout(programme, kPrefixe + QLatin1String("c")), fields);
    WriteTable(folder, datagen::FindLayout(programme, kPrefixe + QLatin1String("i")), indexes);

    db::Session::instance().AddPassword(MotPasseTables2Integre());
    db::Database& database = db::Session::instance().DatabaseFor(folder);
    // Protection is applied after the rows of all three tables have been written.
    for (const QString& suffix : {QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("i")})
        database.Protect(kPrefixe + suffix, MotPasseTables2Integre());
}

void MoveInto(const QString& from, const QString& to) {
    // QFile::rename does not overwrite an existing file, so the old one has to go first. The
    // result of the removal is not tested: the target may simply not exist, and if it is still
    // there the rename fails and is reported.
    QFile::remove(to);
    if (!QFile::rename(from, to))
        throw std::runtime_error(QStringLiteral("cannot move %1 to %2").arg(from, to).toStdString());
}

void Generate(const QString& sources, const QString& output) {
    const QDir in(sources);
    // Both schemas are read before anything is created, so a fault in either leaves the output
    // folder untouched.
    const QList<TableLayout> dossier = datagen::ReadSchema(in.filePath(QStringLiteral("dossier.schema")));
    const QList<TableLayout> programme = datagen::ReadSchema(in.filePath(QStringLiteral("programme.schema")));

    if (!QDir().mkpath(QDir(output).filePath(QStringLiteral("Modele"))))
        throw std::runtime_error(QStringLiteral("cannot create %1/Modele").arg(output).toStdString());
    // Placed inside the output folder so that the final moves are normally plain renames on one
    // volume. QTemporaryDir deletes the folder and what is left in it when it goes out of scope,
    // also when an exception leaves this function.
    QTemporaryDir staging(QDir(output).filePath(QStringLiteral(".datagen-XXXXXX")));
    if (!staging.isValid())
        throw std::runtime_error(
            QStringLiteral("cannot create a staging folder in %1").arg(output).toStdString());
    const QString stagingPath = staging.path();

    WriteDictionary(stagingPath, dossier, programme);
    // These lists take their layout from the dossier schema; Codiv further down takes its own from
    // the programme schema.
    for (const QString& list :
         {QStringLiteral("Devise"), QStringLiteral("Paiemnt"), QStringLiteral("Classeur")}) {
        const TableLayout& layout = datagen::FindLayout(dossier, list);
        WriteTable(stagingPath, layout, LayoutRows(layout, datagen::ReadRows(in.filePath(list + ".txt"))));
    }
    const TableLayout& codiv = datagen::FindLayout(programme, QStringLiteral("Codiv"));
    WriteTable(stagingPath, codiv,
               LayoutRows(codiv, datagen::ReadRows(in.filePath(QStringLiteral("Codiv.txt")))));
    // Goes through RateRows instead of LayoutRows alone, so the table holds twice as many rows as
    // its text.
    const TableLayout& changedv = datagen::FindLayout(dossier, QStringLiteral("Changedv"));
    WriteTable(stagingPath, changedv,
               RateRows(changedv, datagen::ReadRows(in.filePath(QStringLiteral("Changedv.txt")))));
    // The database must be closed before its files are moved: Windows normally refuses to rename a
    // file that is still open.
    db::Session::instance().CloseDatabase(stagingPath);

    // Reached only when every table was written, since an earlier fault throws past this point.
    // The moves run one after the other, and the first that fails ends the run.
    const QDir built(stagingPath);
    for (const QString& suffix : {QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("i")}) {
        const QString file = kPrefixe + suffix + QLatin1String(".db");
        MoveInto(built.filePath(file), QDir(output).filePath(QStringLiteral("Modele/") + file));
    }
    for (const QString& list :
         {QStringLiteral("Devise"), QStringLiteral("Changedv"), QStringLiteral("Paiemnt"),
          QStringLiteral("Classeur"), QStringLiteral("Codiv")})
        MoveInto(built.filePath(list + ".db"), QDir(output).filePath(list + ".db"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program name counts as the first argument, hence 3 for two folders. The exit code is 2
    // for wrong usage, 1 for a failed generation and 0 for success.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: ledgora_datagen <sources folder> <program folder>\n");
        return 2;
    }
    try {
        Generate(arguments[1], arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ledgora_datagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
