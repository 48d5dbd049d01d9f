#pragma once

#include "SavChoix.h"

class QButtonGroup;

// "Réindexer le dossier": the database files of the dossier folder (every line ticked) and the kind
// of reindexing.
class TfSavReindexer : public TfSavChoix {
    Q_OBJECT
public:
    // The kinds of reindexing, in the order of the radio group.
    enum Type { Simple = 0, Complete = 1 };

    TfSavReindexer(QWidget* parent, const QString& repDossier);

    QListWidget* clbTables;
    QButtonGroup* rgTypeReindex;

    // The path of line i.
    QString Fichier(int i) const;
    Type TypeReindex() const;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QString rep_;
};

// One line of the reindexing: a database file of the dossier folder and whether it is ticked.
struct TLigneReindex {
    QString fichier;
    bool coche = true;
};

// Reindexes the ticked files under the wait window, the first table password in the session:
// Simple rebuilds every index of a file (SQLite's REINDEX, on a checked copy that replaces it);
// Complete drops and re-creates, from the schema dictionary, the indexes of every table the file
// holds. The first failure stops the run (a table the dictionary does not know: ETblInconnue; a file
// in use: EDBEngineError) and passes on; whatever happened, every password leaves the session.
void w_ReindexeFichiers(const QList<TLigneReindex>& lignes, TfSavReindexer::Type type);

// The reindex command on the open dossier: refused for a dossier compressed at close; after the
// chooser and the warning, the dossier is closed (no backup reminder) and stays closed.
void ReindexeDossier();
