/*
 * Builds and runs three modal dialogs: the properties of a budget, the choice of a recalculation
 * mode and the label of a budget line. The constructors only create the widgets; the property and
 * label dialogs load their values when shown, so the caller sets the input member between the two
 * and reads the result member after acceptance. The property dialog opens its own budget table on
 * show, and on OK checks the fields before writing the row in one transaction. A failed check or
 * lookup leaves by exception through SignaleErreurs, so accept is not reached.
 */
#include "BudgetDialogues.h"

#include "Boutons.h"
#include "LdgrRes.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "base/Errors.h"
#include "budget/CalcBudg.h"
#include "budget/LibBudg.h"
#include "data/DmBudget.h"
#include "db/Database.h"
#include "db/FrenchText.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("PropBudget");
constexpr int kImageGeneral = 3, kImageNotes = 18;
constexpr int kSonChangementPage = 3;

// Returns the pointer it was given, with its concrete type, so a widget can be created, named and
// stored in one expression.
template <class Champ> Champ* Nomme(Champ* champ, const char* nom) {
    champ->setObjectName(QString::fromLatin1(nom));
    return champ;
}

// A label with its buddy.
QLabel* Etiquette(QWidget* parent, const QString& texte, QWidget* champ) {
    auto* etiquette = new QLabel(texte, parent);
    // The buddy makes the '&' letter of the text a keyboard shortcut that moves the focus to the
    // field.
    etiquette->setBuddy(champ);
    return etiquette;
}

// An explanation under a choice, indented.
QLabel* Explication(QWidget* parent, const QStringList& lignes) {
    auto* l = new QLabel(lignes.join(QLatin1Char('\n')), parent);
    l->setContentsMargins(20, 0, 0, 6);
    return l;
}

// The button pointers are references to the dialog's own members, which are filled in here. Only
// Cancel is connected; each dialog connects OK itself because what must happen before accepting
// differs.
void AjouteBoutons(QDialog* dialogue, QVBoxLayout* disposition, QPushButton*& bOK, QPushButton*& bAnnuler,
                   QPushButton*& bAide) {
    BoutonsDialogue(dialogue, bOK, bAnnuler, bAide);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    QObject::connect(bAnnuler, &QPushButton::clicked, dialogue, &QDialog::reject);
}

int AnneeCourante() {
    return Aujourdhui().year();
}

} // namespace

