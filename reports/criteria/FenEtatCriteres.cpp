/*
 * Lets the user edit the criteria of a report in a tabbed dialog. The constructor builds the
 * pages, shows those the report asks for and calls AfficheCriteres to copy the criteria into the
 * fields. On OK, accept runs ControleCriteres, and only if it passes does RecupereCriteres write
 * the fields back; cancelling leaves the criteria untouched. Two flags stop fields from answering
 * changes made by the code itself: majDates_ for the dates, cocheEnCours_ for the category ticks.
 * The rows of the category list and lignesRub_ must stay in step.
 */
#include "FenEtatCriteres.h"

#include "ListeTri.h"

#include "Bouton.h"
#include "ComboCodiv.h"
#include "Sons.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/ArbreRub.h"
#include "libs/LibRub.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The buddy makes the "&" letter of the label move the focus to the field.
QLabel* Etiquette(const QString& texte, QWidget* champ) {
    auto* etiquette = new QLabel(texte);
    etiquette->setBuddy(champ);
    return etiquette;
}

QCheckBox* Case(const QString& texte, const QString& nom) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(nom);
    c->setAccessibleName(texte);
    return c;
}

// Fills a check list with the rows (code, label) of the statement, ticking the codes listed.
void RemplitListe(QListWidget* liste, const QString& requete, const QStringList& coches,
                  const std::function<bool(db::DataSet&)>& garde = {}) {
    // The statement must give the code first and the label second; further columns are there for
    // garde, which returns false to leave a row out. An empty garde keeps each row. The code is
    // stored as text under Qt::UserRole, where Coches reads it back, and is matched as text
    // against the listed codes.
    liste->clear();
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({requete});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        if (garde && !garde(q))
            continue;
        const QString code = q.Fields(0).AsString();
        auto* item = new QListWidgetItem(q.Fields(1).AsString(), liste);
        item->setData(Qt::UserRole, code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is also what makes the box appear: a Qt list item without one shows no
        // check box, even with the checkable flag.
        item->setCheckState(coches.contains(code) ? Qt::Checked : Qt::Unchecked);
    }
}

// AjouteCode puts the codes in the sorted order TEtatCriteres requires, whatever the order of the
// rows, which follow the labels.
QStringList Coches(const QListWidget* liste) {
    QStringList codes;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked)
            TEtatCriteres::AjouteCode(codes, liste->item(i)->data(Qt::UserRole).toString());
    return codes;
}

// The function receives the present state of a row and returns the new one, so the same loop
// serves to tick, untick and invert.
void CocheTout(QListWidget* liste, const std::function<Qt::CheckState(Qt::CheckState)>& etat) {
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setCheckState(etat(liste->item(i)->checkState()));
}

// The label=expression line of a field expression; empty when none.
QString LibelleDe(const QStringList& champs, const QString& expression) {
    for (const QString& ligne : champs)
        if (ligne.endsWith(u'=' + expression))
            return ligne.left(ligne.indexOf(u'='));
    return {};
}

// Inverse of LibelleDe. Everything after the label's "=" is returned, so an expression may itself
// contain that sign. Empty when no line has the label.
QString ExpressionDe(const QStringList& champs, const QString& libelle) {
    for (const QString& ligne : champs)
        if (ligne.startsWith(libelle + u'='))
            return ligne.mid(libelle.size() + 1);
    return {};
}

// Drops at the position after the last row of the target list.
void Deplace(QListWidget* de, QListWidget* vers, bool trie) {
    TListeTri::Depose(de, vers, vers->count(), trie);
}

} // namespace

