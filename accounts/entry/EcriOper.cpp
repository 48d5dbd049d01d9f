/*
 * Enters and edits bank operations and transfers, and settles when a deferred one is debited.
 * TfEcriOper extends the hooks of TfAncEcri: AfficheEcri fills the deferred box from Ecri->Etat,
 * RecupereEcri turns the box back into a state, and ControleSaisie reads that state, so
 * RecupereEcri has to run before it. For a deferred operation ControleSaisie proposes a date, has
 * it confirmed through DemandeDateDebit and stores the answer in Ecri->Dtdeb. The confirmation
 * comes from TfOperDiff unless a replacement presenter, held in one static, has been set.
 */
#include "EcriOper.h"

#include "Boutons.h"
#include "Calendrier.h"
#include "LdgrRes.h"
#include "Refresh.h"
#include "base/Errors.h"
#include "data/Codes.h"
#include "data/DmCompte.h"
#include "ecri/EcriOper.h"
#include "klevctrl/KlevDateEdit.h"
#include "libs/LibCpte.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("EcriOper");

// It starts as an empty function, which DemandeDateDebit tests to choose the dialog.
PresentateurOperDiff& presentateur() {
    static PresentateurOperDiff p;
    return p;
}

std::optional<QDate> DemandeDateDebit(QWidget* Dialogue, TEcri& Ecri, const QDate& Propose) {
    if (presentateur())
        return presentateur()(Ecri, Propose);
    TfOperDiff diff(FenetrePrincipale());
    // bOKClick compares the typed date with this operation's own date, so the pointer has to be
    // set before exec.
    diff.Ecri = &Ecri;
    diff.sdeDtDeb->setText(Propose.toString(QStringLiteral("dd/MM/yyyy")));
    diff.move(Dialogue->x() + 120, Dialogue->y() + 120);
    if (diff.exec() != QDialog::Accepted)
        return std::nullopt;
    return diff.sdeDtDeb->GetDateTime();
}

} // namespace

// With a debit day of 5, an operation of 20 December 2023 passes the day test, month 13 wraps to
// January and the result is 5 January 2024. With a debit day of 31, one of 10 February 2024 stays
// in its month and the day is cut to 29. On an account without deferred debit, a date in March
// gives 31 March whatever JourDebit holds.
QDate DateDebitDiffere(const QDate& Dt, bool DebitDiffere, int JourDebit) {
    int annee = Dt.year(), mois = Dt.month();
    if (!DebitDiffere)
        return QDate(annee, mois, DernierJourMois(annee, mois));
    // The month advances only when the day test holds, because && does not evaluate its right side
    // otherwise. An operation made on the debit day itself already goes to the next month.
    if (Dt.day() >= JourDebit && ++mois > 12) {
        mois = 1;
        ++annee;
    }
    return QDate(annee, mois, std::min(std::max(JourDebit, 1), DernierJourMois(annee, mois)));
}

// Hands back the presenter that was in place, so that the caller can restore it afterwards.
PresentateurOperDiff DefinitPresentateurOperDiff(PresentateurOperDiff Presentateur) {
    return std::exchange(presentateur(), std::move(Presentateur));
}

TfEcriOper::TfEcriOper(QWidget* parent) : TfAncEcri(parent) {
    cbDifferee = new QCheckBox(QStringLiteral("Opération &différée"), this);
    cbDifferee->setObjectName(QStringLiteral("cbDifferee"));
    grille->addWidget(cbDifferee, grille->rowCount(), 1, 1, 3);
    setTabOrder(cbPointCred, cbDifferee);
    setTabOrder(cbDifferee, bModele);
}

std::unique_ptr<TEcri> TfEcriOper::ClasseEcri(int Code) const {
    return std::make_unique<TEcriOper>(Code);
}

