#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

class QAction;
class QCalendarWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class QWidget;
class TKlevDBGrid;

namespace db {
class Reader;
}

// "Echéancier des paiements": the dossier's planned operations in due-date order, each occurrence
// joined to its template operation and that operation's first split line, with a month calendar and
// an information panel that follow the current row. Every write goes through TEcriPlan except the
// due toggle, which the window posts itself. One window at a time (fEcheancier).
class TfEcheancier final : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfEcheancier(QMdiArea* Zone);
    ~TfEcheancier() override;

    TableEcheanc tEcheanc; // index I_DtEch, with the template's fields and the shown values

    TKlevDBGrid* sdbgEch;
    QMenu* tbpmEcheancier;
    QLabel* pDate;
    QToolButton* bbMoisPrec;
    QToolButton* bbMoisSuiv;
    QCalendarWidget* Calendar1;
    QWidget* pInfos1;
    QWidget* pInfos2;
    QWidget* pInfos3;
    QLabel* lProchEch;
    QLabel* lDtFin;
    QLabel* lNbEch;

    // The grid's columns, in their order.
    enum Colonne {
        colEtat,
        colDtech,
        colLib,
        colPeriod,
        colTiers,
        colPaimnt,
        colRub,
        colMtdv,
        colEuros,
        colNature
    };

    void AfficheDate();
    void AfficheInfos();
    void MajActions();

    void AppliqueOptionsAff() override;
    void ActualiseFenetre() override;
    TKlevDBGrid* GetGrille(int i) const override;

public slots:
    void MenuEditionOper();
    void MenuEditionVirement();
    void MenuEditionChargerModele();
    void MenuEditionProprietes();
    void MenuEditionVentiler();
    void MenuEditionCopier();
    void MenuEditionSupprimer();
    void MenuEditionSupprimerEchSaisies();
    void MenuEditionAEcheance();
    void MenuEditionReplanifier();
    void MenuEditionSaisir();
    void MenuEditionRechercher();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;

private:
    void tEcheancCalcFields();
    void tEcheancAfterScroll();
    void Calendar1Change();
    void PlaceCalendrier(const QDate& Date);
    void DeplaceMois(int Mois);
    void AppliqueFormats();
    void NouveauPlan(const QString& TypeEcri);
    QString LibRubrique(const db::Reader& Gabarit);
    // The account's currency; empty, with one warning, for an account that is not there.
    QString DeviseCompte(int Cpte);
    // Warns once per window of a state it cannot show (a missing split line), after the paint.
    void AvertitUneFois(const QString& Cle, const QString& Texte);
    QAction* action(const char* Nom) const;

    QSet<QString> avertissements_;
    // What every row needs, read once per refresh.
    QString deviseDossier_;
    QHash<int, QString> libPeriodes_;
    QHash<int, QString> libRubriques_;
    QHash<int, QString> devisesComptes_;
};

// The single schedule window; nullptr when none is open.
extern TfEcheancier* fEcheancier;
