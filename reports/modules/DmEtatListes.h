#pragma once

#include "DmEtatAnc.h"
#include "LignesEtat.h"

#include "db/Query.h"
#include "report/Data.h"

#include <memory>

// What the modules of the payee, class and bank lists share: one query whose statement is built
// from fixed lines, an optional condition and the sort key, shown as one report dataset.
class TdmEtatsListe : public TdmEtatsAnc {
public:
    db::Query Requete;

protected:
    TdmEtatsListe(const QString& NomJeu, const QStringList& Alias, const QList<PageCriteres>& Pages);
    ~TdmEtatsListe() override;

    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    // The statement: the select lines, "from" line, the condition ("where ..." or empty), the sort.
    void PoseRequete(const QStringList& Select, const QString& From, const QString& Clause,
                     const TParametres& Parametres);
    QList<const report::Dataset*> JeuxEtat() const override { return {&jeu_}; }

private:
    QList<PageCriteres> pages_;
    report::DataSetDataset jeu_;
};

// The payee list (data access 89001), "Tiers".
class TdmEtatsListeTiers : public TdmEtatsListe {
public:
    TdmEtatsListeTiers();
    ~TdmEtatsListeTiers() override;

protected:
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("tiers_lib"); }
};

// The class list (data access 89002), "Classes".
class TdmEtatsListeClasse : public TdmEtatsListe {
public:
    TdmEtatsListeClasse();
    ~TdmEtatsListeClasse() override;

protected:
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("classe_lib"); }
};

// The bank list (data access 89004), "Banques".
class TdmEtatsListeBqe : public TdmEtatsListe {
public:
    TdmEtatsListeBqe();
    ~TdmEtatsListeBqe() override;

protected:
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("banque_nom"); }
};

// The category tree (data access 89003), "Arbre Rubriques": one row per category in tree order,
// siblings by label in French order, the label indented by five blanks per level; with categories
// selected, only the selected ones whose parents are all selected, with their selected
// sub-categories. A field the dataset does not have reads "#REF!".
class TdmEtatsListeRub : public TdmEtatsAnc {
public:
    TdmEtatsListeRub();
    ~TdmEtatsListeRub() override;

    TLignesEtat Arbre;

protected:
    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    QList<const report::Dataset*> JeuxEtat() const override;

private:
    std::unique_ptr<report::Dataset> jeu_;
};
