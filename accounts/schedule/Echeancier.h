#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

class QAction;
class QCalendarWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class QWidget;
class TKlevDBGrid;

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
    // The template operation of an occurrence with its first split line, as read.
    struct Gabarit {
        QList<QVariant> champs; // in the order of the template's fields shown; invalid for Null
        bool ligneTrouvee = false;
        double ligneMt = 0;
        int ligneRub = 0;
    };
    // The template of that code; nullptr when it is not there. The templates of the occurrences
    // due from that date on are read with it, for the rows painted after it.
    const Gabarit* GabaritDe(int Ecri, const QDate& Dtech);
    QString LibRubrique(const Gabarit& Modele);
    // The account's currency; empty, with one warning, for an account that is not there.
    QString DeviseCompte(int Cpte);
    // Warns once per window of a state it cannot show (a missing split line), after the paint.
    void AvertitUneFois(const QString& Cle, const QString& Texte);

    QSet<QString> avertissements_;
    // What every row needs, read once per refresh.
    QString deviseDossier_;
    QHash<int, QString> libPeriodes_;
    QHash<int, QString> libRubriques_;
    QHash<int, QString> devisesComptes_;
    QHash<int, Gabarit> gabarits_; // by template code, until the rows are read again
    // The display rate from a currency to another on a date, read once per refresh.
    std::optional<double> Taux(const QString& De, const QString& Vers, const QDate& Date);
    QHash<QString, std::optional<double>> taux_;
};

// The single schedule window; nullptr when none is open.
extern TfEcheancier* fEcheancier;
