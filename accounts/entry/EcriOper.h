#pragma once

#include "AncEcri.h"

#include <QDate>

class QCheckBox;
class QPushButton;
class QToolButton;
class TCalendrierSurgissant;
class TKlevDateEdit;

// The entry dialog of bank operations and transfers (TEcriOper): the deferred-debit box, the
// deferred debit date asked on OK, and the refresh of the account managers and registers after each
// save.
class TfEcriOper : public TfAncEcri {
    Q_OBJECT
public:
    explicit TfEcriOper(QWidget* parent = nullptr);

    // A new entry that can only be a transfer.
    bool VirementSeul = false;

    QCheckBox* cbDifferee;

    void FormShow() override;
    void cbCpteDebExit() override;
    void cbPaimntExit() override;

protected:
    std::unique_ptr<TEcri> ClasseEcri(int Code) const override;
    void AfficheEcri(bool Garde) override;
    void RecupereEcri() override;
    void ControleSaisie() override;
    void EnregistreEcri() override;
    QString SujetAide() const override;

private:
    void differeSelonCompte();
};

// The debit date proposed for a deferred operation dated Dt on an account: on a deferred-debit
// account its debit day of the month of Dt, or of the next month from that day on; on any other
// account the last day of the month of Dt. A day past the month's end is its last day.
QDate DateDebitDiffere(const QDate& Dt, bool DebitDiffere, int JourDebit);

// "Opération différée": asks the debit date of a deferred operation, later than today and than the
// operation's date.
class TfOperDiff : public TfAncModale {
    Q_OBJECT
public:
    explicit TfOperDiff(QWidget* parent = nullptr);

    TEcri* Ecri = nullptr; // the operation being entered, set by the caller
    TKlevDateEdit* sdeDtDeb;
    QToolButton* bbCalendrier;
    TCalendrierSurgissant* mcCalendrier;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    void bOKClick();
};

// Asks the debit date in TfOperDiff, proposing Propose; nothing when the user cancelled. The
// presenter can be replaced (tests answer without a window); an empty one restores the dialog.
using PresentateurOperDiff = std::function<std::optional<QDate>(TEcri& Ecri, const QDate& Propose)>;
PresentateurOperDiff DefinitPresentateurOperDiff(PresentateurOperDiff Presentateur);
