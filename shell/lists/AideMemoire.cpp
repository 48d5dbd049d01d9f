/*
 * Runs a child window that shows dated notes in a grid above an edit form, both fed by the single
 * table tAideMem. The label box and the memo are bound to that table, but the due-date box is not:
 * AfficheEcheance copies the field into it and the regle_.VerifieAussi hook copies it back.
 * Saving, cancelling, deleting and the pending-change question go through regle_, which the
 * constructor fills with messages and hooks. FormShow opens the table, and MajActions then matches
 * the main window's actions to the current note.
 */
#include "AideMemoire.h"

#include "ActionsPrincipales.h"
#include "LdgrRes.h"
#include "Sons.h"
#include "data/DmAideMemoire.h"
#include "dbui/DBControls.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "libs/LibAideMem.h"
#include "services/Globals.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kImageAideMemoire = 24;
// These two double as the values of the calculated field ImgEtat, so CalculeEtat and the grid's
// picture column have to share them.
constexpr int kImageEchue = 28;
constexpr int kImageTraitee = 68;
constexpr int kSonRapprocherOper = 5;
constexpr int kLargeurInitiale = 640, kHauteurInitiale = 400;
const QString kFormatDate = QStringLiteral("dd/MM/yyyy");
// State values stored in Etat. The code only ever compares with "T", so any other content, even an
// empty one, counts as pending.
const QString kTraitee = QStringLiteral("T");
const QString kATraiter = QStringLiteral("N");

} // namespace

