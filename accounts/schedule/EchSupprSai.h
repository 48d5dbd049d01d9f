#pragma once

#include "Anc.h"

#include <QDate>
#include <QString>

class QPushButton;
class TKlevDateEdit;

// "Supprimer les échéances saisies": asks the date up to which the entered occurrences leave the
// schedule (the operations entered from them stay in the accounts).
class TfEchSupprSai : public TfAncModale {
    Q_OBJECT
public:
    explicit TfEchSupprSai(QWidget* parent = nullptr);

    TKlevDateEdit* sdeDtSuppr;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    void DefinitDate(const QDate& Date);
    QDate Date() const;
    // The date as typed.
    QString TexteDate() const;

    void bOKClick();
};