// Pages are all built, even those the report does not use, because AfficheCriteres and
// RecupereCriteres touch their fields without testing for them. An unused page is only hidden.
TfEtatCriteres::TfEtatCriteres(QWidget* Proprietaire, TEtatCriteres& Criteres, const QStringList& Champs,
                               const TPagesCriteres& Pages)
    : TfAncModale(Proprietaire), criteres_(Criteres), champs_(Champs), pages_(Pages) {
    setObjectName(QStringLiteral("fEtatCriteres"));
    setWindowTitle(QStringLiteral("Filtre et tri des données de l'état"));
    pcCriteres = new QTabWidget(this);
    pcCriteres->setObjectName(QStringLiteral("pcCriteres"));
    // Has to exist before the list of pages below, where pageListe receives the pointer and places
    // the box under the accounts.
    cbAffCpteSolde = Case(QStringLiteral("Afficher les comptes soldés"), QStringLiteral("cbAffCpteSolde"));
    // Tab order on screen.
    const QList<std::pair<PageCriteres, QWidget*>> onglets{
        {PageCriteres::Operations, pageOperations()},
        {PageCriteres::Cumuls, pageCumuls()},
        {PageCriteres::Budget, pageBudget()},
        {PageCriteres::Comptes, pageListe(clbCptes, QStringLiteral("Cptes"), nullptr, true, cbAffCpteSolde)},
        {PageCriteres::Tiers, pageListe(clbTiers, QStringLiteral("Tiers"), &eTiersTexte, true)},
        {PageCriteres::Rubriques, pageListe(clbRub, QStringLiteral("Rub"), nullptr, false)},
        {PageCriteres::Classes, pageListe(clbClasses, QStringLiteral("Classe"), nullptr, true)},
        {PageCriteres::Paiements, pageListe(clbPaimnt, QStringLiteral("Paimnt"), &ePaimntTexte, true)},
        {PageCriteres::Devise, pageDevise()},
        {PageCriteres::Tri, pageTri()}};
    // Titles follow the order of the PageCriteres values, not the order of the tabs, since they
    // are indexed by page. A new page needs its title at the same rank as in the enum.
    static const char* const titres[] = {"Opérations",        "Comptes", "Tiers",  "Rubriques", "Classes",
                                         "Modes de paiement", "Tri",     "Cumuls", "Devise",    "Budget"};
    for (const auto& [page, onglet] : onglets)
        pcCriteres->addTab(onglet, QString::fromUtf8(titres[static_cast<int>(page)]));
    // Tabs are found through their widget, because their positions differ from the ranks used in
    // pages_.
    for (const auto& [page, onglet] : onglets)
        pcCriteres->setTabVisible(pcCriteres->indexOf(onglet), pages_[static_cast<size_t>(page)]);
    // Connected once the tabs are in place, so that the changes of current tab made while adding
    // and hiding them play no sound.
    connect(pcCriteres, &QTabWidget::currentChanged, this, [] { w_JoueSon(3); });

    bOK = Bouton(nullptr, QStringLiteral("bOK"), QStringLiteral("OK"));
    bOK->setDefault(true);
    QPushButton* bAnnuler = Bouton(nullptr, QStringLiteral("bAnnuler"), QStringLiteral("Annuler"));
    QPushButton* bAide = Bouton(nullptr, QStringLiteral("bAide"), QStringLiteral("Aide"));
    connect(bOK, &QPushButton::clicked, this, &TfEtatCriteres::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Etat_criteres"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton* b : {bOK, bAnnuler, bAide})
        boutons->addWidget(b);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pcCriteres);
    disposition->addLayout(boutons);

    // Needs the fields of the pages, so it comes after they are built.
    AfficheCriteres();
    // The first page shown (a hidden page stays current otherwise).
    for (int i = 0; i < pcCriteres->count(); ++i)
        if (pcCriteres->isTabVisible(i)) {
            pcCriteres->setCurrentIndex(i);
            break;
        }
}

