#pragma once

#include "Anc.h"

#include <QDateTime>

class QCheckBox;
class QLabel;
class QPushButton;

// Whether the backup reminder is due: the reference moment is the last backup, or the creation when
// the dossier was never backed up, and the reminder comes once NbJours times 24 hours have passed
// since it (time of day included). Never due without a reference moment.
bool RappelSauvegardeDu(const QDateTime& DtSvg, const QDateTime& DtCreat, int NbJours,
                        const QDateTime& Maintenant);

// The reminder to back up the open dossier. OK (result Accepted) asks for the backup now; the box
// "Ne plus afficher ce message" switches the reminder off in the dossier's preferences when the
// window goes.
class TfSvgRappel : public TfAncModale {
    Q_OBJECT
public:
    // PeutSauvegarder: whether the backup can run (its button is disabled otherwise).
    TfSvgRappel(bool PeutSauvegarder, QWidget* parent = nullptr);
    ~TfSvgRappel() override;

    // The computed message for the dossier's last backup (null when none) and creation.
    static QString Message(const QDateTime& DtSvg, const QDateTime& DtCreat, const QDateTime& Maintenant);

    QLabel* Label1;
    QLabel* Image1;
    QLabel* Label2;
    QCheckBox* cbPlusRappeler;
    QPushButton* bContinuer;
    QPushButton* bSauvegarder;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void FormShow();
};
