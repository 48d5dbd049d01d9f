/*
 * Searches the rows of a DataSet for a text, a date or an amount and moves its cursor to the next
 * match in the chosen direction. Showing the dialog loads the recent searches and the saved
 * options. Each press of bSuivant checks the input, saves both, then calls Recherche. ChercheLigne
 * reads rows in batches, copies one at a time into ligne_ and asks Correspond whether it matches.
 * Correspond also depends on montant_, which Recherche must set first, and decimalesCpte_ keeps
 * the decimals already looked up for each account.
 */
#include "AncRech.h"

#include "AncMDI.h"
#include "Bouton.h"

#include "data/Codes.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rows read at a time while searching.
constexpr int kLot = 256;
// Used when the row has no account, no dossier is open or the account is not found.
constexpr int kDecimalesDefaut = 2;

// The typed amount as a number: blanks and thousands separators dropped, "," or "." as decimal
// separator; NaN when it is not a number.
double MontantSaisi(QString texte) {
    // The two escapes are the no-break spaces that number formatting may put between thousands, so
    // a pasted "1 234,56" still gives 1234.56.
    texte.remove(u' ').remove(u'\u00A0').remove(u'\u202F');
    // NaN as the fallback keeps a typed 0 distinct from text that is no number.
    return StrEnReel(texte, std::nan(""));
}

QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte) {
    auto* cb = new QCheckBox(texte, parent);
    cb->setObjectName(QLatin1String(nom));
    // The accessible name drops the mnemonic mark: "D&ate" is announced as "Date".
    cb->setAccessibleName(QString(texte).remove(u'&'));
    return cb;
}

} // namespace

TfAncRech::TfAncRech(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Rechercher"));
    auto* principal = new QHBoxLayout(this);
    auto* gauche = new QVBoxLayout;
    auto* ligne = new QHBoxLayout;
    auto* Label1 = new QLabel(QStringLiteral("&Rechercher:"), this);
    cbRech = new QComboBox(this);
    cbRech->setObjectName(QStringLiteral("cbRech"));
    cbRech->setEditable(true);
    // Enter must not add entries by itself; bSuivantClick adds the text once it has been accepted.
    cbRech->setInsertPolicy(QComboBox::NoInsert);
    cbRech->setMinimumWidth(240);
    cbRech->setAccessibleName(QStringLiteral("Rechercher"));
    Label1->setBuddy(cbRech);
    ligne->addWidget(Label1);
    ligne->addWidget(cbRech, 1);
    gauche->addLayout(ligne);

    auto* milieu = new QHBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("Rechercher dans..."), this);
    groupe_ = new QVBoxLayout(GroupBox1);
    cbRechDate = Case(GroupBox1, "cbRechDate", QStringLiteral("D&ate"));
    cbRechPaiemnt = Case(GroupBox1, "cbRechPaiemnt", QStringLiteral("&Mode de paiement"));
    cbRechTiers = Case(GroupBox1, "cbRechTiers", QStringLiteral("&Tiers"));
    cbRechDeb = Case(GroupBox1, "cbRechDeb", QStringLiteral("Montant au &débit"));
    cbRechCred = Case(GroupBox1, "cbRechCred", QStringLiteral("Montant au &crédit"));
    cbRechNature = Case(GroupBox1, "cbRechNature", QStringLiteral("&Nature/commentaires"));
    for (QCheckBox* cb : {cbRechDate, cbRechPaiemnt, cbRechTiers, cbRechDeb, cbRechCred, cbRechNature})
        groupe_->addWidget(cb);
    milieu->addWidget(GroupBox1);

    auto* rgRechDir = new QGroupBox(QStringLiteral("&Direction"), this);
    rgRechDir->setObjectName(QStringLiteral("rgRechDir"));
    auto* direction = new QVBoxLayout(rgRechDir);
    rbAvant = new QRadioButton(QStringLiteral("En avant"), rgRechDir);
    rbAvant->setObjectName(QStringLiteral("rbAvant"));
    rbAvant->setAccessibleName(QStringLiteral("En avant"));
    rbArriere = new QRadioButton(QStringLiteral("En arrière"), rgRechDir);
    rbArriere->setObjectName(QStringLiteral("rbArriere"));
    rbArriere->setAccessibleName(QStringLiteral("En arrière"));
    rbAvant->setChecked(true);
    direction->addWidget(rbAvant);
    direction->addWidget(rbArriere);
    direction->addStretch();
    milieu->addWidget(rgRechDir, 0, Qt::AlignTop);
    gauche->addLayout(milieu);
    cbMinMaj = Case(this, "cbMinMaj", QStringLiteral("&Différencier les majuscules des minuscules"));
    gauche->addWidget(cbMinMaj);
    principal->addLayout(gauche, 1);

    auto* boutons = new QVBoxLayout;
    bSuivant = Bouton(this, "bSuivant", QStringLiteral("&Suivant"));
    // As the default button it also answers Enter, so a search can be repeated from the keyboard.
    bSuivant->setDefault(true);
    bFermer = Bouton(this, "bFermer", QStringLiteral("Fermer"));
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
    addCancelButton(bFermer);
    for (QPushButton* b : {bSuivant, bFermer, bAide})
        boutons->addWidget(b);
    boutons->addStretch();
    principal->addLayout(boutons);

    connect(bSuivant, &QPushButton::clicked, this, [this] { bSuivantClick(); });
    connect(bFermer, &QPushButton::clicked, this, &QDialog::reject);
}

