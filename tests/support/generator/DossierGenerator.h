#pragma once

#include <QString>

#include <cstdint>

namespace generator {

// What a generated dossier holds: `operations` register operations over `accounts` accounts from
// 2000 to 2025, with categories, payees, splits (one in twenty), transfers (one in twenty, two rows
// each), deferred and cancelled operations and reconciled ones; the accounts' figures agree with
// their operations. The same options give the same rows.
struct Options {
    int operations = 10000;
    int accounts = 12;
    int categories = 60;
    int payees = 500;
    std::uint32_t seed = 20261219;
};

// Builds a dossier from the schema dictionary in `folder` (an empty folder) and fills it with bulk
// inserts in one transaction.
void Generate(const QString& folder, const Options& options);

// A dossier generated once per process for these options, in a temporary folder removed at exit.
// Read it in place; copy it (CopyDossier) to write to it.
QString SharedDossier(const Options& options);

// Copies the files of a dossier folder into another (existing) folder.
void CopyDossier(const QString& from, const QString& to);

} // namespace generator
