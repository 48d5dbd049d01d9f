#pragma once

#include <QString>

// The two table passwords: the first protects every table of a dossier and is the master password
// given to the tables built for it, the second protects the schema dictionary. Each is a setting
// of the program key ("TablePassword1", "TablePassword2") whose default is the built-in value.

inline QString MotPasseTables1Integre() {
    return QStringLiteral("K7QMZ2RD4XW9BTN");
}
inline QString MotPasseTables2Integre() {
    return QStringLiteral("V3HPL8YC6JFA1SE");
}

// The setting, or the built-in value when the setting is absent or empty.
QString MotPasseTables1();
QString MotPasseTables2();
