/*
 * Lets the user split one bank operation over several lines in a grid, then stores the lines as a
 * set. FormShow copies the stored rows into the cells, with codes and line numbers in item data;
 * from then on the grid is the working copy and the totals are computed from its text. Cursor
 * moves reach surCelluleCourante, which has the row just left checked by controleLigne; bOKClick
 * repeats the check on the remaining rows before ecritLignes replaces the set. The slots stay
 * quiet while enCours_ is raised, so code that changes the grid raises it first. Ecri must be set
 * before the dialog is shown.
 */
#include "Ventil.h"

#include "AjustVentil.h"
#include "Boutons.h"
#include "Calculatrice.h"
#include "Choix.h"
#include "LdgrRes.h"
#include "SignaleErreurs.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/NumberMask.h"
#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/DmClasse.h"
#include "data/DmEcri.h"
#include "data/DmRubrique.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/Ecri.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/LibClass.h"
#include "libs/LibRub.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Amounts live in the grid as text in this format and montant() parses them back, so the format
// must stay readable by base::ParseFrenchNumber and an amount keeps two decimals at most.
const QString kFormat = QStringLiteral("###,###,###,###,##0.00");
constexpr int kRoleCode = Qt::UserRole;   // category or class code of the row
constexpr int kRoleNr = Qt::UserRole + 1; // line number of a stored row (category cell)

// The amount cells are edited with the numeric edit: "," and "." both type the decimal comma.
class DelegueMontant : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new TKlevNumericEdit(parent);
        // An amount cell may be emptied: no amount is a state of its own, distinct from 0,00.
        edit->SetNullAllowed(true);
        edit->SetDisplayFormat(kFormat);
        return edit;
    }
    // Also run when the dialog proposes an amount in the cell being edited (a click from the
    // category straight to the amount): the text is selected so that typing replaces it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<TKlevNumericEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
    // The typed text is parsed and formatted again, so a typed cell looks like one filled by
    // ecritMontant. An emptied editor gives an empty cell. The setData call raises cellChanged,
    // which leads to surCelluleModifiee and the new totals.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString texte = static_cast<TKlevNumericEdit*>(editor)->text().trimmed();
        model->setData(index, texte.isEmpty() ? QString()
                                              : base::FormatFloat(kFormat, base::ParseFrenchNumber(texte)));
    }
};

} // namespace

// The signal goes out before the base class computes the target. Its slot runs at once and appends
// the row, so Tab in the last cell of a three-row grid finds a fourth row to enter instead of
// wrapping to the top. In an empty grid the current row is -1, which equals rowCount() - 1, so
// Down adds the first row.
QModelIndex TGrilleVentil::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex actuel = currentIndex();
    const bool derniereLigne = actuel.row() == rowCount() - 1;
    if (!LectureSeule && derniereLigne &&
        ((action == MoveNext && actuel.column() == columnCount() - 1) || action == MoveDown))
        emit ligneDemandee();
    return QTableWidget::moveCursor(action, modifiers);
}

void TGrilleVentil::ValideEditeur() {
    QWidget* editeur = QApplication::focusWidget();
    // Cell editors are children of the viewport; this test keeps a focused widget from elsewhere
    // in the dialog from being committed as if it were one.
    if (state() != EditingState || !editeur || editeur->parentWidget() != viewport())
        return;
    // Commit comes before close, otherwise the typed text would be dropped. NoHint keeps the
    // cursor from moving on to another cell.
    commitData(editeur);
    closeEditor(editeur, QAbstractItemDelegate::NoHint);
}