// Reloads the recent searches and options each time the program shows the dialog.
void TfAncRech::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Reloading then would overwrite what the user has typed.
    if (evenement->spontaneous())
        return;
    SablierActif sablier;
    tbmruRech_.Charge(TfAncMDI::FichierBureau());
    cbRech->clear();
    cbRech->addItems(tbmruRech_.Elements());
    if (cbRech->count() > 0)
        cbRech->setCurrentIndex(0);
    // Without an open dossier the boxes simply keep their current state.
    if (dmDossier && dmDossier->Prefs) {
        const TPrefDossier& p = *dmDossier->Prefs;
        cbRechDate->setChecked(p.RechDate);
        cbRechPaiemnt->setChecked(p.RechPaiement);
        cbRechTiers->setChecked(p.RechTiers);
        cbRechDeb->setChecked(p.RechDebit);
        cbRechCred->setChecked(p.RechCredit);
        cbRechNature->setChecked(p.RechNature);
        (p.RechDirection == 1 ? rbArriere : rbAvant)->setChecked(true);
        cbMinMaj->setChecked(p.RechDiffMinMaj);
    }
    cbRech->setFocus();
    cbRech->lineEdit()->selectAll();
}

// Validates the input, records the search and its options, then starts it. Input that is refused
// is neither remembered nor saved.
void TfAncRech::bSuivantClick() {
    const QString texte = cbRech->currentText();
    if (texte.isEmpty()) {
        MsgErreur(this, QStringLiteral("Vous devez préciser le texte ou le montant à rechercher"));
        cbRech->setFocus();
        return;
    }
    // With an amount box ticked the text must be a number, even if text criteria are ticked too:
    // "Loyer" with both debit and third party ticked is refused.
    if ((cbRechDeb->isChecked() || cbRechCred->isChecked()) && std::isnan(MontantSaisi(texte))) {
        MsgErreurFmt(this, QStringLiteral("Le montant saisi %s est incorrect"), {texte});
        cbRech->setFocus();
        return;
    }
    {
        // The hourglass is confined to this block, so it is gone before Recherche, which sets its
        // own and may show a message.
        SablierActif sablier;
        tbmruRech_.Ajoute(texte);
        // MatchFixedString alone ignores case; the extra flag lets "Loyer" and "LOYER" be kept as
        // two entries.
        if (cbRech->findText(texte, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            cbRech->addItem(texte);
        tbmruRech_.Enregistre(TfAncMDI::FichierBureau());
        // Copies the boxes into the preferences in memory, which must happen before Enregistre
        // stores them.
        SauveOptions();
        if (dmDossier && dmDossier->Prefs)
            dmDossier->Prefs->Enregistre();
    }
    Recherche();
}

void TfAncRech::SauveOptions() {
    if (!dmDossier || !dmDossier->Prefs)
        return;
    TPrefDossier& p = *dmDossier->Prefs;
    p.RechDate = cbRechDate->isChecked();
    p.RechPaiement = cbRechPaiemnt->isChecked();
    p.RechTiers = cbRechTiers->isChecked();
    p.RechDebit = cbRechDeb->isChecked();
    p.RechCredit = cbRechCred->isChecked();
    p.RechNature = cbRechNature->isChecked();
    // The same coding is read back in showEvent: 1 is backward, anything else forward.
    p.RechDirection = rbArriere->isChecked() ? 1 : 0;
    p.RechDiffMinMaj = cbMinMaj->isChecked();
}

// Does nothing without an active DataSet. When no row matches, the cursor goes to the last row in
// a forward search or the first in a backward one, and a message announces the end.
void TfAncRech::Recherche() {
    if (!DataSet || !DataSet->Active())
        return;
    int trouvee = -1;
    {
        SablierActif sablier;
        // Without case distinction the text is put in upper case once here; Contient does the same
        // to each value and relies on this.
        const QString texte = cbMinMaj->isChecked() ? cbRech->currentText() : cbRech->currentText().toUpper();
        const double montant = MontantSaisi(cbRech->currentText());
        // Correspond reads montant_ only if an amount box is ticked, and bSuivantClick has by then
        // refused text that is not a number, so the 0 is not compared for such text.
        montant_ = std::isnan(montant) ? 0 : montant;
        trouvee = ChercheLigne(texte);
        if (trouvee >= 0)
            DataSet->GotoBookmark(DataSet->BookmarkAt(trouvee));
        else if (rbAvant->isChecked())
            DataSet->Last();
        else
            DataSet->First();
    }
    if (trouvee < 0)
        MsgInformation(this, QStringLiteral("Recherche terminée"));
}

// Returns the index of the nearest matching row, or -1. The scan starts beside the current row,
// not on it, so repeated searches go from one match to the next. It does not wrap around.
int TfAncRech::ChercheLigne(const QString& Texte) {
    QStringList noms{QStringLiteral("Paimnt"),
                     QStringLiteral("Tiers"),
                     QStringLiteral("Sens"),
                     QStringLiteral("Mt"),
                     QStringLiteral("Nature"),
                     QStringLiteral("Cpte"),
                     ChampDate()};
    noms << ChampsSupplementaires();
    QList<db::Field*> champs;
    QStringList lus;
    // Fields the DataSet lacks are skipped, and Valeur then gives a null value for them. champs
    // and lus grow together because values are matched to names by position below.
    for (const QString& nom : noms)
        if (db::Field* champ = DataSet->FindField(nom)) {
            champs << champ;
            lus << nom;
        }
    const int n = DataSet->RecordCount();
    const int courante = DataSet->CurrentRow();
    const bool avant = rbAvant->isChecked();
    int ligne = avant ? courante + 1 : courante - 1;
    // With no current row, given as -1, a forward search starts at row 0 while a backward one has
    // nothing before it.
    if (courante < 0 && !avant)
        return -1;
    while (ligne >= 0 && ligne < n) {
        // A backward batch ends at ligne: from row 600 it covers 345 to 600, then 89 to 344, then
        // 0 to 88.
        const int premiere = avant ? ligne : std::max(0, ligne - kLot + 1);
        const std::vector<db::DataSet::RowRead> lot =
            DataSet->RowsValues(premiere, avant ? kLot : ligne - premiere + 1, champs);
        for (int k = 0; k < static_cast<int>(lot.size()); ++k) {
            // Batches are read in ascending order, so a backward search walks them from the end to
            // meet the nearest row first.
            const int i = avant ? k : static_cast<int>(lot.size()) - 1 - k;
            ligne_.clear();
            for (int c = 0; c < lus.size(); ++c)
                ligne_.insert(lus.at(c), lot[i].values.at(c));
            if (Correspond(Texte, ChampDate()))
                return premiere + i;
        }
        // Forward steps use the number of rows actually received, as a batch may be shorter than
        // requested.
        ligne = avant ? premiere + static_cast<int>(lot.size()) : premiere - 1;
        // An empty batch would leave a forward search on the same row for ever.
        if (lot.empty())
            break;
    }
    return -1;
}

QVariant TfAncRech::Valeur(const QString& Champ) const {
    return ligne_.value(Champ);
}

// Texte must already be in upper case when case is ignored, as Recherche prepares it: "LOYER" is
// then found in "Loyer mars".
bool TfAncRech::Contient(const QString& Champ, const QString& Texte) const {
    const QString valeur = Valeur(Champ).toString();
    return (cbMinMaj->isChecked() ? valeur : valeur.toUpper()).contains(Texte);
}

// Rounds to the decimals of the account's currency. These are queried once per account and then
// cached, since this runs for many rows in a search.
double TfAncRech::MontantArrondi(double Montant, const QVariant& Cpte) {
    int decimales = kDecimalesDefaut;
    if (!Cpte.isNull() && dmDossier) {
        const int code = Cpte.toInt();
        auto connue = decimalesCpte_.constFind(code);
        if (connue == decimalesCpte_.constEnd()) {
            db::Reader devise(dmDossier->tDevise.GetDatabase(),
                              QStringLiteral("SELECT Devise FROM Compte WHERE Code = ?"), {code});
            // An account that is not found is cached with the default too, so the query is not
            // repeated for it.
            connue = decimalesCpte_.insert(code, devise.Next() ? w_NbDecDvse(devise.AsString(0))
                                                               : kDecimalesDefaut);
        }
        decimales = *connue;
    }
    return w_Arrondi(decimales, Montant);
}

// One ticked criterion that matches is enough; with no box ticked, no row matches. The text
// criteria accept a part of the value, but the date must equal the full dd/MM/yyyy text.
bool TfAncRech::Correspond(const QString& Texte, const QString& ChampDate) {
    if (cbRechDate->isChecked()) {
        const QVariant date = Valeur(ChampDate);
        if (!date.isNull() && date.toDate().toString(QStringLiteral("dd/MM/yyyy")) == Texte)
            return true;
    }
    if (cbRechPaiemnt->isChecked() && Contient(QStringLiteral("Paimnt"), Texte))
        return true;
    if (cbRechTiers->isChecked() && Contient(QStringLiteral("Tiers"), Texte))
        return true;
    const QString sens = Valeur(QStringLiteral("Sens")).toString();
    if ((cbRechDeb->isChecked() && sens == kSensDebit) || (cbRechCred->isChecked() && sens == kSensCredit)) {
        const QVariant cpte = Valeur(QStringLiteral("Cpte"));
        // Both sides are rounded alike because doubles rarely compare equal as stored: with two
        // decimals, 45.499999 and a typed 45.5 both become 45.5.
        if (MontantArrondi(Valeur(QStringLiteral("Mt")).toDouble(), cpte) == MontantArrondi(montant_, cpte))
            return true;
    }
    return cbRechNature->isChecked() && Contient(QStringLiteral("Nature"), Texte);
}
