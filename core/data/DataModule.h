#pragma once

#include "db/Query.h"

#include <QString>
#include <QStringList>

#include <utility>

// The alias of the dossier database through which every dossier table and query is opened.
inline const QString dbnLedgora = QStringLiteral("Ledgora32");

// A data module's global: created when nil, freed and set nil. A module that fails to open its
// tables is not created and leaves its global nil.
template <class Module> void CreeModule(Module*& global) {
    if (!global)
        global = new Module();
}

template <class Module> void LibereModule(Module*& global) {
    delete std::exchange(global, nullptr);
}

// A fixed query of a module: bound to the dossier database with its stored lines, opened by its users.
inline void DefinitRequete(db::Query& requete, const QStringList& lignes) {
    requete.SetDatabaseName(dbnLedgora);
    requete.SetSQL(lignes);
}
