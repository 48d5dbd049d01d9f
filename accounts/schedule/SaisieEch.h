#pragma once

#include "EcriOper.h"

#include <QDate>

#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class TEcriPlan;

// "Saisie des opérations planifiées à échéance": the operation entry dialog prefilled, one due
// occurrence after the other in due-date order, from the planned operation's template. "Saisir"
// enters the operation as corrected, marks the occurrence entered and creates the plan's next
// occurrence, in one unit of work; "Ne pas saisir" leaves the occurrence due; "Fermer" (Escape) ends
// the walk. After each step the first due occurrence after the last one shown is read again, so an
// occurrence created meanwhile is met in its place and a skipped one is not shown twice.
class TfSaisieEch : public TfEcriOper {
    Q_OBJECT
public:
    explicit TfSaisieEch(QWidget* parent = nullptr);
    ~TfSaisieEch() override;

    QLabel* lLibEch;
    QLabel* lLibPeriod;
    QLabel* lProchEch;
    QPushButton* bFermer;

    // The occurrence on screen (Echeanc code); 0 before the first and after the last.
    int CodeEcheance() const;

    void FormShow() override;
    void bAnnulerClick();

protected:
    void AfficheEcri(bool Garde) override;
    void EnregistreEcri() override;
    QString SujetAide() const override;

private:
    // Shows the first due occurrence after the last one shown, or ends the walk.
    void EcheanceSuivante();
    void apresValider();

    std::unique_ptr<TEcriPlan> plan_;
    // The key (due date, code) of the last occurrence shown.
    std::optional<std::pair<QDate, int>> derniere_;
    bool saisie_ = false; // an occurrence was entered by the current click of "Saisir"
};

// Walks the due occurrences in TfSaisieEch; what was entered is in the tables and the open windows
// are told to refresh.
void SaisirEcheances();
