#pragma once

#include "report/Data.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Query;
}

// The rows of a report dataset kept in memory: the data fields of an open dataset read in its
// cursor order, each row followed by its calculated fields computed in that same order, so a value
// that runs from row to row (a running balance) never depends on the order the engine reads them.
class TLignesEtat {
public:
    // The calculated fields that every row gets after its data fields, in this order.
    explicit TLignesEtat(const QStringList& Calcules = {});

    // Reads every row of the open query, then calls Calcule on each row in order; Calcule sets the
    // calculated fields of the row it is given (they start Null). Earlier rows are dropped.
    void Charge(db::Query& Donnees, const std::function<void(QVariantList&)>& Calcule = {});
    // Rows built by the module itself, with these fields; earlier rows are dropped.
    void Definit(const QStringList& Champs);
    void Vide();

    // The column of a field (a data field of the last dataset read or a calculated one); -1 for none.
    int Colonne(const QString& Champ) const;
    const QStringList& Champs() const { return champs_; }
    int NbLignes() const { return static_cast<int>(lignes_.size()); }
    const QVariantList& Ligne(int Ligne) const { return lignes_[static_cast<size_t>(Ligne)]; }
    // A row of the fields' values in order; missing values are Null.
    void Ajoute(QVariantList Ligne) {
        Ligne.resize(champs_.size());
        lignes_.push_back(std::move(Ligne));
    }
    void PourChaque(const std::function<void(QVariantList&)>& Change) {
        for (QVariantList& ligne : lignes_)
            Change(ligne);
    }
    // Keeps the rows of these numbers, in this order (a number may come more than once).
    void Ordonne(const std::vector<int>& Ordre);

private:
    QStringList calcules_;
    QStringList champs_;
    QHash<QString, int> colonnes_; // field names as given and lower-cased
    std::vector<QVariantList> lignes_;
};

// A report dataset over rows kept in memory, with its own user name and field aliases; every field
// of the rows not named by an alias still resolves by its own name (hidden from a designer).
// Several datasets can share the same rows. Made once the fields of the rows are known.
class TJeuLignes : public report::Dataset {
public:
    TJeuLignes(const QString& Nom, const TLignesEtat& Lignes, const QStringList& Alias);
    int rowCount() const override { return lignes_.NbLignes(); }
    QVariant value(int row, const QString& field) const override;

protected:
    const TLignesEtat& Lignes() const { return lignes_; }

private:
    const TLignesEtat& lignes_;
};

// The aliases of a dataset followed by "-field=field" for each of the fields that no alias names.
QStringList AliasComplets(const QStringList& Alias, const QStringList& Champs);
