#pragma once

#include "SavTraitement.h"
#include "repair/PdxRepair.h"

class QCheckBox;

// "Réparer le dossier": checks every table of the (closed) dossier folder, rebuilds the damaged ones
// (every one with "Forcer la reconstruction des tables sans erreur"), and keeps the report in the
// window and in "PDXCHK<n>.LOG" of the dossier folder. Runs once per window.
//
// Counting: every table checked counts as verified; a table found damaged counts as damaged, and as
// repaired when its rebuild succeeds. A forced rebuild of a sound table counts in neither unless it
// fails, when it counts as damaged and not repaired.
class TfSavReconstruire : public TfSavTraitement {
    Q_OBJECT
public:
    explicit TfSavReconstruire(QWidget* parent = nullptr);

    QCheckBox* cbForcerReconst;
    repair::TPdxRepair PdxRepair;

    int NbVerifiees = 0;
    int NbEndommagees = 0;
    int NbReparees = 0;

    void bDemarrerClick();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void avantControle(const QString& table);
    void surControle(const QString& table, repair::StatutTable statut, repair::ActionTable& action);
    void surReparation(const QString& table, repair::ResultatReparation resultat);
    void execute();

    bool endommagee_ = false; // the table being rebuilt was found damaged
};

// The repair command on the open dossier: refused for a dossier compressed at close; after the
// warning the dossier is closed (no backup reminder), the window runs on its folder and the dossier
// stays closed. Without an open dossier (one that its opening refused as damaged) the dossier is
// chosen in the open-dossier dialog, a compressed one refused.
void RepareFichiers();
