#pragma once

#include "EtatLibelle.h"

// The dialog that names a favourite and its category.
class TfEtatEnregFavori : public TfEtatLibelleCategorie {
    Q_OBJECT
public:
    explicit TfEtatEnregFavori(QWidget* Proprietaire);

protected:
    QString FichierCible(const QString& Libelle) const override;
};