void TfEcriOper::FormShow() {
    // The titles below depend on Ecri->Code and Ecri->Type, so the base call that prepares Ecri
    // comes first.
    TfAncEcri::FormShow();
    if (Ecri->Code == 0) {
        if (VirementSeul) {
            pcEcri->setTabVisible(tsOper, false);
            bModele->hide();
            setWindowTitle(QStringLiteral("Nouveau virement"));
        } else {
            setWindowTitle(QStringLiteral("Nouvelles opérations bancaires"));
        }
    } else if (Ecri->Type == kTypeNormal) {
        setWindowTitle(Copie ? QStringLiteral("Copier l'opération bancaire")
                             : QStringLiteral("Modifier l'opération bancaire"));
    } else {
        setWindowTitle(Copie ? QStringLiteral("Copier le virement") : QStringLiteral("Modifier le virement"));
    }
}

QString TfEcriOper::SujetAide() const {
    if (Copie)
        return QStringLiteral("Ecri_copieroper");
    return CodeEcri == 0 ? QStringLiteral("Ecri_nouvoper") : QStringLiteral("Ecri_modif");
}

void TfEcriOper::AfficheEcri(bool Garde) {
    TfAncEcri::AfficheEcri(Garde);
    cbDifferee->setChecked(Ecri->Etat == kEtatDifferee);
}

void TfEcriOper::RecupereEcri() {
    TfAncEcri::RecupereEcri();
    // The box cannot express a cancelled operation. Without this return, the lines below would
    // turn it into a deferred or an effective one.
    if (Ecri->Etat == kEtatAnnulee)
        return;
    if (cbDifferee->isChecked()) {
        Ecri->Etat = kEtatDifferee;
        return;
    }
    Ecri->Etat = kEtatEffective;
    // An effective operation keeps no debit date still to come: unticking the box on one deferred
    // to next week drops that date, while a date of today or earlier stays.
    if (Ecri->Dtdeb && *Ecri->Dtdeb > Aujourdhui())
        Ecri->Dtdeb.reset();
}

void TfEcriOper::ControleSaisie() {
    TfAncEcri::ControleSaisie();
    const bool differeOuAnnule = Ecri->Etat == kEtatDifferee || Ecri->Etat == kEtatAnnulee;
    // The credit side's reconciliation box counts only on the transfer page, as a plain operation
    // has one account.
    if (differeOuAnnule && (cbPointDeb->isChecked() || (PageVirement() && cbPointCred->isChecked())))
        Refuse(cbDifferee,
               QStringLiteral("Une opération bancaire annulée ou différée ne peut pas être rapprochée"));
    if (Ecri->Etat != kEtatDifferee)
        return;
    QDate propose;
    // A date already held is proposed again, so editing a deferred operation does not go back to
    // the account's usual day. Otherwise the account is looked up first, because its settings are
    // read from the record on which tCpte then stands.
    if (Ecri->Dtdeb) {
        propose = *Ecri->Dtdeb;
    } else {
        if (!w_RechCpteCode(Ecri->Cpte))
            ErreurInterneAbort(kModule, QStringLiteral("TfEcriOper.ControleSaisie (w_RechCpteCode)"), 20,
                               QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé"),
                               {Ecri->Cpte});
        const TableCompte& c = dmCompte->tCpte;
        propose = DateDebitDiffere(Ecri->Dt, c.Debitdiff->AsInteger() == 1, c.Jourdebit->AsInteger());
    }
    const std::optional<QDate> date = DemandeDateDebit(this, *Ecri, propose);
    // Cancelling the date leaves by exception, before Dtdeb is touched.
    if (!date)
        throw base::EAbort();
    Ecri->Dtdeb = *date;
}

void TfEcriOper::EnregistreEcri() {
    TfAncEcri::EnregistreEcri();
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
}

// Sets the box from the deferred-debit setting of the account named in cbCpteDeb, found by label
// or abbreviation. It acts on new entries only: for an existing operation, or the source of a
// copy, CodeEcri is not 0 and the stored state must survive a mere passage through the field. An
// empty account name changes nothing, whereas an unknown one is an internal error.
void TfEcriOper::differeSelonCompte() {
    const QString texte = cbCpteDeb->currentText().trimmed();
    if (CodeEcri != 0 || texte.isEmpty())
        return;
    if (!w_RechCpteAbrevLib(texte, 1))
        ErreurInterneAbort(
            kModule, QStringLiteral("TfEcriOper.cbPaimntExit"), 10,
            QStringLiteral("Problème de recherche (Compte.db):\r\nCompte '%s' non trouvé (Lib/Abrev)"),
            {texte});
    cbDifferee->setChecked(dmCompte->tCpte.Debitdiff->AsInteger() == 1);
}