// Only creates the fields; the period list stays empty until AfficheCriteres fills it. An empty
// date or amount stands for no bound, which is why these fields accept null.
QWidget* TfEtatCriteres::pageOperations() {
    auto* page = new QWidget;
    cbPeriode = new QComboBox;
    cbPeriode->setObjectName(QStringLiteral("cbPeriode"));
    sdeDateDeb = new TKlevDateEdit;
    sdeDateDeb->setObjectName(QStringLiteral("sdeDateDeb"));
    sdeDateFin = new TKlevDateEdit;
    sdeDateFin->setObjectName(QStringLiteral("sdeDateFin"));
    for (TKlevDateEdit* date : {sdeDateDeb, sdeDateFin}) {
        date->SetDateKind(sdkDDMMYYYY);
        date->SetNullAllowed(true);
        // A date the user changes selects the explicit period.
        connect(date, &QLineEdit::textChanged, this, [this] {
            // majDates_ is true while the code itself writes the dates. Without the test, choosing
            // a preset would fill the dates and at once switch the list to 12. Moving to 12 calls
            // cbPeriodeChange, which returns without changing the dates.
            if (!majDates_)
                cbPeriode->setCurrentIndex(12);
        });
    }
    auto* periode = new QGroupBox(QStringLiteral("Période"));
    auto* formePeriode = new QFormLayout(periode);
    formePeriode->addRow(Etiquette(QStringLiteral("&Période:"), cbPeriode), cbPeriode);
    formePeriode->addRow(Etiquette(QStringLiteral("Date de &début:"), sdeDateDeb), sdeDateDeb);
    formePeriode->addRow(Etiquette(QStringLiteral("Date de &fin:"), sdeDateFin), sdeDateFin);

    auto* etats = new QGroupBox(QStringLiteral("Etat des opérations"));
    auto* dispEtats = new QVBoxLayout(etats);
    cbOperRappr = Case(QStringLiteral("Rapprochées"), QStringLiteral("cbOperRappr"));
    cbOperNonRappr = Case(QStringLiteral("Non rapprochées"), QStringLiteral("cbOperNonRappr"));
    cbOperAnnulees = Case(QStringLiteral("Annulées"), QStringLiteral("cbOperAnnulees"));
    cbOperDifferees = Case(QStringLiteral("Différées"), QStringLiteral("cbOperDifferees"));
    for (QCheckBox* c : {cbOperRappr, cbOperNonRappr, cbOperAnnulees, cbOperDifferees})
        dispEtats->addWidget(c);

    auto* montants = new QGroupBox(QStringLiteral("Montants des opérations à sélectionner"));
    auto* formeMontants = new QFormLayout(montants);
    cbOperDebits = Case(QStringLiteral("Débits"), QStringLiteral("cbOperDebits"));
    cbOperCredits = Case(QStringLiteral("Crédits"), QStringLiteral("cbOperCredits"));
    sneOperDeb = new TKlevNumericEdit;
    sneOperDeb->setObjectName(QStringLiteral("sneOperDeb"));
    sneOperFin = new TKlevNumericEdit;
    sneOperFin->setObjectName(QStringLiteral("sneOperFin"));
    for (TKlevNumericEdit* n : {sneOperDeb, sneOperFin}) {
        n->SetNullAllowed(true);
        n->SetAlignment(Qt::AlignRight);
        n->SetDisplayFormat(QStringLiteral("0.00"));
    }
    auto* sens = new QHBoxLayout;
    sens->addWidget(cbOperDebits);
    sens->addWidget(cbOperCredits);
    formeMontants->addRow(sens);
    auto* bornes = new QHBoxLayout;
    bornes->addWidget(sneOperDeb);
    bornes->addWidget(Etiquette(QStringLiteral("et"), sneOperFin));
    bornes->addWidget(sneOperFin);
    QString devise;
    // The label is read from tDevise just after the lookup, so nothing may move that table in
    // between. Without a dossier or a match the label stays empty.
    if (dmDossier && w_RechDvseCode(w_DeviseDossier()))
        devise = dmDossier->tDevise.Lib->AsString();
    bornes->addWidget(new QLabel(devise));
    formeMontants->addRow(Etiquette(QStringLiteral("Montant compris entre"), sneOperDeb), bornes);

    auto* texte = new QGroupBox(QStringLiteral("Nature/Commentaires"));
    auto* formeTexte = new QFormLayout(texte);
    eOperTexte = new QLineEdit;
    eOperTexte->setObjectName(QStringLiteral("eOperTexte"));
    formeTexte->addRow(Etiquette(QStringLiteral("&Contenant le texte:"), eOperTexte), eOperTexte);

    auto* grille = new QGridLayout(page);
    grille->addWidget(periode, 0, 0);
    grille->addWidget(etats, 0, 1);
    grille->addWidget(montants, 1, 0, 1, 2);
    grille->addWidget(texte, 2, 0, 1, 2);
    // Connected to a list that is still empty; AfficheCriteres blocks the signal while it fills
    // it.
    connect(cbPeriode, &QComboBox::currentIndexChanged, this, &TfEtatCriteres::cbPeriodeChange);
    return page;
}

