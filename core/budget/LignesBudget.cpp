/*
 * Loads one budget's rows from Budetail, lets callers walk and edit them as a tree expressed by
 * levels in a flat list, and writes the changes back. The constructor fills Lignes and keeps a
 * copy in lues_; Ecrit compares the two index by index, so they must stay aligned. A row added to
 * the table meanwhile therefore goes through InsereApres, which changes both.
 */
#include "budget/LignesBudget.h"

#include "data/DmBudget.h"
#include "db/Database.h"
#include "db/Reader.h"

#include <QVariantList>

db::Database& BaseBudget() {
    CreeDmBudget();
    return dmBudget->tBudetail.GetDatabase();
}

TLignesBudget::TLignesBudget(int Budget) : budget_(Budget) {
    db::Reader r(BaseBudget(),
                 QStringLiteral("select Nrlig, Lib, Type, Etat, Niv, Rubrique, Categ, Modif, ValTot, Val01, "
                                "Val02, Val03, Val04, Val05, Val06, Val07, Val08, Val09, Val10, Val11, Val12 "
                                "from Budetail where Budget = ? order by Nrlig"),
                 {Budget});
    while (r.Next()) {
        TLigneBudget l;
        l.Nrlig = r.AsInteger(0);
        l.Lib = r.AsString(1);
        l.Type = r.AsString(2);
        l.Etat = r.AsString(3);
        l.Niv = r.AsInteger(4);
        l.Rubrique = r.AsInteger(5);
        l.Categ = r.AsString(6);
        l.Modif = r.AsString(7);
        // ValTot alone decides for the thirteen amounts: when it is Null, and unless the flag is
        // changed since, Ecrit writes Null in all of them.
        l.AvecMontants = !r.IsNull(8);
        l.ValTot = r.AsFloat(8);
        for (int m = 0; m < 12; ++m)
            l.Val[static_cast<size_t>(m)] = r.AsFloat(9 + m);
        Lignes.push_back(l);
    }
    lues_ = Lignes;
}

int TLignesBudget::Indice(int Nrlig) const {
    for (size_t i = 0; i < Lignes.size(); ++i)
        if (Lignes[i].Nrlig == Nrlig)
            return static_cast<int>(i);
    return -1;
}

int TLignesBudget::FinSousLignes(int i) const {
    const int niv = Lignes[static_cast<size_t>(i)].Niv;
    // With levels 1, 2, 3, 2, 1 and i = 1, the scan passes the level 3, stops on the next level 2
    // and gives 3; a line without sub-lines gives i + 1.
    int j = i + 1;
    while (j < static_cast<int>(Lignes.size()) && Lignes[static_cast<size_t>(j)].Niv > niv)
        ++j;
    return j;
}

int TLignesBudget::Parent(int i) const {
    const int niv = Lignes[static_cast<size_t>(i)].Niv;
    for (int j = i - 1; j >= 0; --j)
        if (Lignes[static_cast<size_t>(j)].Niv < niv)
            return j;
    return -1;
}

int TLignesBudget::IndiceType(const QString& Type) const {
    for (size_t i = 0; i < Lignes.size(); ++i)
        if (Lignes[i].Type == Type)
            return static_cast<int>(i);
    return -1;
}

void TLignesBudget::InsereApres(int i, const TLigneBudget& ligne) {
    for (std::vector<TLigneBudget>* liste : {&Lignes, &lues_}) {
        for (size_t j = static_cast<size_t>(i) + 1; j < liste->size(); ++j)
            ++(*liste)[j].Nrlig;
        liste->insert(liste->begin() + i + 1, ligne);
    }
}

void TLignesBudget::Ecrit() {
    db::Database& base = BaseBudget();
    for (size_t i = 0; i < Lignes.size(); ++i) {
        const TLigneBudget& l = Lignes[i];
        if (i < lues_.size() && l == lues_[i])
            continue;
        QVariantList valeurs{l.Lib, l.Etat, l.Modif};
        const QVariant vide;
        valeurs << (l.AvecMontants ? QVariant(l.ValTot) : vide);
        for (double v : l.Val)
            valeurs << (l.AvecMontants ? QVariant(v) : vide);
        valeurs << budget_ << l.Nrlig;
        base.ExecSQL(
            QStringLiteral("update Budetail set Lib = ?, Etat = ?, Modif = ?, ValTot = ?, Val01 = ?, "
                           "Val02 = ?, Val03 = ?, Val04 = ?, Val05 = ?, Val06 = ?, Val07 = ?, "
                           "Val08 = ?, Val09 = ?, Val10 = ?, Val11 = ?, Val12 = ? "
                           "where Budget = ? and Nrlig = ?"),
            valeurs);
    }
    // The copy now matches what was written, so a second call updates only what changed since.
    lues_ = Lignes;
}
