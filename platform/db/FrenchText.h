#pragma once

#include <QString>

namespace db {

// French text rules shared by the SQL functions and collations of every connection.

// Unicode upper and lower case ("é" -> "É").
QString FrenchUpper(const QString& text);
QString FrenchLower(const QString& text);

// Orders as a French reader expects: letters with and without accents together, then accents, then
// case as tie-breaks. With caseSensitive, 0 only for identical strings; without, 0 when the strings
// are equal without regard to case (accents still count). Negative, 0 or positive like strcmp.
int FrenchCompare(const QString& a, const QString& b, bool caseSensitive);

// SQL LIKE with '%' and '_' (and an optional escape character), case-insensitive on every letter.
bool FrenchLike(const QString& pattern, const QString& text, QChar escape = QChar());

} // namespace db
