#pragma once

#include "Anc.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The prompt for the password of a protected dossier. OK closes the window only once the typed
// password (trimmed) matches the stored form; a wrong one is refused and may be typed again.
class TfMotPasse : public TfAncModale {
    Q_OBJECT
public:
    // MotPasseStocke: the stored form of the dossier's password, as its record holds it.
    explicit TfMotPasse(const QString& MotPasseStocke, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* eMotPasse;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

private:
    void bOKClick();

    QString motPasseStocke_;
};

// Sets, changes or removes the password of the open dossier.
class TfChgPasse : public TfAncModale {
    Q_OBJECT
public:
    explicit TfChgPasse(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* lAncienMotPasse;
    QLineEdit* eAncienMotPasse;
    QLabel* Label3;
    QLineEdit* eNouvMotPasse;
    QLabel* Label4;
    QLineEdit* eVerifMotPasse;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void bOKClick();
};
