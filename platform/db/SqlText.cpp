/*
 * Rewrites SQL text in one pass from left to right: named parameters become numbered ones, quoted
 * identifiers get double quotes, and the .db ending of table names is dropped. Each branch
 * consumes one whole token and moves i past it, so the contents of strings and comments are never
 * taken for names or parameters. The names met on the way are gathered in the result beside the
 * text.
 */
#include "db/SqlText.h"

namespace db::sql {
namespace {

bool IsIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool IsIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Tests the characters from `at`, the position just after a name. In "t.db" with at = 1 the text
// ends after the extension, so it matches; in "t.dbo" the "o" continues the identifier, so it does
// not.
bool IsDbExtension(const QString& s, qsizetype at) {
    // ".db" not followed by another identifier character
    return at + 2 < s.size() && s.at(at) == u'.' &&
           s.mid(at + 1, 2).compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 &&
           (at + 3 == s.size() || !IsIdentPart(s.at(at + 3)));
}

} // namespace

// The identifiers list holds each unquoted word, SQL keywords included, and repeats are kept.
// isSchema is asked only about an unquoted name followed by .db.
PreparedText PrepareText(const QString& sql, const std::function<bool(const QString&)>& isSchema) {
    PreparedText out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'') { // string literal, '' inside
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == u'\'') {
                    // A doubled quote is part of the literal: 'l''an' is copied as one token
                    // instead of ending after the l.
                    if (j + 1 < n && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j equals n; mid() stops at the end of the text and the loop
            // ends.
            out.text += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'"' || c == u'[' || c == u'`') { // quoted identifier
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            QString name;
            while (j < n) {
                if (sql.at(j) == close) {
                    // Doubling escapes the closing character for " and `, but not for ], which
                    // ends the name at once.
                    if (close != u']' && j + 1 < n && sql.at(j + 1) == close) {
                        name += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql.at(j);
                ++j;
            }
            if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
                name.chop(3);
            }
            out.identifiers << name;
            QString quoted = name;
            // The name was unescaped while read, so its inner double quotes are doubled again:
            // `a"b` becomes "a""b".
            quoted.replace(u'"', QLatin1String("\"\""));
            out.text += u'"' + quoted + u'"';
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') { // line comment
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out.text += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') { // block comment
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && IsIdentStart(sql.at(i + 1))) { // parameter
            qsizetype j = i + 1;
            while (j < n && IsIdentPart(sql.at(j))) {
                ++j;
            }
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype index = -1;
            // A repeated name, in whatever case, reuses its number: ":a + :b + :A" gives "?1 + ?2
            // + ?1", with paramNames holding a and b. Values must therefore be bound in paramNames
            // order, counted from 1.
            for (qsizetype k = 0; k < out.paramNames.size(); ++k) {
                if (out.paramNames.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                out.paramNames << name;
                index = out.paramNames.size() - 1;
            }
            out.text += QStringLiteral("?%1").arg(index + 1);
            i = j;
        } else if (IsIdentStart(c)) {
            qsizetype j = i;
            while (j < n && IsIdentPart(sql.at(j))) {
                ++j;
            }
            const QString name = sql.mid(i, j - i);
            out.identifiers << name;
            out.text += name;
            i = j;
            // When isSchema accepts the name, the ".db" stays and is read on the next turns as a
            // dot and an identifier.
            if (IsDbExtension(sql, i) && !isSchema(name)) {
                i += 3;
            }
        } else if (c.isDigit()) { // a number (keeps "1.5" and "1e3" whole)
            // Letters are taken too, otherwise the "e3" of "1e3" would be listed as an identifier.
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'.')) {
                ++j;
            }
            out.text += sql.mid(i, j - i);
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

} // namespace db::sql