// The header declares tAideMem before regle_, so the table is already built when regle_ receives
// it and outlives it on destruction.
TfAideMemoire::TfAideMemoire(QMdiArea* Zone) : TfAncMDI(Zone), regle_(*this, tAideMem) {
    setObjectName(QStringLiteral("fAideMemoire"));
    Tag = GenreFenetre::AideMemoire;
    setWindowTitle(QStringLiteral("Aide mémoire"));
    lTitre->setText(QStringLiteral("Aide mémoire"));
    setWindowIcon(ImageBouton(kImageAideMemoire));
    fAideMemoire = this;

    tAideMem.SetIndexName(QStringLiteral("I_Lib"));
    // Exists for display only: CalculeEtat derives it from Etat and Dtech. It is added here, ahead
    // of the Open call in FormShow.
    tAideMem.AddCalculatedField(QStringLiteral("ImgEtat"), db::FieldType::Integer);
    tAideMem.OnCalcFields = [this](db::DataSet&) { CalculeEtat(); };
    dsAideMem.SetDataSet(&tAideMem);

    auto* separation = new QSplitter(Qt::Vertical, this);
    sdbgAideMem = new TKlevDBGrid(separation);
    sdbgAideMem->setObjectName(QStringLiteral("sdbgAideMem"));
    sdbgAideMem->setAccessibleName(QStringLiteral("Notes"));
    sdbgAideMem->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowLines |
                            TKlevDBGrid::dgRowSelect);
    sdbgAideMem->SetDataSet(&tAideMem);
    sdbgAideMem->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 300);
    sdbgAideMem->AddColumn(QStringLiteral("Dtech"), QStringLiteral("Echéance"), 90, Qt::AlignCenter);
    sdbgAideMem->AddPictureColumn(
        QStringLiteral("ImgEtat"), QString(), 80,
        {{kImageTraitee, QStringLiteral("Traitée")}, {kImageEchue, QStringLiteral("Échue")}});
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        sdbgAideMem->SetPictures(ressources->ilBoutons);
    sdbgAideMem->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sdbgAideMem, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        SousFenetre()->raise();
        QMenu tbpmAideMem(this);
        tbpmAideMem.setObjectName(QStringLiteral("tbpmAideMem"));
        // The empty string stands for a separator, and an action that cannot be found is skipped.
        // The menu does not own the actions, so they survive when it goes out of scope.
        for (const char* nom : {"aAideMemAjouter", "aAideMemSupprimer", "", "aAideMemTraiter"}) {
            if (!*nom)
                tbpmAideMem.addSeparator();
            else if (QAction* action = ActionPrincipale(nom))
                tbpmAideMem.addAction(action);
        }
        tbpmAideMem.exec(sdbgAideMem->viewport()->mapToGlobal(ou));
    });

    auto* detail = new QWidget(separation);
    auto* f = new QFormLayout(detail);
    dbeLib = new TDBEdit;
    dbeLib->setObjectName(QStringLiteral("dbeLib"));
    dbeLib->SetDataSource(&dsAideMem);
    dbeLib->SetDataField(QStringLiteral("Lib"));
    dbeLib->setAccessibleName(QStringLiteral("Libellé de la note"));
    auto* lLib = new QLabel(QStringLiteral("&Libellé de la note:"));
    lLib->setBuddy(dbeLib);
    f->addRow(lLib, dbeLib);
    sdeDtech = new TKlevDateEdit;
    sdeDtech->setObjectName(QStringLiteral("sdeDtech"));
    sdeDtech->SetDateKind(sdkDDMMYYYY);
    sdeDtech->SetCheckDate(true);
    sdeDtech->SetNullAllowed(true);
    sdeDtech->setAccessibleName(QStringLiteral("Date d'échéance"));
    auto* lDtech = new QLabel(QStringLiteral("&Date d'échéance:"));
    lDtech->setBuddy(sdeDtech);
    f->addRow(lDtech, sdeDtech);
    DBMemo1 = new TDBMemo;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(&dsAideMem);
    DBMemo1->SetDataField(QStringLiteral("Rmq"));
    DBMemo1->setAccessibleName(QStringLiteral("Texte de la note"));
    DBMemo1->setTabChangesFocus(false);
    auto* lRmq = new QLabel(QStringLiteral("&Texte de la note:"));
    lRmq->setBuddy(DBMemo1);
    f->addRow(lRmq, DBMemo1);
    bOK = new QPushButton(QStringLiteral("Enregistrer"));
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setToolTip(QStringLiteral("Enregistre les modifications"));
    bAnnuler = new QPushButton(QStringLiteral("Annuler"));
    bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
    bAnnuler->setToolTip(QStringLiteral("Annule les modifications"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bOK);
    boutons->addWidget(bAnnuler);
    f->addRow(boutons);
    separation->setStretchFactor(0, 3);
    separation->setStretchFactor(1, 2);
    layout()->addWidget(separation);

    regle_.DefinitBoutons(bOK, bAnnuler);
    regle_.DefinitSource(&dsAideMem);
    regle_.ControleLibelle = dbeLib;
    regle_.SurveilleListe(sdbgAideMem);
    regle_.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer cette nouvelle note ?");
    regle_.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette note ?");
    regle_.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le libellé de la note est obligatoire"), dbeLib}};
    // The lookup uses the data module's own table, not the one being edited. The lambda reads
    // dmAideMemoire only when it runs, because the module is not requested until FormShow.
    regle_.Doublons = {
        {QStringLiteral("Lib"),
         RechercheDans(w_RechAideMemLib, []() -> db::DataSet& { return dmAideMemoire->tAideMem; }),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre note"), false, dbeLib}};
    // What is typed in the date box reaches Dtech only through this hook. A blank box stores null,
    // meaning a note without a due date.
    regle_.VerifieAussi = [this] {
        if (sdeDtech->text().trimmed().isEmpty())
            tAideMem.Dtech->Clear();
        else
            tAideMem.Dtech->SetAsDate(sdeDtech->GetDateTime());
    };
    regle_.NouveauCode = w_NouvCodeAideMem;
    // A new note starts pending with no date. The box must be cleared here because OnDataChange
    // refreshes it only in Browse state; otherwise the previous note's date would remain and be
    // saved with the new one.
    regle_.ValeursNouvelles = [this] {
        tAideMem.Etat->SetAsString(kATraiter);
        const QScopedValueRollback<bool> garde(affichage_, true);
        sdeDtech->clear();
    };
    regle_.ApresEnregistrement = [this](bool) { MajActions(); };
    regle_.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la note '%s' ?");
    regle_.ApresSuppression = [this] { MajActions(); };

    // A null field means the whole record may have changed, not one value. The Browse test keeps a
    // refresh from replacing a date that is typed but not yet saved.
    dsAideMem.OnDataChange = [this](db::Field* champ) {
        if (!champ && tAideMem.State() == db::DataSetState::Browse) {
            AfficheEcheance();
            MajActions();
        }
    };
    // The unbound date box must put the record into edit state itself. The affichage_ flag tells
    // the code's own updates of the box from the user's typing.
    connect(sdeDtech, &QLineEdit::textEdited, this, [this] {
        if (!affichage_)
            ExecuteAction(*this, [this] { dsAideMem.Edit(); });
    });
    // Saving first validates the focused field; Cancel below skips that, so an invalid entry can
    // still be abandoned.
    connect(bOK, &QPushButton::clicked, this, [this] {
        if (validateFocusedField())
            ExecuteAction(*this, [this] { regle_.Enregistre(); });
    });
    connect(bAnnuler, &QPushButton::clicked, this,
            [this] { ExecuteAction(*this, [this] { regle_.Annule(); }); });
    addCancelButton(bAnnuler);

    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

TfAideMemoire::~TfAideMemoire() {
    // The comparison protects the pointer if it already designates another window.
    if (fAideMemoire == this)
        fAideMemoire = nullptr;
}

TKlevDBGrid* TfAideMemoire::GetGrille(int) const {
    return sdbgAideMem;
}

void TfAideMemoire::FormShow() {
    TfAncMDI::FormShow();
    // The data module has to exist before regle_ runs its duplicate lookup.
    CreeDmAideMemoire();
    ExecuteAction(*this, [this] {
        tAideMem.Open();
        AfficheEcheance();
    });
}

void TfAideMemoire::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* action = ActionPrincipale("aAffichageAideMemoire"))
        action->setChecked(true);
    // Updates at once, then again from the event loop. Qt drops the queued call if the window is
    // destroyed first.
    MajActions();
    // The main window re-enables the context actions of the activated kind after this handler.
    QMetaObject::invokeMethod(this, &TfAideMemoire::MajActions, Qt::QueuedConnection);
}

void TfAideMemoire::FormDestroy() {
    TfAncMDI::FormDestroy();
    tAideMem.Close();
    if (fAideMemoire == this)
        fAideMemoire = nullptr;
}

void TfAideMemoire::closeEvent(QCloseEvent* evenement) {
    // Stays false unless ConfirmeModif returns true, so an unfinished or refused confirmation
    // keeps the window open.
    bool fermer = false;
    ExecuteAction(*this, [this, &fermer] { fermer = regle_.ConfirmeModif(); });
    if (!fermer) {
        evenement->ignore();
        return;
    }
    TfAncMDI::closeEvent(evenement);
}

// Processed notes, and pending ones whose due date has come.
void TfAideMemoire::CalculeEtat() {
    // Processed is tested first, so a late note that was handled never shows as overdue. A pending
    // note due today gives 28, one due tomorrow gives -1, which matches no picture, and a
    // processed one gives 68 whatever its date.
    int image = -1;
    if (tAideMem.Etat->AsString() == kTraitee)
        image = kImageTraitee;
    else if (!tAideMem.Dtech->IsNull() && QDate::currentDate() >= tAideMem.Dtech->AsDate())
        image = kImageEchue;
    tAideMem.FieldByName(QStringLiteral("ImgEtat")).SetAsInteger(image);
}

void TfAideMemoire::AfficheEcheance() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    // Emptiness is tested first, since without a current record there is no date to read.
    if (tAideMem.IsEmpty() || tAideMem.Dtech->IsNull())
        sdeDtech->clear();
    else
        sdeDtech->setText(tAideMem.Dtech->AsDate().toString(kFormatDate));
}