TfPropBudget::TfPropBudget(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Propriétés du budget"));
    pcBudget = Nomme(new QTabWidget(this), "pcBudget");
    tsGeneral = Nomme(new QWidget, "tsGeneral");
    tsNotes = Nomme(new QWidget, "tsNotes");

    auto* gbGeneral = new QGroupBox(QStringLiteral("Général"), tsGeneral);
    dbeLib = Nomme(new QLineEdit(gbGeneral), "dbeLib");
    dbeLib->setMaxLength(80);
    dbeLib->setMinimumWidth(dbeLib->fontMetrics().averageCharWidth() * 45);
    dbeAbrev = Nomme(new QLineEdit(gbGeneral), "dbeAbrev");
    dbeAbrev->setMaxLength(5);
    // textEdited fires for typing but not for setText, so rewriting the text here does not call
    // the handler again. The cursor position is saved because setText moves it to the end, which
    // would disturb typing in the middle of the abbreviation.
    connect(dbeAbrev, &QLineEdit::textEdited, this, [this](const QString& texte) {
        const int curseur = dbeAbrev->cursorPosition();
        dbeAbrev->setText(texte.toUpper());
        dbeAbrev->setCursorPosition(curseur);
    });
    cbDvse = Nomme(new QComboBox(gbGeneral), "cbDvse");
    cbDvse->setEditable(true);
    // Typed text is not added to the list; cbDvseExit turns it into a known currency label or
    // empties the field.
    cbDvse->setInsertPolicy(QComboBox::NoInsert);
    auto* formGeneral = new QFormLayout(gbGeneral);
    formGeneral->addRow(Etiquette(gbGeneral, QStringLiteral("&Libellé budget:"), dbeLib), dbeLib);
    formGeneral->addRow(Etiquette(gbGeneral, QStringLiteral("&Abréviation:"), dbeAbrev), dbeAbrev);
    formGeneral->addRow(Etiquette(gbGeneral, QStringLiteral("&Devise:"), cbDvse), cbDvse);

    auto* gbAuto = new QGroupBox(QStringLiteral("Calcul automatique"), tsGeneral);
    dbcbAuto =
        Nomme(new QCheckBox(QStringLiteral("Calculer automatiquement les montants du budget à partir d'une\n"
                                           "année écoulée (situation réelle)"),
                            gbAuto),
              "dbcbAuto");
    sneAnneeRef = Nomme(new QSpinBox(gbAuto), "sneAnneeRef");
    // Zero can be entered on purpose: sneAnneeRefExit replaces it with the previous year.
    sneAnneeRef->setRange(0, 9999);
    sneAnneeRef->setAlignment(Qt::AlignRight);
    sneAnneeRef->setAccessibleName(QStringLiteral("Année de référence pour le calcul"));
    lAnneeRef = Etiquette(gbAuto, QStringLiteral("&Année de référence pour le calcul:"), sneAnneeRef);
    auto* annee = new QHBoxLayout;
    annee->addWidget(lAnneeRef);
    annee->addWidget(sneAnneeRef);
    annee->addStretch();
    auto* dispoAuto = new QVBoxLayout(gbAuto);
    dispoAuto->addWidget(dbcbAuto);
    dispoAuto->addLayout(annee);

    dbrgArrondi = Nomme(new QGroupBox(QStringLiteral("Méthode d'arrondi"), tsGeneral), "dbrgArrondi");
    auto* dispoArrondi = new QVBoxLayout(dbrgArrondi);
    for (const QString& texte :
         {QStringLiteral("Aucun arrondi"), QStringLiteral("A l'unité supérieure"),
          QStringLiteral("A la dizaine supérieure"), QStringLiteral("A la centaine supérieure")}) {
        // The position in rbArrondi is the number stored in the Arrondi field, so changing the
        // order of these texts would change the meaning of the budgets already saved.
        rbArrondi << new QRadioButton(texte, dbrgArrondi);
        dispoArrondi->addWidget(rbArrondi.last());
    }
    auto* general = new QVBoxLayout(tsGeneral);
    general->addWidget(gbGeneral);
    general->addWidget(gbAuto);
    general->addWidget(dbrgArrondi);

    dbmRmq = Nomme(new QPlainTextEdit(tsNotes), "dbmRmq");
    dbmRmq->setLineWrapMode(QPlainTextEdit::NoWrap);
    dbmRmq->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbmRmq->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* notes = new QVBoxLayout(tsNotes);
    notes->addWidget(Etiquette(tsNotes, QStringLiteral("&Notes:"), dbmRmq));
    notes->addWidget(dbmRmq, 1);

    pcBudget->addTab(tsGeneral, ImageBouton(kImageGeneral), QStringLiteral("Général"));
    pcBudget->addTab(tsNotes, ImageBouton(kImageNotes), QStringLiteral("Notes"));
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pcBudget, 1);
    AjouteBoutons(this, disposition, bOK, bAnnuler, bAide);

    addExitCheck(sneAnneeRef, [this] { sneAnneeRefExit(); });
    addExitCheck(cbDvse, [this] { cbDvseExit(); });
    connect(dbcbAuto, &QCheckBox::toggled, this, [this] { dbcbAutoClick(); });
    connect(pcBudget, &QTabWidget::currentChanged, this, [] { w_JoueSon(kSonChangementPage); });
    // The field that still has the focus is validated first, and a refusal there stops the save.
    // bOKClick runs inside SignaleErreurs because Refuse leaves it by exception.
    connect(bOK, &QPushButton::clicked, this, [this] {
        if (validateFocusedField())
            SignaleErreurs(this, [this] { bOKClick(); });
    });
    // AjouteBoutons has already connected reject to this button; Qt calls slots in connection
    // order, so the table is closed after the rejection.
    connect(bAnnuler, &QPushButton::clicked, this, [this] { tBudget.Close(); });
}

