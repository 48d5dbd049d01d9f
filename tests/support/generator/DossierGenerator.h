#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace generator {

// What a generated dossier holds: `operations` register operations over `accounts` accounts from
// 2000 to 2025, with categories, payees, splits (one in twenty), transfers (one in twenty, two rows
// each), deferred and cancelled operations and reconciled ones; the accounts' figures agree with
// their operations; the euro and the French franc with their rates, as in a new dossier. The same
// options give the same rows.
struct Options {
    int operations = 10000;
    int accounts = 12;
    int categories = 60;
    // The levels of the category tree: each level holds four times as many categories as the one
    // above (the last one the rest), each under a category of the level above.
    int categoryLevels = 1;
    int payees = 500;
    // Whether the payees are rows of the payee list too, and the payment methods of the operations
    // rows of theirs.
    bool payeeList = false;
    bool paymentMethods = false;
    std::uint32_t seed = 20261219;

    auto operator<=>(const Options&) const = default;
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