// Shared by the five list pages. Liste receives the new widget, Texte asks for a text field when
// it is not null, and Supplement is an extra box placed below the list. Nom forms the object
// names: "Tiers" gives clbTiers, bTiersToutSelect and eTiersTexte.
QWidget* TfEtatCriteres::pageListe(QListWidget*& Liste, const QString& Nom, QLineEdit** Texte, bool Inverser,
                                   QCheckBox* Supplement) {
    auto* page = new QWidget;
    Liste = new QListWidget;
    Liste->setObjectName(QStringLiteral("clb") + Nom);
    QListWidget* liste = Liste;
    // A double click anywhere on the row flips its box.
    connect(liste, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    auto* boutons = new QVBoxLayout;
    QPushButton* tout =
        Bouton(nullptr, QStringLiteral("b%1ToutSelect").arg(Nom), QStringLiteral("&Tout sélectionner"));
    QPushButton* rien =
        Bouton(nullptr, QStringLiteral("b%1ToutDeselect").arg(Nom), QStringLiteral("Tout &désélectionner"));
    connect(tout, &QPushButton::clicked, this,
            [liste] { CocheTout(liste, [](Qt::CheckState) { return Qt::Checked; }); });
    connect(rien, &QPushButton::clicked, this,
            [liste] { CocheTout(liste, [](Qt::CheckState) { return Qt::Unchecked; }); });
    boutons->addWidget(tout);
    boutons->addWidget(rien);
    // The category list goes without this button: there each change spreads to other rows through
    // clbRubClickCheck, so flipping row by row would not invert. With a parent and its child both
    // unticked, flipping the parent ticks both, then flipping the child unticks it again.
    if (Inverser) {
        QPushButton* inverse = Bouton(nullptr, QStringLiteral("b%1InvSelect").arg(Nom),
                                      QStringLiteral("&Inverser la sélection"));
        connect(inverse, &QPushButton::clicked, this, [liste] {
            CocheTout(liste, [](Qt::CheckState e) { return e == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
        });
        boutons->addWidget(inverse);
    }
    boutons->addStretch();
    auto* haut = new QHBoxLayout;
    haut->addWidget(liste, 1);
    haut->addLayout(boutons);
    auto* disposition = new QVBoxLayout(page);
    disposition->addLayout(haut);
    if (Supplement)
        disposition->addWidget(Supplement);
    if (Texte) {
        *Texte = new QLineEdit;
        (*Texte)->setObjectName(QStringLiteral("e%1Texte").arg(Nom));
        auto* forme = new QFormLayout;
        forme->addRow(Etiquette(QStringLiteral("&Contenant le texte:"), *Texte), *Texte);
        disposition->addLayout(forme);
    }
    liste->setAccessibleName(Nom);
    return page;
}

QWidget* TfEtatCriteres::pageTri() {
    auto* page = new QGroupBox(QStringLiteral("Tri des données"));
    auto* source = new TListeTri(false);
    auto* destination = new TListeTri(true);
    // Each list is given the other one, so both must be made before the links are set.
    source->setAutre(destination);
    destination->setAutre(source);
    lbTriSrce = source;
    lbTriSrce->setObjectName(QStringLiteral("lbTriSrce"));
    lbTriDest = destination;
    lbTriDest->setObjectName(QStringLiteral("lbTriDest"));
    QPushButton* ajouter = Bouton(nullptr, QStringLiteral("bTriAjouter"), QStringLiteral(">"));
    ajouter->setAccessibleName(QStringLiteral("Ajouter au critère de tri"));
    QPushButton* enlever = Bouton(nullptr, QStringLiteral("bTriEnlever"), QStringLiteral("<"));
    enlever->setAccessibleName(QStringLiteral("Enlever du critère de tri"));
    // The order of lbTriDest is the order of the sort keys, so additions go to the end and ask for
    // no sorting. Going back to the available list, the order has no meaning and sorting is
    // requested.
    const auto ajoute = [this] { Deplace(lbTriSrce, lbTriDest, false); };
    const auto enleve = [this] { Deplace(lbTriDest, lbTriSrce, true); };
    connect(ajouter, &QPushButton::clicked, this, ajoute);
    connect(lbTriSrce, &QListWidget::itemDoubleClicked, this, ajoute);
    connect(enlever, &QPushButton::clicked, this, enleve);
    connect(lbTriDest, &QListWidget::itemDoubleClicked, this, enleve);
    auto* grille = new QGridLayout(page);
    grille->addWidget(
        new QLabel(QStringLiteral("Indiquez ici le critère de tri de vos données. Attention, certains "
                                  "états qui utilisent des\nregroupements ou cumuls par type de "
                                  "données, ne fonctionneront correctement que\npour la clé de tri "
                                  "pour laquelle ils ont été conçus.")),
        0, 0, 1, 3);
    grille->addWidget(Etiquette(QStringLiteral("Eléments de tri &disponibles:"), lbTriSrce), 1, 0);
    grille->addWidget(Etiquette(QStringLiteral("&Critère de tri sélectionné:"), lbTriDest), 1, 2);
    grille->addWidget(lbTriSrce, 2, 0);
    auto* fleches = new QVBoxLayout;
    fleches->addStretch();
    fleches->addWidget(ajouter);
    fleches->addWidget(enlever);
    fleches->addStretch();
    grille->addLayout(fleches, 2, 1);
    grille->addWidget(lbTriDest, 2, 2);
    return page;
}

QWidget* TfEtatCriteres::pageCumuls() {
    auto* page = new QGroupBox(QStringLiteral("Cumuls période"));
    cbTypePeriode = new QComboBox;
    cbTypePeriode->setObjectName(QStringLiteral("cbTypePeriode"));
    // The position is stored directly in TypePeriodes: 0 for monthly, 1 for yearly. Inserting or
    // swapping entries would change the meaning of saved files.
    cbTypePeriode->addItems({QStringLiteral("Cumuls mensuels"), QStringLiteral("Cumuls annuels")});
    auto* forme = new QFormLayout(page);
    forme->addRow(Etiquette(QStringLiteral("&Type de cumuls période:"), cbTypePeriode), cbTypePeriode);
    connect(cbTypePeriode, &QComboBox::currentIndexChanged, this, &TfEtatCriteres::cbPeriodeChange);
    return page;
}

QWidget* TfEtatCriteres::pageDevise() {
    auto* page = new QGroupBox(QStringLiteral("Devise de l'état"));
    cbDvse = new QComboBox;
    cbDvse->setObjectName(QStringLiteral("cbDvse"));
    cbDvse->setEditable(true);
    auto* forme = new QFormLayout(page);
    forme->addRow(
        new QLabel(QStringLiteral("Par défaut, les états sont établis dans la devise du dossier. Vous "
                                  "pouvez cependant\nchoisir une autre devise dans la liste ci dessous.")));
    forme->addRow(Etiquette(QStringLiteral("&Devise de l'état:"), cbDvse), cbDvse);
    // On leaving the field, what was typed is replaced by the full label of the currency found, or
    // cleared when there is none. An empty text skips the lookup. RecupereCriteres later searches
    // by label, hence the need for the full one.
    addExitCheck(cbDvse, [this] {
        const QString texte = cbDvse->currentText().trimmed();
        cbDvse->setEditText(!texte.isEmpty() && w_RechDvseAbrevLib(texte) ? dmDossier->tDevise.Lib->AsString()
                                                                          : QString());
    });
    return page;
}

QWidget* TfEtatCriteres::pageBudget() {
    auto* page = new QGroupBox(QStringLiteral("Budget"));
    cbBudget = new QComboBox;
    cbBudget->setObjectName(QStringLiteral("cbBudget"));
    auto* forme = new QFormLayout(page);
    forme->addRow(Etiquette(QStringLiteral("&Budget de référence:"), cbBudget), cbBudget);
    return page;
}

// Lists are loaded from the database only for the pages in use, whereas the plain fields are set
// in every case. Fields that react to changes are protected by a signal blocker or by majDates_,
// as the stored values must not be altered by being shown.
void TfEtatCriteres::AfficheCriteres() {
    const TEtatCriteres& c = criteres_;
    if (pages_[static_cast<size_t>(PageCriteres::Comptes)] || c.ComptesSoldes)
        InitListeComptes();
    if (pages_[static_cast<size_t>(PageCriteres::Tiers)])
        RemplitListe(clbTiers, QStringLiteral("select code, lib from tiers order by lib"), c.Tiers);
    if (pages_[static_cast<size_t>(PageCriteres::Classes)])
        RemplitListe(clbClasses, QStringLiteral("select code, lib from classe order by lib"), c.Classes);
    if (pages_[static_cast<size_t>(PageCriteres::Rubriques)])
        InitListeRubriques();
    if (pages_[static_cast<size_t>(PageCriteres::Paiements)])
        RemplitListe(clbPaimnt, QStringLiteral("select code, lib from paiemnt order by lib"), c.Paimnts);
    if (pages_[static_cast<size_t>(PageCriteres::Tri)])
        InitListeTri();
    // The loop moves the cursor of tDevise, so the currency of the criteria is looked up again
    // afterwards. The edit text is set last because adding the first item to an empty combo box
    // selects it, and its label would be shown otherwise.
    if (pages_[static_cast<size_t>(PageCriteres::Devise)] && dmDossier) {
        db::Table& devises = dmDossier->tDevise;
        for (devises.First(); !devises.Eof(); devises.Next())
            cbDvse->addItem(devises.FieldByName(QStringLiteral("Lib")).AsString());
        cbDvse->model()->sort(0);
        cbDvse->setEditText(w_RechDvseCode(c.Devise) ? dmDossier->tDevise.Lib->AsString() : QString());
    }
    if (pages_[static_cast<size_t>(PageCriteres::Budget)]) {
        db::Query q;
        q.SetDatabaseName(dbnLedgora);
        q.SetSQL({QStringLiteral("select code, lib from budget order by lib")});
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            cbBudget->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
        // A budget that no longer exists selects none.
        cbBudget->setCurrentIndex(c.Budget > 0 ? cbBudget->findData(c.Budget) : -1);
    }
    {
        // The position in the list is the preset number itself. The blocker keeps cbPeriodeChange
        // from overwriting the dates before those of the criteria are shown.
        const QSignalBlocker bloque(cbPeriode);
        w_RemplitComboCodiv(cbPeriode, QStringLiteral("PLA"));
        cbPeriode->setCurrentIndex(c.OperPeriode);
    }
    // Stays in force to the end of the method, so that writing the dates does not turn a preset
    // into period 12.
    const QScopedValueRollback maj(majDates_, true);
    sdeDateDeb->setText(c.OperDtDeb ? c.OperDtDeb->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    sdeDateFin->setText(c.OperDtFin ? c.OperDtFin->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    cbOperRappr->setChecked(c.OperRappr);
    cbOperNonRappr->setChecked(c.OperNonRappr);
    cbOperAnnulees->setChecked(c.OperAnnulees);
    cbOperDifferees->setChecked(c.OperDifferees);
    cbOperDebits->setChecked(c.OperDebits);
    cbOperCredits->setChecked(c.OperCredits);
    // Without a bound the field is left empty; writing 0 would create a bound of 0.
    if (c.OperMtDeb)
        sneOperDeb->SetAsDouble(*c.OperMtDeb);
    if (c.OperMtFin)
        sneOperFin->SetAsDouble(*c.OperMtFin);
    eOperTexte->setText(c.OperTexte);
    {
        const QSignalBlocker bloque(cbAffCpteSolde);
        cbAffCpteSolde->setChecked(c.ComptesSoldes);
    }
    // Connected after the box has its initial state. The unique connection keeps a second call of
    // this method from loading the list twice for each click.
    connect(cbAffCpteSolde, &QCheckBox::toggled, this, &TfEtatCriteres::InitListeComptes,
            Qt::UniqueConnection);
    // The list depends on the box, which only now holds the value from the criteria.
    if (pages_[static_cast<size_t>(PageCriteres::Comptes)] || c.ComptesSoldes)
        InitListeComptes();
    eTiersTexte->setText(c.TiersTexte);
    ePaimntTexte->setText(c.PaimntTexte);
    // Going from 0 to 1 runs cbPeriodeChange, which writes the dates of the preset again; for
    // period 12 it returns at once and the entered dates stay.
    cbTypePeriode->setCurrentIndex(c.TypePeriodes);
}

// Runs again each time the box is toggled. Locked accounts are left out unless the box is ticked,
// and the ticks are set from the criteria on each run.
void TfEtatCriteres::InitListeComptes() {
    const bool verrouilles = cbAffCpteSolde->isChecked();
    RemplitListe(clbCptes,
                 QStringLiteral("select code, lib, verrouille from compte where type = 'B' order by lib"),
                 criteres_.Comptes,
                 [verrouilles](db::DataSet& q) { return verrouilles || q.Fields(2).AsInteger() == 0; });
}

// Flattens the category tree into rows, parents before children, with siblings sorted by label in
// the user's language. lignesRub_ receives one entry per row, in the same order, for
// CocheRubriques to work on.
void TfEtatCriteres::InitListeRubriques() {
    clbRub->clear();
    lignesRub_.clear();
    TNoeuds arbre;
    ChargeArbreRub(arbre, 0);
    // A std::function is needed for the lambda to call itself. It takes the nodes by value so that
    // it can sort its own copy.
    std::function<void(const std::vector<TNoeud*>&, int)> ajoute = [&](std::vector<TNoeud*> noeuds,
                                                                       int profondeur) {
        std::sort(noeuds.begin(), noeuds.end(),
                  [](const TNoeud* a, const TNoeud* b) { return a->Text.localeAwareCompare(b->Text) < 0; });
        for (TNoeud* noeud : noeuds) {
            const TRubInfo* info = noeud->Data();
            // Depth shows only as leading spaces, five per level: a category at depth 2 starts
            // after ten.
            auto* item = new QListWidgetItem(QString(5 * profondeur, u' ') + noeud->Text, clbRub);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setData(Qt::UserRole, QString::number(info->Code));
            item->setCheckState(criteres_.Rubriques.contains(QString::number(info->Code)) ? Qt::Checked
                                                                                          : Qt::Unchecked);
            // Must be appended together with the row; CocheRubriques compares the sizes and
            // changes nothing when they differ.
            lignesRub_.append({profondeur, info->Code, info->CodeParent});
            std::vector<TNoeud*> enfants;
            for (int i = 0; i < noeud->Count(); ++i)
                enfants.push_back(noeud->Item(i));
            ajoute(enfants, profondeur + 1);
        }
    };
    std::vector<TNoeud*> racines;
    for (int i = 0; i < arbre.TopCount(); ++i)
        racines.push_back(arbre.TopItem(i));
    ajoute(racines, 0);
    // Connected after the filling, so that the initial ticks are taken as stored and do not spread
    // to parents and children.
    connect(
        clbRub, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* item) { clbRubClickCheck(clbRub->row(item)); }, Qt::UniqueConnection);
}

// Setting a state below emits itemChanged again, and the flag makes those nested calls return at
// once. Without it each row changed would start a spread of its own.
void TfEtatCriteres::clbRubClickCheck(int Index) {
    if (cocheEnCours_)
        return;
    cocheEnCours_ = true;
    QList<bool> coches;
    for (int i = 0; i < clbRub->count(); ++i)
        coches << (clbRub->item(i)->checkState() == Qt::Checked);
    // The row already has its new state when the signal arrives, so that state is the action to
    // spread. value() gives false for a row that is not found, and CocheRubriques then returns the
    // ticks as they were.
    const QList<bool> nouvelles = CocheRubriques(lignesRub_, coches, Index, coches.value(Index));
    for (int i = 0; i < nouvelles.size(); ++i)
        clbRub->item(i)->setCheckState(nouvelles[i] ? Qt::Checked : Qt::Unchecked);
    cocheEnCours_ = false;
}

// Splits the fields into chosen and available ones. The chosen keep the order of CleTri, which is
// their sort priority; an expression that the report's fields do not contain is dropped, and a
// repeated one counts once. The remaining labels go to the other list, sorted.
void TfEtatCriteres::InitListeTri() {
    lbTriSrce->clear();
    lbTriDest->clear();
    QStringList choisis;
    for (const QString& expression : criteres_.CleTri.split(u',', Qt::SkipEmptyParts)) {
        const QString libelle = LibelleDe(champs_, expression);
        if (!libelle.isEmpty() && !choisis.contains(libelle))
            choisis << libelle;
    }
    lbTriDest->addItems(choisis);
    for (const QString& ligne : champs_) {
        const QString libelle = ligne.left(ligne.indexOf(u'='));
        if (!choisis.contains(libelle))
            lbTriSrce->addItem(libelle);
    }
    lbTriSrce->sortItems();
}

// Fills both dates from the preset chosen. Nothing happens without a selection or for 12, where
// the dates belong to the user.
void TfEtatCriteres::cbPeriodeChange() {
    const int code = cbPeriode->currentIndex();
    if (code < 0 || code == 12)
        return;
    // Both start empty, so a bound that BornesPeriode leaves unset clears its field.
    std::optional<QDate> debut, fin;
    BornesPeriode(QString::number(code), debut, fin);
    const QScopedValueRollback maj(majDates_, true);
    sdeDateDeb->setText(debut ? debut->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    sdeDateFin->setText(fin ? fin->toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// Stops at the first problem found. Order is checked only when both ends are filled, and equal
// ends pass: 10 to 10 is accepted, 50 to 10 is not.
bool TfEtatCriteres::ControleCriteres() {
    // Shows the message, then the page of the field and the field.
    const auto refuse = [this](QWidget* champ, const QString& message, bool erreur) {
        if (erreur)
            MsgErreur(this, message);
        else
            MsgAvertissement(this, message);
        // The page is found by asking which one contains the field; it must be current before the
        // field can take the focus.
        for (int i = 0; i < pcCriteres->count(); ++i)
            if (pcCriteres->widget(i)->isAncestorOf(champ))
                pcCriteres->setCurrentIndex(i);
        champ->setFocus();
        return false;
    };
    const bool deb = !sdeDateDeb->text().trimmed().isEmpty();
    const bool fin = !sdeDateFin->text().trimmed().isEmpty();
    if (deb && fin && sdeDateFin->GetDateTime() < sdeDateDeb->GetDateTime())
        return refuse(
            sdeDateDeb,
            QStringLiteral("La date de fin de période doit être postérieure à la date de début de période"),
            false);
    if (!sneOperDeb->text().trimmed().isEmpty() && !sneOperFin->text().trimmed().isEmpty() &&
        sneOperFin->GetAsDouble() < sneOperDeb->GetAsDouble())
        return refuse(
            sneOperDeb,
            QStringLiteral("Le montant maximal doit être postérieur ou égal au montant minimal de recherche"),
            false);
    // Checked only if the report uses the page, as the list is left empty otherwise and could
    // never satisfy the test.
    if (pages_[static_cast<size_t>(PageCriteres::Budget)] && cbBudget->currentIndex() < 0)
        return refuse(cbBudget, QStringLiteral("Vous devez sélectionner le budget de référence"), true);
    return true;
}

// The one place where the dialog writes the criteria; it expects ControleCriteres to have passed.
// Empty dates and amounts become no bound, the reverse of what AfficheCriteres does.
void TfEtatCriteres::RecupereCriteres() {
    TEtatCriteres& c = criteres_;
    c.OperPeriode = cbPeriode->currentIndex();
    c.OperDtDeb =
        sdeDateDeb->text().trimmed().isEmpty() ? std::nullopt : std::optional(sdeDateDeb->GetDateTime());
    c.OperDtFin =
        sdeDateFin->text().trimmed().isEmpty() ? std::nullopt : std::optional(sdeDateFin->GetDateTime());
    c.OperMtDeb =
        sneOperDeb->text().trimmed().isEmpty() ? std::nullopt : std::optional(sneOperDeb->GetAsDouble());
    c.OperMtFin =
        sneOperFin->text().trimmed().isEmpty() ? std::nullopt : std::optional(sneOperFin->GetAsDouble());
    c.OperRappr = cbOperRappr->isChecked();
    c.OperNonRappr = cbOperNonRappr->isChecked();
    c.OperAnnulees = cbOperAnnulees->isChecked();
    c.OperDifferees = cbOperDifferees->isChecked();
    c.OperDebits = cbOperDebits->isChecked();
    c.OperCredits = cbOperCredits->isChecked();
    c.OperTexte = eOperTexte->text();
    c.Comptes = Coches(clbCptes);
    c.ComptesSoldes = cbAffCpteSolde->isChecked();
    c.Tiers = Coches(clbTiers);
    c.TiersTexte = eTiersTexte->text();
    c.Classes = Coches(clbClasses);
    c.Rubriques = Coches(clbRub);
    c.Paimnts = Coches(clbPaimnt);
    c.PaimntTexte = ePaimntTexte->text();
    // A text that is no currency label, such as one cleared on leaving the field, falls back to
    // the dossier's currency. The code is read from the row the lookup has just found.
    c.Devise = w_RechDvseLib(cbDvse->currentText()) ? dmDossier->tDevise.Code->AsString() : w_DeviseDossier();
    // Rows are read from top to bottom, so the first one becomes the main sort key. Labels are
    // turned back into expressions and joined by commas, the form InitListeTri splits again.
    QStringList cles;
    for (int i = 0; i < lbTriDest->count(); ++i) {
        const QString expression = ExpressionDe(champs_, lbTriDest->item(i)->text());
        if (!expression.isEmpty())
            cles << expression;
    }
    c.CleTri = cles.join(u',');
    c.TypePeriodes = cbTypePeriode->currentIndex();
    // No selection is stored as 0, which AfficheCriteres shows as no budget.
    c.Budget = cbBudget->currentIndex() >= 0 ? cbBudget->currentData().toInt() : 0;
}

void TfEtatCriteres::accept() {
    // Pressing Enter triggers the default button without moving the focus. Taking it explicitly
    // makes the field being edited lose it, so that its exit handling comes before the values are
    // checked and read.
    bOK->setFocus();
    // Returning without calling QDialog::accept keeps the dialog open for correction, with the
    // criteria unchanged.
    if (!validateFocusedField() || !ControleCriteres())
        return;
    RecupereCriteres();
    QDialog::accept();
}
