#pragma once

#include "AncEcri.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TKlevDateEdit;
class TKlevNumericEdit;

// The editor of a planned operation (TEcriPlan): the schedule's description above the operation's
// fields, whose date is the due date of the next occurrence. Label and abbreviation are unique among
// the planned operations; the schedule's state follows from that date.
class TfEcriPlan : public TfAncEcri {
    Q_OBJECT
public:
    explicit TfEcriPlan(QWidget* parent = nullptr);

    int CodePlan = 0;        // the planned operation to edit or copy (Echeanc code); 0: none
    bool DepuisOper = false; // the new planned operation is made from the register operation CodeEcri
    QString LibOrig;
    QString AbrevOrig;

    QLineEdit* eLibEch;
    QLineEdit* eAbrevEch;
    TKlevNumericEdit* sneNbEch;
    TKlevDateEdit* sdeDtFinEch;
    QComboBox* cbPeriodEch; // each item carries its period code
    QCheckBox* cbAutoSai;

    void FormShow() override;

protected:
    std::unique_ptr<TEcri> ClasseEcri(int Code) const override;
    void AfficheEcri(bool Garde) override;
    void RecupereEcri() override;
    void ControleSaisie() override;
    void EnregistreEcri() override;
    void pcEcriChange() override;
    bool ResteOuvert() const override;
    QString SujetAide() const override;

private:
    void RemplitPeriodes();
};
