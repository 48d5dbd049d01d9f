#pragma once

#include "ecri/Ecri.h"

#include <QString>

// An operation model: a named template (Ecri row of Genre "M" and its Modele row) from which new
// operations start. Loaded by its Modele code; the save writes both rows and the delete removes
// both, each in one transaction.
class TEcriModel : public TEcri {
public:
    // code < 1: a new model; otherwise the model of that Modele code is loaded.
    explicit TEcriModel(int code = 0);

    qint32 Modele = 0; // Modele row (0: new)
    QString Lib;
    QString Abrev;
    QString Rmq;

    void Initialise() override;
    // Loads the model of that Modele code with its template row and splits.
    void Charge(int code) override;

protected:
    void ApresPostEcri() override;
    void AvantSupprEcri() override;
    std::function<void()> Memento() override { return Memorise(*this); }
};

// The next Modele code (counter DER_CODE_MODELE).
int w_NouvCodeModele();

// Finders over dmModele->tModele (the module is created first when needed). A successful search
// leaves the table on the model found; the table is on its primary index afterwards.
bool w_RechModeleCode(int Code);
bool w_RechModeleLib(const QString& Lib);
bool w_RechModeleAbrev(const QString& Abrev); // the abbreviation upper-cased
