/*
 * Asks for the date up to which occurrences already entered are to be removed from the schedule.
 * The dialog deletes nothing itself: DefinitDate fills the field, and Date and TexteDate give back
 * the entry as a date or as typed. OK closes it only once the field holds a valid date.
 */
#include "EchSupprSai.h"

#include "Boutons.h"
#include "LdgrRes.h"
#include "klevctrl/KlevDateEdit.h"
#include "services/MsgDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kImageSaisie = 30;

} // namespace

TfEchSupprSai::TfEchSupprSai(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fEchSupprSai"));
    setWindowTitle(QStringLiteral("Supprimer les échéances saisies"));
    resize(444, 256);
    auto* principal = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* image = new QLabel(this);
    // Without the shared resources the label stays empty and the dialog still works.
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        image->setPixmap(ressources->ilBoutons.value(kImageSaisie).pixmap(16, 16));
    haut->addWidget(image, 0, Qt::AlignTop);
    auto* texte =
        new QLabel(QStringLiteral("Cette fonction supprime de l'échéancier les échéances déjà saisies dans "
                                  "le livre de comptes, marquées de ce symbole.\n\n"
                                  "Seules les échéances sont supprimées de l'échéancier : les opérations "
                                  "bancaires saisies à partir de ces échéances restent dans vos comptes."),
                   this);
    texte->setWordWrap(true);
    haut->addWidget(texte, 1);
    principal->addLayout(haut);
    sdeDtSuppr = new TKlevDateEdit(this);
    sdeDtSuppr->setObjectName(QStringLiteral("sdeDtSuppr"));
    sdeDtSuppr->SetDateKind(sdkDDMMYYYY);
    sdeDtSuppr->SetCheckDate(true);
    sdeDtSuppr->SetNullAllowed(false);
    auto* ligne = new QHBoxLayout;
    auto* etiquette = new QLabel(QStringLiteral("Supprimer les échéances &jusqu'au :"), this);
    etiquette->setBuddy(sdeDtSuppr);
    sdeDtSuppr->setAccessibleName(QStringLiteral("Supprimer les échéances jusqu'au"));
    ligne->addWidget(etiquette);
    ligne->addWidget(sdeDtSuppr);
    ligne->addStretch();
    principal->addLayout(ligne);
    principal->addStretch();
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setText(QStringLiteral("OK"));
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Its "Aide" has no page of its own: F1 shows the help contents.
    sdeDtSuppr->setFocus();
}

// The format follows the day, month, year order set on the field: 5 March 2024 becomes
// "05/03/2024". An invalid date gives an empty text.
void TfEchSupprSai::DefinitDate(const QDate& Date) {
    sdeDtSuppr->setText(Date.toString(QStringLiteral("dd/MM/yyyy")));
}

QDate TfEchSupprSai::Date() const {
    return sdeDtSuppr->GetDateTime();
}

QString TfEchSupprSai::TexteDate() const {
    return sdeDtSuppr->text();
}

void TfEchSupprSai::bOKClick() {
    // Enter can trigger OK while the cursor is still in the date field; moving the focus makes
    // that field lose it before the checks run.
    bOK->setFocus();
    if (!validateFocusedField())
        return;
    // An entry that yields no valid date keeps the dialog open and puts the cursor back in the
    // field, so code that runs after an accepted dialog can rely on Date.
    if (!Date().isValid()) {
        sdeDtSuppr->setFocus();
        return;
    }
    accept();
}
