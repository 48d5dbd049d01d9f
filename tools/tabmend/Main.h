#pragma once

#include "Anc.h"
#include "Traitements.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The window of the table maintenance utility: a dossier chosen under the dossiers root, a treatment,
// and a run over every database file of the dossier.
class TForm1 : public TfAnc {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The dossiers root: the main program's setting "FolderPath" (empty when absent).
    static QString RacineReglee();

    // Shows the folder and lists its dossiers, none selected.
    void RemplitDossiers(const QString& racine);
    const QString& RepDossiers() const { return RepDossiers_; }
    bool EnCours() const { return enCours_; }

    QLineEdit* eRepDossiers;
    QPushButton* bParcourir;
    QComboBox* cbRepDossier;
    QGroupBox* rgTraitement;
    QButtonGroup* choixTraitement;
    QLabel* lTravail;
    QProgressBar* pbMain;
    QPushButton* bDemarrer;
    QPushButton* bFermer;

    void bDemarrerClick();

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void bParcourirClick();
    void ActiveControles(bool actifs);
    // Treats every file; returns the failures, one line a file.
    QStringList TraiteDossier(const QStringList& fichiers, TTraitement traitement);

    QString RepDossiers_;
    bool enCours_ = false;
};
