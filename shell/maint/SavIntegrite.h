#pragma once

#include "SavTraitement.h"

class QTimer;

// "Contrôler et réparer les données": compares the eleven code counters of the open dossier with the
// highest code of their tables, moves every counter that is behind up to it, and keeps the report
// in the window and in "INTCHK<n>.LOG" of the dossier folder. The run goes one table per step of a
// timer (a pause between steps), so the window stays painted without pumping events; it runs once
// per window, and the window refuses to close meanwhile.
class TfSavIntegrite : public TfSavTraitement {
    Q_OBJECT
public:
    explicit TfSavIntegrite(QWidget* parent = nullptr);

    // The pause between two tables.
    static constexpr int kPauseMs = 150;

    int NbErreurs = 0;        // counters repaired
    int NbAvertissements = 0; // counters found ahead of their table

    void bDemarrerClick();
    // Checks one table against its counter (one step of the run).
    void ControleCompteur(const QString& table, const QString& champCode, const QString& compteur);

private:
    void etape();
    void termine();
    // The end of a run, whatever happened: "Fermer" enabled, the hour-glass off ("Démarrer" stays
    // disabled). A failed step ends the run there: the report keeps its lines, no log is written.
    void libere();

    QTimer* minuterie_;
    int suivant_ = 0;
    QString fichierLog_;
};

// The integrity-check command: the window on the open dossier, which is closed afterwards (no backup
// reminder).
void ControleIntegrite();