void TfAideMemoire::MenuEditionAjouter() {
    ExecuteAction(*this, [this] {
        // Pending changes are settled before Append moves off the current record; a refusal leaves
        // everything as it was.
        if (!regle_.ConfirmeModif())
            return;
        tAideMem.Append();
        dbeLib->setFocus();
    });
}

void TfAideMemoire::MenuEditionSupprimer() {
    ExecuteAction(*this, [this] { regle_.Supprime(); });
}

// Marks the note processed, or pending again, after the pending-change question.
void TfAideMemoire::MenuEditionTraiter() {
    ExecuteAction(*this, [this] {
        // The empty test comes second because settling a pending new note can leave the list with
        // no record.
        if (!regle_.ConfirmeModif() || tAideMem.IsEmpty())
            return;
        // Computed before Edit: "T" becomes "N", and anything else becomes "T".
        const QString etat = tAideMem.Etat->AsString() == kTraitee ? kATraiter : kTraitee;
        tAideMem.Edit();
        tAideMem.Etat->SetAsString(etat);
        regle_.Enregistre();
        w_JoueSon(kSonRapprocherOper);
        MajActions();
    });
}

void TfAideMemoire::MajActions() {
    // Active is checked first because the queued call from FormActivate may arrive after
    // FormDestroy has closed the table.
    const bool notes = tAideMem.Active() && !tAideMem.IsEmpty();
    if (QAction* supprimer = ActionPrincipale("aAideMemSupprimer"))
        supprimer->setEnabled(notes);
    if (QAction* traiter = ActionPrincipale("aAideMemTraiter")) {
        traiter->setEnabled(notes);
        traiter->setCheckable(true);
        // The check mark shows that the current note is processed; testing notes first avoids
        // reading Etat without a record.
        traiter->setChecked(notes && tAideMem.Etat->AsString() == kTraitee);
    }
}