void TfEcriOper::cbCpteDebExit() {
    TfAncEcri::cbCpteDebExit();
    differeSelonCompte();
}

void TfEcriOper::cbPaimntExit() {
    TfAncEcri::cbPaimntExit();
    differeSelonCompte();
}

// ---------------------------------------------------------------------------------------------

TfOperDiff::TfOperDiff(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Opération différée"));
    auto* principal = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    haut->addWidget(image, 0, Qt::AlignTop);
    haut->addWidget(
        new QLabel(QStringLiteral("Vous venez de saisir une opération bancaire à débit différé.\n"
                                  "Le débit ou le crédit du compte sélectionné ne se fera qu'à la\n"
                                  "date indiquée ci dessous.\n"
                                  "Modifiez éventuellement la date et appuyez sur le bouton OK\n"
                                  "pour continuer. Appuyer sur le bouton Annuler pour revenir\n"
                                  "à l'opération bancaire."),
                   this));
    principal->addLayout(haut);
    sdeDtDeb = new TKlevDateEdit(this);
    sdeDtDeb->setObjectName(QStringLiteral("sdeDtDeb"));
    sdeDtDeb->SetDateKind(sdkDDMMYYYY);
    sdeDtDeb->SetCheckDate(true);
    sdeDtDeb->SetNullAllowed(false);
    sdeDtDeb->SetClock(Aujourdhui);
    auto* ligne = new QHBoxLayout;
    auto* etiquette = new QLabel(QStringLiteral("&Différer cette opération au:"), this);
    etiquette->setBuddy(sdeDtDeb);
    ligne->addWidget(etiquette);
    ligne->addWidget(sdeDtDeb);
    bbCalendrier = new QToolButton(this);
    bbCalendrier->setObjectName(QStringLiteral("bbCalendrier"));
    bbCalendrier->setToolTip(QStringLiteral("Calendrier"));
    bbCalendrier->setAccessibleName(QStringLiteral("Calendrier"));
    bbCalendrier->setAutoRaise(true);
    // Without focus of its own, the button leaves the focus in the date field when it is clicked.
    bbCalendrier->setFocusPolicy(Qt::NoFocus);
    if (dmLdgrRes())
        bbCalendrier->setIcon(dmLdgrRes()->ilBoutons.value(55));
    mcCalendrier = new TCalendrierSurgissant(this);
    connect(bbCalendrier, &QToolButton::clicked, this, [this] { mcCalendrier->Bascule(sdeDtDeb); });
    ligne->addWidget(bbCalendrier);
    ligne->addStretch();
    principal->addLayout(ligne);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setText(QStringLiteral("OK"));
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Ecri_differee"));
    sdeDtDeb->setFocus();
}

// Accepts only a valid date later than both today and the operation's date. If today is 10 May and
// the operation is dated 15 May, 15 May is refused and 16 May accepted. A refusal keeps the dialog
// open with the focus back on the date.
void TfOperDiff::bOKClick() {
    // Enter can trigger OK while the date is still being typed; moving the focus makes the field
    // lose it before its value is read.
    bOK->setFocus();
    if (!validateFocusedField())
        return;
    const QDate date = sdeDtDeb->GetDateTime();
    if (!date.isValid() || Aujourdhui() >= date) {
        MsgErreur(this,
                  QStringLiteral("La date de débit différée saisie doit être postérieure à la date du jour"));
        sdeDtDeb->setFocus();
        return;
    }
    if (Ecri && date <= Ecri->Dt) {
        MsgErreur(this, QStringLiteral("La date de débit différée saisie doit être postérieure à la date de "
                                       "l'opération bancaire"));
        sdeDtDeb->setFocus();
        return;
    }
    accept();
}
