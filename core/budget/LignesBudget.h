#pragma once

#include <QString>

#include <array>
#include <vector>

namespace db {
class Database;
}

// The lines of one budget read into memory, for the budget routines that walk them: read in line
// order, changed in place, and the changed ones written back (inside the caller's transaction).
struct TLigneBudget {
    int Nrlig = 0;
    QString Lib;
    QString Type;
    QString Etat;
    int Niv = 1;
    int Rubrique = -1;
    QString Categ;
    QString Modif;
    bool AvecMontants = false; // false while the amounts are Null (headers and empty lines)
    double ValTot = 0;
    std::array<double, 12> Val{}; // January .. December

    bool operator==(const TLigneBudget&) const = default;
};

class TLignesBudget {
public:
    // The lines of the budget, in line order, as stored now.
    explicit TLignesBudget(int Budget);

    int Budget() const { return budget_; }
    std::vector<TLigneBudget> Lignes;

    // The index of line Nrlig; -1 when the budget has no such line.
    int Indice(int Nrlig) const;
    // The index just after the sub-lines of line i: the first following line whose level is not
    // greater than the level of line i (the size at the end).
    int FinSousLignes(int i) const;
    // The index of the parent of line i (the nearest line above with a smaller level); -1 for none.
    int Parent(int i) const;
    // The first line of the type; -1 for none.
    int IndiceType(const QString& Type) const;

    // Mirrors an insertion already made in the table: the line goes after index i, the following
    // lines move down by one.
    void InsereApres(int i, const TLigneBudget& ligne);

    // Writes every line that differs from the lines as read (amounts, marks, states, label), by
    // key; the line numbers must be those read.
    void Ecrit();

private:
    int budget_;
    std::vector<TLigneBudget> lues_;
};

// The dossier database that holds the budget tables.
db::Database& BaseBudget();
