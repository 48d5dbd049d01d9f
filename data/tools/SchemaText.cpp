/*
 * Reads a line-based schema text into table layouts. ReadSchema walks the file: a bracketed name
 * starts a table, and the lines after it add fields or indexes to that table. ParseField and
 * ParseIndex check a line by itself, while CheckIndexFields and the duplicate tests check it
 * against what the table already holds. The first fault throws, so a returned list has passed all
 * these checks; FindLayout then picks a table from it by name.
 */
#include "SchemaText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

namespace datagen {

namespace {

[[noreturn]] void Fail(const QString& path, int line, const QString& message) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message).toStdString());
}

struct TypeWord {
    db::FieldType type;
    // True when the type word must carry a size in parentheses, false when it must not.
    bool sized;
};

const QHash<QString, TypeWord>& TypeWords() {
    static const QHash<QString, TypeWord> words = {
        {QStringLiteral("text"), {db::FieldType::String, true}},
        {QStringLiteral("short"), {db::FieldType::Smallint, false}},
        {QStringLiteral("integer"), {db::FieldType::Integer, false}},
        {QStringLiteral("number"), {db::FieldType::Float, false}},
        {QStringLiteral("date"), {db::FieldType::Date, false}},
        {QStringLiteral("datetime"), {db::FieldType::DateTime, false}},
        {QStringLiteral("memo"), {db::FieldType::Memo, true}},
    };
    return words;
}

// Needs at least two words, which ReadSchema checks before the call; words[1] is read without a
// test here.
db::FieldDef ParseField(const QStringList& words, const QString& path, int line) {
    if (words.size() > 3 || (words.size() == 3 && words[2] != QLatin1String("required")))
        Fail(path, line, QStringLiteral("expected: Name type [required]"));
    // "text(30)" captures "text" and "30"; "date" leaves the second capture empty. Only lower-case
    // type words match.
    static const QRegularExpression typePattern(QStringLiteral("^([a-z]+)(?:\\((\\d+)\\))?$"));
    const QRegularExpressionMatch match = typePattern.match(words[1]);
    // A malformed type and an unknown word both end at constEnd, so one test covers the two.
    const auto word = match.hasMatch() ? TypeWords().constFind(match.captured(1)) : TypeWords().constEnd();
    if (word == TypeWords().constEnd())
        Fail(path, line, QStringLiteral("unknown type '%1'").arg(words[1]));
    const bool hasSize = !match.captured(2).isEmpty();
    if (hasSize != word->sized)
        Fail(
            path, line,
            QStringLiteral("type '%1' %2 a size").arg(match.captured(1), word->sized ? "needs" : "takes no"));
    db::FieldDef field;
    field.name = words[0];
    field.type = word->type;
    field.size = hasSize ? match.captured(2).toInt() : 0;
    field.required = words.size() == 3;
    // Catches "text(0)", and also a number too large for an int, for which toInt gives 0.
    if (word->sized && field.size <= 0)
        Fail(path, line, QStringLiteral("size must be positive"));
    return field;
}

db::IndexDef ParseIndex(const QStringList& words, const QString& path, int line) {
    db::IndexDef index;
    // The position of the next word to read. After "key" the fields are words[1]; after "index"
    // the name is words[1] and the fields are words[2], and what follows is read as options.
    int next = 1;
    if (words[0] == QLatin1String("key")) {
        // The primary index gets no name. A second "key" line in the same table thus has the same
        // name as the first and is refused by the duplicate test in ReadSchema.
        index.primary = true;
        index.unique = true;
    } else {
        if (words.size() < 3)
            Fail(path, line, QStringLiteral("expected: index Name F1;F2 [options]"));
        index.name = words[next++];
    }
    if (words.size() <= next)
        Fail(path, line, QStringLiteral("index fields missing"));
    index.fields = db::SplitFieldNames(words[next++]);
    for (; next < words.size(); ++next) {
        const QString& option = words[next];
        // Uniqueness is already implied by "key", so a word after its fields is an error, even
        // "unique".
        if (index.primary)
            Fail(path, line, QStringLiteral("the primary index takes no option"));
        if (option == QLatin1String("unique"))
            index.unique = true;
        else if (option == QLatin1String("descending"))
            index.descending = true;
        else if (option == QLatin1String("nocase"))
            index.caseInsensitive = true;
        else
            Fail(path, line, QStringLiteral("unknown index option '%1'").arg(option));
    }
    return index;
}

// Sees only the fields read so far, so an index line must come after the lines of the fields it
// uses.
void CheckIndexFields(const TableLayout& table, const db::IndexDef& index, const QString& path, int line) {
    for (const QString& name : index.fields) {
        const bool known = std::any_of(table.fields.begin(), table.fields.end(), [&](const db::FieldDef& f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            Fail(path, line, QStringLiteral("index field '%1' is not a field of %2").arg(name, table.name));
    }
}

} // namespace

QList<TableLayout> ReadSchema(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(path, 0, QStringLiteral("cannot read the file"));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<TableLayout> tables;
    int line = 0;
    while (!in.atEnd()) {
        ++line;
        // Trimming first allows indented lines, including indented comments and table names.
        const QString text = in.readLine().trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        if (text.startsWith(QLatin1Char('['))) {
            // The length test refuses "[]"; the shortest form accepted has one character between
            // the brackets.
            if (!text.endsWith(QLatin1Char(']')) || text.size() < 3)
                Fail(path, line, QStringLiteral("expected: [Name.DB]"));
            tables.append({text.mid(1, text.size() - 2).trimmed(), {}, {}});
            continue;
        }
        if (tables.isEmpty())
            Fail(path, line, QStringLiteral("a field or index before the first table"));
        // Fetched anew for each line, because appending a table can move the list's elements and
        // leave an older reference dangling.
        TableLayout& table = tables.last();
        const QStringList words = text.split(blanks);
        // These two lower-case words are reserved at the start of a line. The comparison respects
        // case, so "Key" would be read as a field name.
        if (words[0] == QLatin1String("key") || words[0] == QLatin1String("index")) {
            const db::IndexDef index = ParseIndex(words, path, line);
            CheckIndexFields(table, index, path, line);
            // Index names are compared with case, while field names below are compared without it.
            const bool taken = std::any_of(table.indexes.begin(), table.indexes.end(),
                                           [&](const db::IndexDef& i) { return i.name == index.name; });
            if (taken)
                Fail(path, line, QStringLiteral("index '%1' given twice").arg(index.name));
            table.indexes.append(index);
        } else {
            if (words.size() < 2)
                Fail(path, line, QStringLiteral("expected: Name type [required]"));
            const db::FieldDef field = ParseField(words, path, line);
            const bool taken =
                std::any_of(table.fields.begin(), table.fields.end(), [&](const db::FieldDef& f) {
                    return f.name.compare(field.name, Qt::CaseInsensitive) == 0;
                });
            if (taken)
                Fail(path, line, QStringLiteral("field '%1' given twice").arg(field.name));
            table.fields.append(field);
        }
    }
    return tables;
}

// The result refers into the list passed in, so that list must outlive it and stay unchanged; a
// temporary list would leave the reference dangling. Both names are reduced by db::BareTableName
// and compared without case, and the first match wins.
const TableLayout& FindLayout(const QList<TableLayout>& layouts, const QString& name) {
    const QString bare = db::BareTableName(name);
    for (const TableLayout& layout : layouts)
        if (db::BareTableName(layout.name).compare(bare, Qt::CaseInsensitive) == 0)
            return layout;
    throw std::runtime_error(QStringLiteral("no layout for table %1").arg(name).toStdString());
}

} // namespace datagen