void TfPropBudget::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The window system also sends show events, for example when a minimised window is restored.
    // Loading the fields again at that point would wipe out what the user has typed.
    if (evenement->spontaneous())
        return;
    // The dialog is still being shown here, so the rejection is queued and takes effect once
    // control is back in the event loop.
    if (!SignaleErreurs(this, [this] { FormShow(); }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Loads the fields from the budget CodeBudget, or with defaults when it is 0, and keeps the
// original label, abbreviation and currency for the comparisons made in bOKClick. The currency is
// handled last, since both cases only provide its code.
void TfPropBudget::FormShow() {
    setHelpPage(bAide, CodeBudget == 0 ? QStringLiteral("Budg_nouv") : QStringLiteral("Budg_prop"));
    tBudget.Open();
    cbDvse->clear();
    db::Table& devises = dmDossier->tDevise;
    // This loop leaves the shared currency table at its end; the search by code further down puts
    // it back on a row before its label is read.
    for (devises.First(); !devises.Eof(); devises.Next())
        cbDvse->addItem(devises.FieldByName(QStringLiteral("Lib")).AsString());
    QString devise;
    if (CodeBudget == 0) {
        setWindowTitle(QStringLiteral("Nouveau budget"));
        LibOrigine.clear();
        AbrevOrigine.clear();
        devise = w_DeviseDossier();
        dbcbAuto->setChecked(true);
        // The last complete year is proposed: during 2025, the reference year is 2024.
        sneAnneeRef->setValue(AnneeCourante() - 1);
        rbArrondi[0]->setChecked(true);
    } else {
        // The search also leaves tBudget on the row to change, and bOKClick edits the current row
        // without searching again, so nothing may move this table while the dialog is open.
        if (!tBudget.FindKey({CodeBudget}))
            ErreurInterneAbort(kModule, QStringLiteral("TfPropBudget.FormShow"), 50,
                               QStringLiteral("Problème de recherche (Budget.db): \r\nBudget %d inexistant"),
                               {CodeBudget});
        LibOrigine = tBudget.Lib->AsString();
        AbrevOrigine = tBudget.Abrev->AsString();
        dbeLib->setText(LibOrigine);
        dbeAbrev->setText(AbrevOrigine);
        devise = tBudget.Devise->AsString();
        dbcbAuto->setChecked(tBudget.Auto->AsString() == kBudgetAuto);
        sneAnneeRef->setValue(tBudget.AnneeRef->AsInteger());
        // A stored number outside the list falls back to the first button: 2 selects the rounding
        // to ten, 7 would select no rounding.
        rbArrondi.value(tBudget.Arrondi->AsInteger(), rbArrondi[0])->setChecked(true);
        dbmRmq->setPlainText(tBudget.Rmq->AsString());
    }
    pcBudget->setCurrentWidget(tsGeneral);
    dbeLib->setFocus();
    // A successful search leaves tDevise on the currency found, from which the label is read just
    // below.
    if (!w_RechDvseCode(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropBudget.FormShow"), 80,
                           QStringLiteral("Devise '%s' non trouvée"), {devise});
    DeviseOrigine = dmDossier->tDevise.Lib->AsString();
    cbDvse->setCurrentIndex(cbDvse->findText(DeviseOrigine));
    // Set after the index, because an index of -1, when the label is not in the list, would clear
    // the edit field.
    cbDvse->setEditText(DeviseOrigine);
    // Called directly because toggled fires only on a change: for a manual budget the box is
    // already unchecked, no signal comes, and the year would stay enabled.
    dbcbAutoClick();
}

// Only the access to the year follows the check box. The value is kept and bOKClick saves it in
// both cases, as it also gives the budget its dates.
void TfPropBudget::dbcbAutoClick() {
    const bool actif = dbcbAuto->isChecked();
    sneAnneeRef->setEnabled(actif);
    lAnneeRef->setEnabled(actif);
}

// Completes a short entry: 0 gives the previous year, and two digits are placed in the current
// century. During 2025, 24 gives 2025 / 100 * 100 + 24 = 2024. Zero is tested first so that it is
// never completed as a two-digit year.
void TfPropBudget::sneAnneeRefExit() {
    if (sneAnneeRef->value() == 0)
        sneAnneeRef->setValue(AnneeCourante() - 1);
    else if (sneAnneeRef->cleanText().trimmed().size() == 2)
        sneAnneeRef->setValue(AnneeCourante() / 100 * 100 + sneAnneeRef->value());
}

// Accepts a currency's abbreviation or label and replaces it with the label, the form that
// bOKClick compares with DeviseOrigine. Unknown text is emptied, so the save then refuses it as a
// missing currency.
void TfPropBudget::cbDvseExit() {
    const QString texte = cbDvse->currentText().trimmed();
    if (texte.isEmpty()) {
        cbDvse->setEditText(QString());
        return;
    }
    cbDvse->setEditText(w_RechDvseAbrevLib(texte) ? dmDossier->tDevise.Lib->AsString() : QString());
}

void TfPropBudget::Refuse(QWidget* champ, const QString& message) {
    MsgAvertissement(this, message);
    if (champ != cbDvse)
        pcBudget->setCurrentWidget(tsGeneral);
    champ->setFocus();
    // The exception unwinds bOKClick. Every call to Refuse comes before the transaction is opened,
    // so a refused field leaves the table untouched.
    throw base::EAbort();
}

// Cleans the texts and shows them as they will be stored, runs the checks from the cheapest to the
// lookups, then writes the row. CodeBudget is updated only after the commit.
void TfPropBudget::bOKClick() {
    const QString lib = dbeLib->text().trimmed();
    const QString abrev = db::FrenchUpper(dbeAbrev->text().trimmed());
    dbeLib->setText(lib);
    dbeAbrev->setText(abrev);
    if (lib.isEmpty())
        Refuse(dbeLib, QStringLiteral("Le libellé du budget est obligatoire"));
    if (abrev.isEmpty())
        Refuse(dbeAbrev, QStringLiteral("L'abréviation du budget est obligatoire"));
    // The search runs only when the value has changed, otherwise an existing budget would be found
    // as its own duplicate. For a new budget the original texts are empty, so the label and the
    // abbreviation are both searched.
    if (lib != LibOrigine && w_RechBudgetLib(lib))
        Refuse(dbeLib, QStringLiteral("Le libellé '%1' a déjà été utilisé pour un autre budget").arg(lib));
    // The search leaves dmBudget's table on the budget that holds the abbreviation, which is where
    // the message takes its label from.
    if (abrev != AbrevOrigine && w_RechBudgetAbrev(abrev))
        Refuse(dbeAbrev, QStringLiteral("L'abréviation '%1' a déjà été utilisée pour le budget '%2'.")
                             .arg(abrev, dmBudget->tBudget.Lib->AsString()));
    const QString devise = cbDvse->currentText().trimmed();
    if (devise.isEmpty())
        Refuse(cbDvse, QStringLiteral("Vous devez saisir une devise"));
    // The currency is fixed once the budget exists. The original label is put back before the
    // refusal, so the next OK passes this test.
    if (CodeBudget != 0 && devise != DeviseOrigine) {
        cbDvse->setEditText(DeviseOrigine);
        Refuse(cbDvse, QStringLiteral("La devise du budget ne peut pas être modifiée"));
    }
    // Searched again to place tDevise on the chosen currency, because the budget stores its code
    // and not the label shown.
    if (!w_RechDvseAbrevLib(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropBudget.tBudgetBeforePost"), 50,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {devise});
    const QString codeDevise = dmDossier->tDevise.Code->AsString();
    const int annee = sneAnneeRef->value();
    int arrondi = 0;
    for (int i = 0; i < rbArrondi.size(); ++i)
        if (rbArrondi[i]->isChecked())
            arrondi = i;

    // The new code is drawn and its row posted within the same transaction, and nothing is kept
    // before Commit.
    db::Transaction transaction(tBudget.GetDatabase());
    if (CodeBudget == 0) {
        tBudget.Append();
        tBudget.Code->SetAsInteger(w_NouvCodeBudget());
        tBudget.Nbmois->SetAsInteger(12);
        tBudget.Derlig->SetAsInteger(0);
    } else {
        tBudget.Edit();
    }
    tBudget.Lib->SetAsString(lib);
    tBudget.Abrev->SetAsString(abrev);
    tBudget.Devise->SetAsString(codeDevise);
    tBudget.Auto->SetAsString(dbcbAuto->isChecked() ? kBudgetAuto : kBudgetManuel);
    tBudget.AnneeRef->SetAsInteger(annee);
    // The budget covers the whole reference year: 2024 gives 1 January to 31 December 2024.
    tBudget.DtDeb->SetAsDate(QDate(annee, 1, 1));
    tBudget.DtFin->SetAsDate(QDate(annee, 12, 31));
    tBudget.Arrondi->SetAsInteger(arrondi);
    tBudget.Rmq->SetAsString(dbmRmq->toPlainText());
    tBudget.Post();
    transaction.Commit();
    // Gives the caller the code drawn for a new budget; for an existing one the value does not
    // change.
    CodeBudget = tBudget.Code->AsInteger();
    w_AvisBudget();
    accept();
}

// The three radio buttons share the dialog as parent, which is enough for Qt to make them
// exclusive. The check box refines only the full recalculation, hence its indented place under
// that choice.
TfBudgetCalc::TfBudgetCalc(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Recalculer le budget"));
    tbRecalcNonModifies =
        Nomme(new QRadioButton(QStringLiteral("Recalculer les montants non modifiés"), this),
              "tbRecalcNonModifies");
    rbToutRecalc =
        Nomme(new QRadioButton(QStringLiteral("Recalculer tous les montants"), this), "rbToutRecalc");
    cbActualiser =
        Nomme(new QCheckBox(QStringLiteral("Actualiser le budget avec les cours actuels des devises"), this),
              "cbActualiser");
    rbRecalcTotaux =
        Nomme(new QRadioButton(QStringLiteral("Recalculer uniquement les totaux"), this), "rbRecalcTotaux");
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(tbRecalcNonModifies);
    disposition->addWidget(
        Explication(this, {QStringLiteral("Cette option permet de recalculer les montants des rubriques"),
                           QStringLiteral("qui n'ont pas été modifiés manuellement depuis le dernier calcul"),
                           QStringLiteral("automatique du budget. Ainsi, les modifications que vous avez"),
                           QStringLiteral("apportées à certains montants ne seront pas perdus.")}));
    disposition->addWidget(rbToutRecalc);
    disposition->addWidget(
        Explication(this, {QStringLiteral("Cette option permet de recalculer les montants de toutes les"),
                           QStringLiteral("rubriques. Les modifications que vous avez apportées"),
                           QStringLiteral("à certains montants seront perdus et recalculés.")}));
    auto* actualiser = new QVBoxLayout;
    actualiser->setContentsMargins(20, 0, 0, 0);
    actualiser->addWidget(cbActualiser);
    actualiser->addWidget(Explication(
        this, {QStringLiteral("Cocher cette case pour actualiser le budget avec les cours actuels"),
               QStringLiteral("des devises.")}));
    disposition->addLayout(actualiser);
    disposition->addWidget(rbRecalcTotaux);
    disposition->addWidget(
        Explication(this, {QStringLiteral("Cette option permet de recalculer uniquement les totaux des"),
                           QStringLiteral("rubriques détaillées (comportant des sous rubriques)")}));
    AjouteBoutons(this, disposition, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Budg_recalc"));

    tbRecalcNonModifies->setChecked(true);
    cbActualiser->setChecked(true);
    // The default choice is not the full recalculation, and setChecked does not emit clicked, so
    // the initial state has to be set by hand.
    cbActualiser->setEnabled(false);
    for (QRadioButton* choix : {tbRecalcNonModifies, rbToutRecalc, rbRecalcTotaux})
        connect(choix, &QRadioButton::clicked, this,
                [this] { cbActualiser->setEnabled(rbToutRecalc->isChecked()); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
}

// The check box counts only with the full recalculation; it may stay ticked but disabled under
// another choice and is then ignored. On Cancel, ModeCalcul keeps the value it had.
void TfBudgetCalc::bOKClick() {
    if (rbToutRecalc->isChecked())
        ModeCalcul = cbActualiser->isChecked() ? kRecalcActualise : kRecalcTout;
    else
        ModeCalcul = rbRecalcTotaux->isChecked() ? kRecalcTotaux : kRecalcNonModifies;
    accept();
}

TfBudgetLibLig::TfBudgetLibLig(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Libellé de la ligne"));
    eLib = Nomme(new QLineEdit(this), "eLib");
    eLib->setMaxLength(80);
    eLib->setMinimumWidth(eLib->fontMetrics().averageCharWidth() * 45);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Etiquette(this, QStringLiteral("&Libellé de la ligne:"), eLib));
    disposition->addWidget(eLib);
    AjouteBoutons(this, disposition, bOK, bAnnuler, bAide);
    bOK->setEnabled(false);
    // textChanged, unlike textEdited, also fires for setText, so the label loaded in showEvent
    // enables OK without any typing. A label made only of spaces keeps it disabled.
    connect(eLib, &QLineEdit::textChanged, this,
            [this](const QString& texte) { bOK->setEnabled(!texte.trimmed().isEmpty()); });
    addExitCheck(eLib, [this] { eLib->setText(eLib->text().trimmed()); });
    connect(bOK, &QPushButton::clicked, this, [this] {
        if (!validateFocusedField())
            return;
        // LibLigne is written only here, so a cancelled dialog leaves the caller's label as it
        // was.
        LibLigne = eLib->text().trimmed();
        accept();
    });
}

// The label is loaded on show because the caller sets LibLigne after construction. Show events
// from the window system are skipped, as they would overwrite the text being typed.
void TfBudgetLibLig::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (!evenement->spontaneous())
        eLib->setText(LibLigne);
}
