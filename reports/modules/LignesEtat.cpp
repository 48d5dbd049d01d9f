/*
 * Holds report rows in memory and serves them to the report engine by row number and field name.
 * Definit fixes the field list and its column index, Charge fills the rows from an open query, and
 * TJeuLignes reads them back through a reference to the shared TLignesEtat. The rows must
 * therefore outlive every dataset made over them, and their fields must be known before
 * AliasComplets builds the aliases.
 */
#include "LignesEtat.h"

#include "db/Query.h"

#include <QSet>

TLignesEtat::TLignesEtat(const QStringList& Calcules) : calcules_(Calcules) {}

void TLignesEtat::Definit(const QStringList& Champs) {
    lignes_.clear();
    champs_ = Champs;
    colonnes_.clear();
    for (int i = 0; i < champs_.size(); ++i) {
        colonnes_.insert(champs_[i].toLower(), i);
        colonnes_.insert(champs_[i], i);
    }
}

void TLignesEtat::Vide() {
    lignes_.clear();
}

void TLignesEtat::Charge(db::Query& Donnees, const std::function<void(QVariantList&)>& Calcule) {
    QStringList noms;
    for (int i = 0; i < Donnees.FieldCount(); ++i)
        if (!Donnees.Fields(i).Calculated())
            noms << Donnees.Fields(i).FieldName();
    Definit(noms + calcules_);
    const int nb = Donnees.RecordCount();
    lignes_.reserve(static_cast<size_t>(nb));
    for (int i = 0; i < nb; ++i) {
        QVariantList ligne;
        ligne.reserve(champs_.size());
        Donnees.AppendRow(i, ligne);
        // Pads the row with null values up to the calculated columns, so Calcule can write them by
        // index.
        ligne.resize(champs_.size());
        lignes_.push_back(std::move(ligne));
    }
    // A second pass, once all rows are in, so the row count is already final when the first
    // Calcule runs.
    if (Calcule)
        for (QVariantList& ligne : lignes_)
            Calcule(ligne);
}

void TLignesEtat::Ordonne(const std::vector<int>& Ordre) {
    std::vector<QVariantList> lignes;
    lignes.reserve(Ordre.size());
    // Copies rather than moves, because a number may come twice; at() throws on a bad number
    // before lignes_ is touched.
    for (int numero : Ordre)
        lignes.push_back(lignes_.at(static_cast<size_t>(numero)));
    lignes_ = std::move(lignes);
}

int TLignesEtat::Colonne(const QString& Champ) const {
    const auto exact = colonnes_.constFind(Champ);
    return exact != colonnes_.cend() ? *exact : colonnes_.value(Champ.toLower(), -1);
}

QStringList AliasComplets(const QStringList& Alias, const QStringList& Champs) {
    QSet<QString> nommes;
    // The field is the part before "=", without its leading "-": "-ecri_dt=Date" names ecri_dt,
    // which then gets no second alias.
    for (const QString& entree : Alias) {
        QString champ = entree.section(u'=', 0, 0);
        if (champ.startsWith(u'-'))
            champ.remove(0, 1);
        nommes.insert(champ.toLower());
    }
    QStringList tous = Alias;
    for (const QString& champ : Champs)
        if (!nommes.contains(champ.toLower()))
            tous << u'-' + champ + u'=' + champ;
    return tous;
}

TJeuLignes::TJeuLignes(const QString& Nom, const TLignesEtat& Lignes, const QStringList& Alias)
    : report::Dataset(Nom, AliasComplets(Alias, Lignes.Champs())), lignes_(Lignes) {}

QVariant TJeuLignes::value(int row, const QString& field) const {
    const int colonne = lignes_.Colonne(field);
    if (colonne < 0 || row < 0 || row >= lignes_.NbLignes())
        return {};
    return lignes_.Ligne(row).value(colonne);
}
