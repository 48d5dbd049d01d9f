#pragma once

#include "Anc.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The creation options of a new dossier: whether it starts with some lists of an existing dossier,
// which dossier, and which lists.
class TfCreeDossOpt : public TfAncModale {
    Q_OBJECT
public:
    explicit TfCreeDossOpt(QWidget* parent = nullptr);

    // Shows the window with its top-left corner there, in place of the centre of the screen.
    void PlaceA(const QPoint& position);

    // Set by the caller: the dossier folder names offered.
    QStringList ListeDossiers;

    // Results, read after OK: the reference dossier's folder (empty when nothing is copied) and
    // what to copy from it.
    QString DossierSource;
    bool CopieRub = false;
    bool CopieTiers = false;
    bool CopieBqe = false;
    bool CopieDvse = false;
    bool CopiePaimnt = false;
    bool CopieClasse = false;
    bool CopieClasseur = false;

    QLabel* Label1;
    QCheckBox* cbRecopier;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QComboBox* cbDoss;
    QCheckBox* cbRub;
    QCheckBox* cbTiers;
    QCheckBox* cbBqe;
    QCheckBox* cbDvse;
    QCheckBox* cbPaimnt;
    QCheckBox* cbClasse;
    QCheckBox* cbClasseur;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void cbRecopierClick();
    void bOKClick();

    std::optional<QPoint> position_;
};