// Only builds the widgets and connections. Nothing is read here, since the opener sets Ecri and
// LectureSeule after construction; the rows are loaded at the first show.
TfVentil::TfVentil(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Ventiler une opération bancaire"));
    auto* principal = new QVBoxLayout(this);
    lTexte = new QLabel(QStringLiteral("Ventiler en affectant des montants aux rubriques concernées."), this);
    principal->addWidget(lTexte);

    // The five columns and their headers follow the order of the Colonne enumeration, which the
    // rest of the code uses as column index.
    sdbgVentiltmp = new TGrilleVentil(0, 5, this);
    sdbgVentiltmp->setObjectName(QStringLiteral("sdbgVentiltmp"));
    sdbgVentiltmp->setAccessibleName(QStringLiteral("Lignes de ventilation"));
    sdbgVentiltmp->setHorizontalHeaderLabels({QStringLiteral("Rubrique"), QStringLiteral("Classe"),
                                              QStringLiteral("Débit"), QStringLiteral("Crédit"),
                                              QStringLiteral(" Nature")});
    // With CurrentChanged the editor opens as soon as the cursor enters a cell, so one can be open
    // whenever a command or a check runs.
    sdbgVentiltmp->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                                   QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    sdbgVentiltmp->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid does not take ownership of a column delegate, so the grid is passed as its parent
    // to have it destroyed along with it.
    sdbgVentiltmp->setItemDelegateForColumn(colDeb, new DelegueMontant(sdbgVentiltmp));
    sdbgVentiltmp->setItemDelegateForColumn(colCred, new DelegueMontant(sdbgVentiltmp));
    sdbgVentiltmp->setColumnWidth(colRub, 180);
    sdbgVentiltmp->setColumnWidth(colClasse, 120);
    sdbgVentiltmp->setColumnWidth(colDeb, 90);
    sdbgVentiltmp->setColumnWidth(colCred, 90);
    sdbgVentiltmp->horizontalHeader()->setStretchLastSection(true);
    sdbgVentiltmp->setMinimumSize(640, 200);
    principal->addWidget(sdbgVentiltmp);

    // Builds one caption and value pair. The value label is handed back through the reference,
    // which fills the member pointer that CalculeTotaux and FormShow write to later.
    const auto panneau = [this](const QString& titre, QLabel*& valeur, const char* nom) {
        auto* l = new QHBoxLayout;
        auto* etiquette = new QLabel(titre, this);
        valeur = new QLabel(this);
        valeur->setObjectName(QLatin1String(nom));
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valeur->setMinimumWidth(120);
        valeur->setFrameShape(QFrame::Panel);
        valeur->setFrameShadow(QFrame::Sunken);
        etiquette->setBuddy(valeur);
        l->addWidget(etiquette);
        l->addWidget(valeur);
        return l;
    };
    auto* totaux = new QHBoxLayout;
    totaux->addLayout(panneau(QStringLiteral("Montant à affecter:"), lMtAffect, "lMtAffect"));
    totaux->addStretch();
    totaux->addLayout(panneau(QStringLiteral("Total affecté:"), lTotAffect, "lTotAffect"));
    totaux->addLayout(panneau(QStringLiteral("Reste à affecter:"), lResteAffect, "lResteAffect"));
    principal->addLayout(totaux);

    bListe = Bouton(this, "bListe", QStringLiteral("&Liste"));
    bListe->setToolTip(QStringLiteral("Liste des rubriques ou des classes (F4)"));
    bInserer = Bouton(this, "bInserer", QStringLiteral("&Insérer"));
    bInserer->setToolTip(QStringLiteral("Insérer une ligne (Ctrl+Ins)"));
    bSupprimer = Bouton(this, "bSupprimer", QStringLiteral("&Supprimer"));
    bSupprimer->setToolTip(QStringLiteral("Supprimer une ligne (Ctrl+Suppr)"));
    bbCalculatrice = new QToolButton(this);
    bbCalculatrice->setObjectName(QStringLiteral("bbCalculatrice"));
    bbCalculatrice->setAccessibleName(QStringLiteral("Calculatrice"));
    bbCalculatrice->setToolTip(QStringLiteral("Calculatrice"));
    // Without focus of its own, the calculator button leaves the cell editor open when it is
    // clicked.
    bbCalculatrice->setFocusPolicy(Qt::NoFocus);
    if (dmLdgrRes())
        bbCalculatrice->setIcon(dmLdgrRes()->ilBoutons.value(10));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setText(QStringLiteral("OK"));
    auto* boutons = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{bListe, bInserer, bSupprimer, bbCalculatrice})
        boutons->addWidget(b);
    boutons->addStretch();
    for (QWidget* b : std::initializer_list<QWidget*>{bOK, bAnnuler, bAide})
        boutons->addWidget(b);
    principal->addLayout(boutons);

    pmVentil = new QMenu(this);
    QAction* aInserer = pmVentil->addAction(QStringLiteral("&Insérer"));
    aInserer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* aSupprimer = pmVentil->addAction(QStringLiteral("&Supprimer"));
    aSupprimer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QAction* aListe = pmVentil->addAction(QStringLiteral("Liste des &rubriques..."));
    aListe->setShortcut(QKeySequence(Qt::Key_F4));
    // The actions are added to the grid as well as to the menu, because a shortcut needs a widget
    // to act on. The chosen context makes them work while the grid or a cell editor inside it has
    // the focus, and not from the other controls.
    for (QAction* a : {aInserer, aSupprimer, aListe}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        sdbgVentiltmp->addAction(a);
    }
    sdbgVentiltmp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sdbgVentiltmp, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Position 2 is the list action, so this line depends on the order in which the menu was
        // filled.
        pmVentil->actions().at(2)->setEnabled(sdbgVentiltmp->currentColumn() == colRub);
        pmVentil->popup(sdbgVentiltmp->viewport()->mapToGlobal(p));
    });

    // Qt does not support exceptions that leave a slot, so the command methods are run through
    // SignaleErreurs. bOKClick does this itself and is connected directly.
    const auto garde = [this](void (TfVentil::*methode)()) {
        return [this, methode] { SignaleErreurs(this, [this, methode] { (this->*methode)(); }); };
    };
    connect(aInserer, &QAction::triggered, this, garde(&TfVentil::bInsererClick));
    connect(aSupprimer, &QAction::triggered, this, garde(&TfVentil::bSupprimerClick));
    connect(aListe, &QAction::triggered, this, garde(&TfVentil::bListeClick));
    connect(bInserer, &QPushButton::clicked, this, garde(&TfVentil::bInsererClick));
    connect(bSupprimer, &QPushButton::clicked, this, garde(&TfVentil::bSupprimerClick));
    connect(bListe, &QPushButton::clicked, this, garde(&TfVentil::bListeClick));
    connect(bbCalculatrice, &QToolButton::clicked, this, [] { LanceCalculatrice(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    // Annuler leaves the table as it was, without a question.
    connect(bAnnuler, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(sdbgVentiltmp, &QTableWidget::currentCellChanged, this, &TfVentil::surCelluleCourante);
    connect(sdbgVentiltmp, &QTableWidget::cellChanged, this, &TfVentil::surCelluleModifiee);
    connect(sdbgVentiltmp, &TGrilleVentil::ligneDemandee, this, [this] { ajouteLigne(); });
    setHelpPage(bAide, QStringLiteral("Ecri_ventiler"));
}

// The rows are loaded once, at the first show; a later show would otherwise append them again.
// When loading fails the dialog closes itself. The close is queued because exec() starts its event
// loop only after the show event, and done() called here would come before there is a loop to end.
void TfVentil::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (affiche_)
        return;
    if (!SignaleErreurs(this, [this] { FormShow(); }))
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

// Creates the item on first use, so callers get a usable pointer for any cell within the grid.
// setItem hands the item over to the table.
QTableWidgetItem* TfVentil::cellule(int Ligne, int Col) {
    QTableWidgetItem* item = sdbgVentiltmp->item(Ligne, Col);
    if (!item) {
        item = new QTableWidgetItem;
        if (Col == colDeb || Col == colCred)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sdbgVentiltmp->setItem(Ligne, Col, item);
    }
    return item;
}

// Reads without creating anything: a missing item counts as empty text.
QString TfVentil::texte(int Ligne, int Col) const {
    const QTableWidgetItem* item = sdbgVentiltmp->item(Ligne, Col);
    return item ? item->text().trimmed() : QString();
}

// An empty cell gives nullopt while 0,00 gives a value of 0. Tests on the optional ask whether
// something was entered; tests on value_or(0) ask whether it counts.
std::optional<double> TfVentil::montant(int Ligne, int Col) const {
    const QString t = texte(Ligne, Col);
    if (t.isEmpty())
        return std::nullopt;
    return base::ParseFrenchNumber(t);
}

void TfVentil::ecritMontant(int Ligne, int Col, std::optional<double> Montant) {
    // The former state is put back rather than false, because this also runs inside code that has
    // already raised the flag, such as the load loop in FormShow. Lowering it here would wake the
    // slots for the rest of that loop.
    const bool avant = std::exchange(enCours_, true);
    cellule(Ligne, Col)->setText(Montant ? base::FormatFloat(kFormat, *Montant) : QString());
    enCours_ = avant;
}

void TfVentil::FormShow() {
    SablierActif sablier;
    // Set before the load, so that a failed load is not tried again by another show event.
    affiche_ = true;
    Commentaires.clear();
    if (LectureSeule) {
        // The grid needs its own copy of the flag: moveCursor tests it before asking for a new
        // row.
        sdbgVentiltmp->LectureSeule = true;
        sdbgVentiltmp->setEditTriggers(QAbstractItemView::NoEditTriggers);
        sdbgVentiltmp->setSelectionBehavior(QAbstractItemView::SelectRows);
        sdbgVentiltmp->setContextMenuPolicy(Qt::NoContextMenu);
        // Removing the context menu is not enough, since the shortcuts belong to the grid and
        // would still fire.
        for (QAction* a : sdbgVentiltmp->actions())
            a->setEnabled(false);
        for (QWidget* b : std::initializer_list<QWidget*>{bOK, bListe, bInserer, bSupprimer, bbCalculatrice})
            b->hide();
        bAnnuler->setText(QStringLiteral("Fermer"));
        lTexte->setText(QStringLiteral("L'opération bancaire est rapprochée."));
        setWindowTitle(windowTitle() + QStringLiteral("  (Consultation)"));
    }
    SymbDevise.clear();
    // The lookup leaves tDevise on the currency it found, and the symbol is read from there. An
    // unknown currency leaves the symbol empty.
    if (w_RechDvseCode(Ecri->Devise))
        SymbDevise = dmDossier->tDevise.Symb->AsString();
    // Code 0 means that the operation has no temporary set yet. The new code goes straight into
    // Ecri and stays there even when the dialog is cancelled.
    if (Ecri->VentilTmp == 0)
        Ecri->VentilTmp = w_NouvCodeVentilTmp(-1);

    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    // Sorting by Nr brings back the grid order of the last save, as ecritLignes numbers the rows
    // from top to bottom.
    q.SetSQL({QStringLiteral("select * from Ventiltmp where Code = :Code order by Nr")});
    q.ParamByName(QStringLiteral("Code")).SetAsInteger(Ecri->VentilTmp);
    q.Open();
    // Raised for the whole load, so that filling the cells does not mark the dialog as modified or
    // recompute the totals cell by cell; they are computed once afterwards.
    enCours_ = true;
    NrMax = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const int ligne = sdbgVentiltmp->rowCount();
        sdbgVentiltmp->insertRow(ligne);
        QTableWidgetItem* rub = cellule(ligne, colRub);
        rub->setText(q.FieldByName(QStringLiteral("Librub")).AsString());
        rub->setData(kRoleCode, q.FieldByName(QStringLiteral("Rubrique")).AsInteger());
        rub->setData(kRoleNr, q.FieldByName(QStringLiteral("Nr")).AsInteger());
        QTableWidgetItem* classe = cellule(ligne, colClasse);
        classe->setText(q.FieldByName(QStringLiteral("Libclasse")).AsString());
        // The class is optional, so the value is kept as a variant: a null class stays null and
        // goes back to the table as null.
        classe->setData(kRoleCode, q.FieldByName(QStringLiteral("Classe")).Value());
        const db::Field& deb = q.FieldByName(QStringLiteral("Mtdeb"));
        const db::Field& cred = q.FieldByName(QStringLiteral("Mtcred"));
        // Null and zero are kept apart: a null column becomes an empty cell, not 0,00, which
        // controleRub would take for an amount already given.
        ecritMontant(ligne, colDeb, deb.IsNull() ? std::nullopt : std::optional<double>(deb.AsFloat()));
        ecritMontant(ligne, colCred, cred.IsNull() ? std::nullopt : std::optional<double>(cred.AsFloat()));
        cellule(ligne, colNature)->setText(q.FieldByName(QStringLiteral("Nature")).AsString());
        NrMax = std::max(NrMax, q.FieldByName(QStringLiteral("Nr")).AsInteger());
    }
    q.Close();
    enCours_ = false;
    lMtAffect->setText(base::FormatFloat(kFormat, Ecri->MtDevise) + QLatin1Char(' ') + SymbDevise);
    CalculeTotaux();
    // An empty set opens on one blank row ready for typing, which is dropped on OK if nothing is
    // entered. In consultation the grid stays empty.
    if (!LectureSeule && sdbgVentiltmp->rowCount() == 0)
        ajouteLigne();
    sdbgVentiltmp->setFocus();
    if (sdbgVentiltmp->rowCount() > 0)
        sdbgVentiltmp->setCurrentCell(0, colRub);
}

void TfVentil::CalculeTotaux() {
    double debits = 0, credits = 0;
    for (int ligne = 0; ligne < sdbgVentiltmp->rowCount(); ++ligne) {
        debits += montant(ligne, colDeb).value_or(0);
        credits += montant(ligne, colCred).value_or(0);
    }
    // Lines in the operation's direction add up and the others subtract. For a debit operation of
    // 100 with debits of 80 and 30 and a credit of 10, the total is 110 - 10 = 100 and nothing
    // remains. The same lines under a credit operation of 100 give -100, with 200 remaining.
    TotAffecte = Ecri->Sens == kSensCredit ? credits - debits : debits - credits;
    lTotAffect->setText(base::FormatFloat(kFormat, TotAffecte) + QLatin1Char(' ') + SymbDevise);
    lResteAffect->setText(base::FormatFloat(kFormat, Ecri->MtDevise - TotAffecte) + QLatin1Char(' ') +
                          SymbDevise);
}

// Appends a blank row without moving the cursor, which is left to the caller. The row gets its
// line number only when controleLigne accepts it, and adding it does not count as a modification.
void TfVentil::ajouteLigne() {
    const bool avant = std::exchange(enCours_, true);
    const int ligne = sdbgVentiltmp->rowCount();
    sdbgVentiltmp->insertRow(ligne);
    for (int colonne = colRub; colonne <= colNature; ++colonne)
        cellule(ligne, colonne);
    enCours_ = avant;
}

// Reacts to changes made by the user and ignores those made under enCours_. Labels are not checked
// here but when the cursor leaves the cell or the row, so that an abbreviation can be typed first.
void TfVentil::surCelluleModifiee(int Ligne, int Col) {
    if (enCours_)
        return;
    modifie_ = true;
    // One amount column per row: typing one clears the other.
    if ((Col == colDeb || Col == colCred) && montant(Ligne, Col))
        ecritMontant(Ligne, Col == colDeb ? colCred : colDeb, std::nullopt);
    // Runs after the other column has been cleared, so the old amount is no longer counted. An
    // amount that was erased also needs new totals.
    if (Col == colDeb || Col == colCred)
        CalculeTotaux();
}

void TfVentil::refuseCellule(int Ligne, int Col, const QString& Message) {
    MsgAvertissement(this, Message);
    // The checks often run inside currentCellChanged, while the grid is still finishing its move,
    // so the return to the refused cell waits for the event loop. By then the row may be gone,
    // hence the test. The flag is raised so that going back does not start another check and a
    // second message.
    QMetaObject::invokeMethod(
        this,
        [this, Ligne, Col] {
            if (Ligne < sdbgVentiltmp->rowCount()) {
                const bool avant = std::exchange(enCours_, true);
                sdbgVentiltmp->setCurrentCell(Ligne, Col);
                enCours_ = avant;
                sdbgVentiltmp->setFocus();
            }
        },
        Qt::QueuedConnection);
}

// Checks the label, replaces it with the full one and stores the code. An empty label passes:
// controleLigne decides whether the row may do without one. The lookup leaves tRub on the record
// found, from which the other fields are read.
bool TfVentil::controleRub(int Ligne) {
    const QString lib = texte(Ligne, colRub);
    if (lib.isEmpty())
        return true;
    if (!w_RechRubAbrevLib(lib)) {
        refuseCellule(Ligne, colRub, base::Format(QStringLiteral("Rubrique '%s' non trouvée"), {lib}));
        return false;
    }
    const TableRubrique& rub = dmRubrique->tRub;
    QTableWidgetItem* item = cellule(Ligne, colRub);
    const bool avant = std::exchange(enCours_, true);
    item->setText(rub.Lib->AsString());
    // The nature is filled in only when the code changes. This check runs again at later cursor
    // moves and on OK, and would otherwise overwrite a comment typed by the user.
    if (item->data(kRoleCode).toInt() != rub.Code->AsInteger()) {
        item->setData(kRoleCode, rub.Code->AsInteger());
        cellule(Ligne, colNature)->setText(rub.Nature->AsString());
    }
    enCours_ = avant;
    if (rub.Affect->AsInteger() == 0) {
        refuseCellule(Ligne, colRub,
                      base::Format(QStringLiteral("La rubrique '%s' n'est pas affectable. Utiliser une sous "
                                                  "rubrique ou une autre rubrique"),
                                   {rub.Lib->AsString()}));
        return false;
    }
    // A row without an amount receives what is still to assign.
    if (!montant(Ligne, colDeb) && !montant(Ligne, colCred)) {
        const double reste = Ecri->MtDevise - TotAffecte;
        const bool colonneOper = reste >= 0;
        // A positive remainder goes to the operation's own column, a negative one to the opposite
        // column. For a debit operation of 100 with 70 assigned, 30 goes to debit; with 120
        // assigned, 20 goes to credit. A remainder of 0 writes 0,00, and the row then counts as
        // having an amount. TotAffecte must be up to date here.
        const bool debit = (Ecri->Sens != kSensCredit) == colonneOper;
        ecritMontant(Ligne, debit ? colDeb : colCred, std::abs(reste));
        CalculeTotaux();
    }
    return true;
}

bool TfVentil::controleClasse(int Ligne) {
    QTableWidgetItem* item = cellule(Ligne, colClasse);
    const QString lib = texte(Ligne, colClasse);
    const bool avant = std::exchange(enCours_, true);
    // Puts the flag back on each way out, including the refusal.
    const auto retablit = qScopeGuard([this, avant] { enCours_ = avant; });
    if (lib.isEmpty()) {
        item->setText(QString());
        // The code goes with the label; otherwise ecritLignes would store the former class code
        // beside an empty label.
        item->setData(kRoleCode, QVariant());
        return true;
    }
    if (!w_RechClasseAbrevLib(lib)) {
        refuseCellule(Ligne, colClasse, base::Format(QStringLiteral("Classe '%s' non trouvé"), {lib}));
        return false;
    }
    item->setText(dmClasse->tClasse.Lib->AsString());
    item->setData(kRoleCode, dmClasse->tClasse.Code->AsInteger());
    return true;
}

TfVentil::Verdict TfVentil::controleLigne(int Ligne) {
    // The class is left out of the test: a row that holds only a class counts as empty and is
    // removed.
    const bool vide = texte(Ligne, colRub).isEmpty() && texte(Ligne, colNature).isEmpty() &&
                      !montant(Ligne, colDeb) && !montant(Ligne, colCred);
    if (vide)
        return Verdict::Vide;
    if (texte(Ligne, colRub).isEmpty()) {
        refuseCellule(Ligne, colRub,
                      QStringLiteral("Une rubrique doit être précisée pour chaque ligne de ventilation"));
        return Verdict::Refusee;
    }
    // The second check is skipped when the first one refuses, so the user gets one message and one
    // cell to return to.
    if (!controleRub(Ligne) || !controleClasse(Ligne))
        return Verdict::Refusee;
    QTableWidgetItem* rub = cellule(Ligne, colRub);
    if (rub->data(kRoleNr).toInt() == 0) {
        const bool avant = std::exchange(enCours_, true);
        rub->setData(kRoleNr, ++NrMax);
        enCours_ = avant;
    }
    return Verdict::Bonne;
}

// Leaving a row checks the whole row. Moving within a row checks only the label cell being left,
// so the full label, nature and proposed amount are in place before the cursor goes on. The
// previous row is -1 when there was no current cell, and there is then nothing to check.
void TfVentil::surCelluleCourante(int Ligne, int Col, int LignePrec, int ColPrec) {
    if (enCours_ || !affiche_ || LectureSeule)
        return;
    if (LignePrec >= 0 && LignePrec < sdbgVentiltmp->rowCount()) {
        if (LignePrec != Ligne) {
            const Verdict verdict = controleLigne(LignePrec);
            // The refusal has already queued the way back, so the rules for the new cell no longer
            // apply.
            if (verdict == Verdict::Refusee)
                return;
            if (verdict == Verdict::Vide && Ligne >= 0) {
                // An empty row disappears once the cursor has left it.
                QMetaObject::invokeMethod(
                    this,
                    [this, LignePrec] {
                        // Tested again because this runs later: rows may have moved, or the cursor
                        // may have come back and the row been filled in the meantime. No new
                        // totals are needed, as a row judged empty has no amount.
                        if (LignePrec < sdbgVentiltmp->rowCount() &&
                            sdbgVentiltmp->currentRow() != LignePrec &&
                            controleLigne(LignePrec) == Verdict::Vide) {
                            const bool avant = std::exchange(enCours_, true);
                            sdbgVentiltmp->removeRow(LignePrec);
                            enCours_ = avant;
                        }
                    },
                    Qt::QueuedConnection);
            }
        } else if (ColPrec == colRub && Col != colRub && !controleRub(Ligne)) {
            return;
        } else if (ColPrec == colClasse && Col != colClasse && !controleClasse(Ligne)) {
            return;
        }
    }
    // An amount column is skipped when the other one holds the row's amount.
    if (Ligne >= 0 && Col == colDeb && montant(Ligne, colCred).value_or(0) != 0) {
        // The jump keeps the direction of travel. On a credit row, coming from the class goes on
        // to the credit column, and coming back from the credit column goes to the class. A zero
        // amount blocks neither column.
        const int vers = ColPrec < colDeb || LignePrec != Ligne ? colCred : colClasse;
        QMetaObject::invokeMethod(
            sdbgVentiltmp, [this, Ligne, vers] { sdbgVentiltmp->setCurrentCell(Ligne, vers); },
            Qt::QueuedConnection);
    } else if (Ligne >= 0 && Col == colCred && montant(Ligne, colDeb).value_or(0) != 0) {
        // The mirror case on a debit row: moving forward lands on the nature, and moving back from
        // the nature lands on the debit column.
        const int vers = ColPrec < colCred || LignePrec != Ligne ? colNature : colDeb;
        QMetaObject::invokeMethod(
            sdbgVentiltmp, [this, Ligne, vers] { sdbgVentiltmp->setCurrentCell(Ligne, vers); },
            Qt::QueuedConnection);
    }
    bListe->setEnabled(Col == colRub || Col == colClasse);
    ColPrecedente = Col;
}

void TfVentil::bInsererClick() {
    // The new row goes above the current one, or at the top when there is no current cell.
    const int ligne = std::max(0, sdbgVentiltmp->currentRow());
    const bool avant = std::exchange(enCours_, true);
    sdbgVentiltmp->insertRow(ligne);
    for (int colonne = colRub; colonne <= colNature; ++colonne)
        cellule(ligne, colonne);
    enCours_ = avant;
    // Called with the flag restored, so the row pushed down by the insertion is checked as it
    // would be for any other departure.
    sdbgVentiltmp->setCurrentCell(ligne, colRub);
    sdbgVentiltmp->setFocus();
}

void TfVentil::bSupprimerClick() {
    const int ligne = sdbgVentiltmp->currentRow();
    if (ligne >= 0) {
        const bool avant = std::exchange(enCours_, true);
        // Under the flag, the cursor's shift to a neighbouring row is not taken for leaving the
        // deleted one. With the slots silent, the modified mark and the totals have to be updated
        // by hand. The stored row stays until OK.
        sdbgVentiltmp->removeRow(ligne);
        enCours_ = avant;
        modifie_ = true;
        CalculeTotaux();
    }
    sdbgVentiltmp->setFocus();
}

void TfVentil::bListeClick() {
    const int ligne = sdbgVentiltmp->currentRow();
    const int colonne = sdbgVentiltmp->currentColumn();
    if (ligne < 0 || (colonne != colRub && colonne != colClasse))
        return;
    QTableWidgetItem* item = cellule(ligne, colonne);
    const int preselection = item->data(kRoleCode).toInt();
    if (colonne == colRub) {
        if (const std::optional<TRubChoisie> choisie = ChoisitRubrique(FenetrePrincipale(), preselection)) {
            // The chosen label then goes through controleRub like a typed one, which sets the code
            // and nature and proposes an amount. A chosen class needs no such step, so its code is
            // stored directly.
            item->setText(choisie->Lib);
            controleRub(ligne);
        }
    } else if (const std::optional<TClasseChoisie> choisie =
                   ChoisitClasse(FenetrePrincipale(), preselection)) {
        item->setText(choisie->Lib);
        item->setData(kRoleCode, choisie->Code);
    }
    modifie_ = true;
    sdbgVentiltmp->setFocus();
}

void TfVentil::bOKClick() {
    SignaleErreurs(this, [this] {
        // Comes first, so that text still in the cell editor takes part in the checks and the
        // totals.
        sdbgVentiltmp->ValideEditeur();
        bOK->setFocus();
        // Goes from the bottom up: removing an empty row then shifts only rows already checked,
        // and none is skipped.
        for (int ligne = sdbgVentiltmp->rowCount() - 1; ligne >= 0; --ligne) {
            const Verdict verdict = controleLigne(ligne);
            if (verdict == Verdict::Refusee)
                return;
            if (verdict == Verdict::Vide) {
                const bool avant = std::exchange(enCours_, true);
                sdbgVentiltmp->removeRow(ligne);
                enCours_ = avant;
            }
        }
        CalculeTotaux();
        if (dmDossier->Prefs->SaiCatRub) {
            for (int ligne = 0; ligne < sdbgVentiltmp->rowCount(); ++ligne) {
                const double mt = montant(ligne, colDeb).value_or(0) + montant(ligne, colCred).value_or(0);
                // A row without a net amount has no direction to compare with its category.
                if (mt == 0)
                    continue;
                QString categ;
                w_CategRub(cellule(ligne, colRub)->data(kRoleCode).toInt(), categ);
                const bool credit = montant(ligne, colCred).has_value();
                QString question;
                if (categ == QLatin1String("D") && credit)
                    question =
                        QStringLiteral("La rubrique '%s' est utilisée au crédit alors qu'il s'agit d'une "
                                       "dépense. Confirmez vous la saisie ?");
                else if (categ == QLatin1String("R") && !credit)
                    question =
                        QStringLiteral("La rubrique '%s' est utilisée au débit alors qu'il s'agit d'une "
                                       "recette. Confirmez vous la saisie ?");
                // Any answer but yes goes back to the row in question, before anything has been
                // written.
                if (!question.isEmpty() && MsgQuestionFmt(this, question, {texte(ligne, colRub)}) != IDYES) {
                    sdbgVentiltmp->setCurrentCell(ligne, colRub);
                    sdbgVentiltmp->setFocus();
                    return;
                }
            }
        }
        // A total of 0 passes without a question, so an operation can be left unassigned. Both
        // sides are rounded because sums of doubles carry residues: 0.1 + 0.2 gives
        // 0.30000000000000004, which would not equal 0.3.
        if (TotAffecte != 0 && w_Arrondi(2, Ecri->MtDevise) != w_Arrondi(2, TotAffecte)) {
            switch (DemandeAjustement(Ecri->MtDevise, TotAffecte, SymbDevise)) {
            case TChoixAjust::Annule:
            case TChoixAjust::Corriger:
                sdbgVentiltmp->setFocus();
                return;
            case TChoixAjust::Ajuster:
                // Here the operation is changed to fit the lines; the lines are written as they
                // stand.
                AjusteMontant(*Ecri, TotAffecte);
                break;
            case TChoixAjust::Conserver:
                break;
            }
        }
        // The order matters: an exception while writing skips done(), so the dialog stays open
        // with its rows.
        ecritLignes();
        done(QDialog::Accepted);
    });
}

// The rows replace the set in one transaction, numbered above every number in use, in grid order.
void TfVentil::ecritLignes() {
    SablierActif sablier;
    CreeDmEcri();
    TableVentiltmp& t = dmEcri->tVentiltmp;
    // The delete and the inserts must use the same connection, or the transaction would not cover
    // both.
    db::Database& base = t.GetDatabase();
    QStringList commentaires;
    {
        db::Transaction transaction(base);
        base.ExecSQL(QStringLiteral("delete from Ventiltmp where Code = ?"), {Ecri->VentilTmp});
        // The delete went around the table object, which has to read its rows again before lines
        // are appended through it.
        t.Refresh();
        for (int ligne = 0; ligne < sdbgVentiltmp->rowCount(); ++ligne) {
            const std::optional<double> deb = montant(ligne, colDeb), cred = montant(ligne, colCred);
            // A row is a credit only when its debit is empty or zero and a credit is present. A
            // row with no amount at all is stored as a debit of 0.
            const bool credit = deb.value_or(0) == 0 && cred.has_value();
            t.Append();
            t.Code->SetAsInteger(Ecri->VentilTmp);
            t.Nr->SetAsInteger(NrMax + 1 + ligne);
            t.Rubrique->SetAsInteger(cellule(ligne, colRub)->data(kRoleCode).toInt());
            t.Librub->SetAsString(texte(ligne, colRub));
            t.Classe->SetValue(cellule(ligne, colClasse)->data(kRoleCode));
            t.Libclasse->SetAsString(texte(ligne, colClasse));
            t.Sens->SetAsString(credit ? kSensCredit : kSensDebit);
            t.Mt->SetAsFloat(credit ? *cred : deb.value_or(0));
            // An empty cell is stored as null, which FormShow turns back into an empty cell.
            t.Mtdeb->SetValue(deb ? QVariant(*deb) : QVariant());
            t.Mtcred->SetValue(cred ? QVariant(*cred) : QVariant());
            t.Nature->SetAsString(texte(ligne, colNature));
            t.Post();
            if (!texte(ligne, colNature).isEmpty())
                commentaires << texte(ligne, colNature);
        }
        transaction.Commit();
    }
    // Published only after the commit, so a failed write leaves no comments for the opener to pick
    // up.
    Commentaires = commentaires.join(QStringLiteral(" + "));
    modifie_ = false;
}

// Escape and the window's close button arrive here, whereas the cancel button calls done()
// directly. Returning without calling the base class keeps the dialog open.
void TfVentil::reject() {
    if (modifie_ && !LectureSeule &&
        MsgQuestion(this, QStringLiteral("Confirmez-vous l'annulation des modifications ?")) != IDYES) {
        sdbgVentiltmp->setFocus();
        return;
    }
    TfAncModale::reject();
}
