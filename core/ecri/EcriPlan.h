#pragma once

#include "ecri/Ecri.h"

#include <QDate>
#include <QString>

#include <optional>

class TEcriOper;

// A planned operation: one occurrence of a schedule, that is a template row of Ecri (Genre "P",
// dated on the due date) and its Echeanc row. Loaded by its Echeanc code; the save writes both rows
// and the delete removes both, each in one transaction.
//
// Occurrence states (EtatEch): "F" future, "E" due, "S" entered (EcriSai is then the operation
// entered from it). Period codes: 1 daily, 2 weekly, 3 every two weeks, 4 monthly, 5 every two
// months, 6 quarterly, 7 half-yearly, 8 yearly, 9 every four months.
class TEcriPlan : public TEcri {
public:
    // code < 1: a new planned operation; otherwise the occurrence of that Echeanc code is loaded.
    explicit TEcriPlan(int code = 0);

    qint32 Echeanc = 0; // Echeanc row (0: new)
    QString Lib;
    QString Abrev;
    qint32 Period = 0;
    QString EtatEch;
    std::optional<QDate> Dtfin; // last date allowed for an occurrence
    std::optional<int> Nbech;   // occurrences left after this one; none: no limit
    QString Rmq;
    qint32 EcriSai = 0; // operation entered from this occurrence (0 unless EtatEch is "S")
    bool AutoSai = false;

    void Initialise() override;
    // Loads the occurrence of that Echeanc code with its template row and splits.
    void Charge(int code) override;

    // The due date that follows this occurrence's; false when the schedule ends here.
    bool DateProchaineEcheance(QDate& Date) const;
    // Turns the object into the next occurrence (new template row, new Echeanc row, due or future
    // by the dossier's reminder days) and saves it in one unit of work. False, with nothing changed,
    // when the schedule ends here. On failure the tables and the object are as they were.
    bool GenereProchaineEcheance();
    // Enters this due occurrence as the operation Oper (prepared by the caller from the occurrence),
    // marks the occurrence entered and creates the next one, all in one unit of work: on failure
    // nothing is posted and both objects are as they were.
    void SaisitEcheance(TEcriOper& Oper);

protected:
    void ApresPostEcri() override;
    void AvantSupprEcri() override;
    std::function<void()> Memento() override { return Memorise(*this); }
};
