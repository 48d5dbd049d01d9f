#pragma once

#include "CochesRub.h"
#include "EtatCriteres.h"

#include "Anc.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class TKlevDateEdit;
class TKlevNumericEdit;

// The criteria dialog of a report: shows the pages the report's module uses, fills them from the
// criteria, checks them on OK and writes them back; Cancel leaves the criteria as they were.
class TfEtatCriteres : public TfAncModale {
    Q_OBJECT
public:
    // Champs: the module's sortable fields, "label=field expression" lines.
    TfEtatCriteres(QWidget* Proprietaire, TEtatCriteres& Criteres, const QStringList& Champs,
                   const TPagesCriteres& Pages);

    void accept() override;

    QTabWidget* pcCriteres;
    QComboBox* cbPeriode;
    TKlevDateEdit* sdeDateDeb;
    TKlevDateEdit* sdeDateFin;
    QCheckBox* cbOperRappr;
    QCheckBox* cbOperNonRappr;
    QCheckBox* cbOperAnnulees;
    QCheckBox* cbOperDifferees;
    QCheckBox* cbOperDebits;
    QCheckBox* cbOperCredits;
    TKlevNumericEdit* sneOperDeb;
    TKlevNumericEdit* sneOperFin;
    QLineEdit* eOperTexte;
    QListWidget* clbCptes;
    QCheckBox* cbAffCpteSolde;
    QListWidget* clbTiers;
    QLineEdit* eTiersTexte;
    QListWidget* clbRub;
    QListWidget* clbClasses;
    QListWidget* clbPaimnt;
    QLineEdit* ePaimntTexte;
    QListWidget* lbTriSrce;
    QListWidget* lbTriDest;
    QComboBox* cbTypePeriode;
    QComboBox* cbDvse;
    QComboBox* cbBudget;
    QPushButton* bOK;

private:
    QWidget* pageOperations();
    QWidget* pageListe(QListWidget*& Liste, const QString& Nom, QLineEdit** Texte, bool Inverser,
                       QCheckBox* Supplement = nullptr);
    QWidget* pageTri();
    QWidget* pageCumuls();
    QWidget* pageDevise();
    QWidget* pageBudget();
    void montrePage(PageCriteres Page, QWidget* Onglet);
    void AfficheCriteres();
    bool ControleCriteres();
    void RecupereCriteres();
    void InitListeComptes();
    void InitListeRubriques();
    void InitListeTri();
    void cbPeriodeChange();
    void clbRubClickCheck(int Index);

    TEtatCriteres& criteres_;
    QStringList champs_;
    TPagesCriteres pages_;
    QList<TLigneRub> lignesRub_;
    bool cocheEnCours_ = false;
    bool majDates_ = false; // the dates are being set from the period or the criteria
};
