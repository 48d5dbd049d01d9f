#pragma once

#include "Anc.h"

#include "db/Query.h"

#include <QDateTime>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class TKlevDBGrid;
class TKlevDateEdit;
class TKlevNumericEdit;

// The dated exchange rates of one currency against the local currency: both directions of the pair
// are read, a rate of a date is added or replaced, a dated rate deleted (never the last one), and the
// currency calculator started.
class TfHistoTxDvse : public TfAncModale {
    Q_OBJECT
public:
    explicit TfHistoTxDvse(QWidget* parent = nullptr);
    ~TfHistoTxDvse() override;

    // Finds the currency and the local currency; an internal error (and base::EAbort) when either is
    // missing. Run before showing the window.
    void Prepare(const QString& CodeDvse, const QDateTime& DateDvse);

    db::Query tChangeDv; // the rows of the currency towards the local currency, by date
    TKlevDBGrid* sdbgChangedv;
    QLabel* lLibDvse;
    TKlevDateEdit* sdeDtTx;
    TKlevNumericEdit* sneDvseEnLocale;
    TKlevNumericEdit* sneLocaleEnDvse;
    QLabel* lDvseEnLocale;
    QLabel* lLocaleEnDvse;
    QPushButton* bActualiser;
    QPushButton* bSupprimer;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    QToolButton* bbCalculatrice;

    void Actualise();
    void Supprime();

protected:
    bool hasHelp() const override { return true; }

private:
    void Lit(const QDate& jusquA);
    void AfficheLigne();
    void CalculeInverse();

    QString codeDvse_;
    QString deviseLocale_;
};
