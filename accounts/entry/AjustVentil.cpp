/*
 * Asks what to do when an operation's amount differs from the total of its split lines, and
 * applies the total to the operation if asked. DemandeAjustement hands the question to the
 * installed presenter if there is one, otherwise it fills in a TfAjustVentil, runs it and turns
 * the checked button into a TChoixAjust. AjusteMontant is a separate step, left to the caller.
 */
#include "AjustVentil.h"

#include "Boutons.h"
#include "base/Format.h"
#include "base/NumberMask.h"
#include "data/Codes.h"
#include "ecri/Ecri.h"
#include "services/Globals.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kFormat = QStringLiteral("###,###,###,###,##0.00");

// The function-local static is built on first use, so the presenter can be installed during
// start-up whatever the order in which static objects are created.
PresentateurAjust& presentateur() {
    static PresentateurAjust p;
    return p;
}

} // namespace

TfAjustVentil::TfAjustVentil(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Ajuster les montants"));
    auto* principal = new QVBoxLayout(this);
    lMtOper = new QLabel(QStringLiteral("Le montant de l'opération bancaire à ventiler est de %s %s "), this);
    lMtVentil = new QLabel(
        QStringLiteral("alors que le montant total des lignes de ventilation est de %s %s."), this);
    lMtReste = new QLabel(QStringLiteral("Le montant non affecté est donc de %s %s."), this);
    for (QLabel* l : {lMtOper, lMtVentil, lMtReste})
        principal->addWidget(l);
    auto* cadre = new QGroupBox(QStringLiteral("Voulez vous..."), this);
    auto* choix = new QVBoxLayout(cadre);
    rbCorriger =
        new QRadioButton(QStringLiteral("&Corriger la ventilation immédiatement (conseillé)"), cadre);
    rbAjuster =
        new QRadioButton(QStringLiteral("A&juster le montant de l'opération bancaire et continuer"), cadre);
    rbConserver =
        new QRadioButton(QStringLiteral("C&onserver la ventilation non équilibrée et continuer"), cadre);
    rbCorriger->setObjectName(QStringLiteral("rbCorriger"));
    rbAjuster->setObjectName(QStringLiteral("rbAjuster"));
    rbConserver->setObjectName(QStringLiteral("rbConserver"));
    for (QRadioButton* b : {rbCorriger, rbAjuster, rbConserver})
        choix->addWidget(b);
    rbCorriger->setChecked(true);
    principal->addWidget(cadre);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setText(QStringLiteral("OK"));
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Ecri_ventiler"));
    rbCorriger->setFocus();
}

int TfAjustVentil::GetChoix() const {
    if (rbCorriger->isChecked())
        return 0;
    // With "correct" excluded above, an unchecked "adjust" can only mean "keep", because the three
    // buttons share one parent and exclude each other.
    return rbAjuster->isChecked() ? 1 : 2;
}

void TfAjustVentil::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (QWidget* principale = FenetrePrincipale())
        move(principale->x() + 250, principale->y() + 180);
    const auto montant = [this](double mt) { return base::FormatFloat(kFormat, mt); };
    // The label texts are their own templates: this replaces their %s marks with the values. The
    // amounts and LibDevise must therefore be set before the first show, and each question needs a
    // new dialog.
    lMtOper->setText(base::Format(lMtOper->text(), {montant(MtOper), LibDevise}));
    lMtVentil->setText(base::Format(lMtVentil->text(), {montant(MtVentil), LibDevise}));
    lMtReste->setText(base::Format(lMtReste->text(), {montant(MtOper - MtVentil), LibDevise}));
    QApplication::beep();
}

TChoixAjust DemandeAjustement(double MtOper, double MtVentil, const QString& LibDevise) {
    if (presentateur())
        return presentateur()(MtOper, MtVentil, LibDevise);
    TfAjustVentil ajust(FenetrePrincipale());
    ajust.MtOper = MtOper;
    ajust.MtVentil = MtVentil;
    ajust.LibDevise = LibDevise;
    if (ajust.exec() != QDialog::Accepted)
        return TChoixAjust::Annule;
    // Indexed by GetChoix, so the order must stay 0 correct, 1 adjust, 2 keep. Annule is absent
    // because a cancelled dialog has already returned.
    static constexpr TChoixAjust kChoix[] = {TChoixAjust::Corriger, TChoixAjust::Ajuster,
                                             TChoixAjust::Conserver};
    return kChoix[ajust.GetChoix()];
}

PresentateurAjust DefinitPresentateurAjust(PresentateurAjust Presentateur) {
    // The previous presenter is returned so that the caller can put it back afterwards.
    return std::exchange(presentateur(), std::move(Presentateur));
}

void AjusteMontant(TEcri& Ecri, double Total) {
    // The amount is stored without a sign and the direction carries it: a total of -50 on a debit
    // becomes a credit of 50, while +50 leaves the debit as it is.
    Ecri.MtDevise = std::abs(Total);
    if (Total < 0)
        Ecri.Sens = Ecri.Sens == kSensDebit ? kSensCredit : kSensDebit;
}
