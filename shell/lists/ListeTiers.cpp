/*
 * Edits third-party records with their address, bank details and an optional default category, and
 * offers the same window as a chooser that returns a label. The constructor builds the pages and
 * rules; FormShow then opens the table, fills the two lists and attaches the field handlers. The
 * category is stored as a code but typed as text, so AfficheRub turns the code into a label and
 * ValideRub the text back into a code. Changes to the bank fields run ValideBanque or
 * CompleteCode. The flag affichage_ tells these handlers which changes come from the program.
 */
#include "ListeTiers.h"

#include "base/Errors.h"
#include "data/DataModule.h"
#include "data/DmBanque.h"
#include "data/DmRubrique.h"
#include "data/DmTiers.h"
#include "db/Query.h"
#include "dbui/DBControls.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "libs/LibBqe.h"
#include "libs/LibRub.h"
#include "libs/LibTier.h"
#include "services/Outils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so the page must have a box layout.
QBoxLayout* Disposition(QWidget* page) {
    return static_cast<QBoxLayout*>(page->layout());
}

bool EnModification(const db::DataSet& table) {
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

// Every category label in the order of the label index, in one read.
QStringList LibellesRubriques() {
    db::Query lecture;
    lecture.SetDatabaseName(dbnLedgora);
    lecture.SetSQL({QStringLiteral("select Lib from Rubrique order by Lib collate FRENCH_NOCASE")});
    lecture.Open();
    // The query has a single column, so each row gives one value, read below with constFirst.
    const QList<db::Field*> champs{&lecture.Fields(0)};
    const int n = lecture.RecordCount();
    QStringList libelles;
    libelles.reserve(n);
    for (int rang = 0; rang < n; ++rang)
        libelles << lecture.RowValues(rang, champs).constFirst().toString();
    return libelles;
}

} // namespace

TfListeTiers::TfListeTiers(QWidget* parent, bool ModeChoix)
    : TfListeFiche(parent, ModeChoix,
                   ModeChoix ? QStringLiteral("Sélectionner un tiers") : QStringLiteral("Tiers"),
                   QStringLiteral("Tiers_liste")) {
    setObjectName(ModeChoix ? QStringLiteral("fChoixTiers") : QStringLiteral("fListeTiers"));
    // Rows are shown in the order of the label index.
    tTiers.SetIndexName(QStringLiteral("I_Lib"));

    QWidget* general = AjoutePage("tsGeneral", QStringLiteral("Général"));
    // Groupe sets this pointer to the form of the group it creates, so the fields that follow land
    // in the latest group and the order of the calls decides the layout.
    QFormLayout* f = nullptr;
    Groupe(Disposition(general), QStringLiteral("Description"), f);
    dbeLib = Saisie(f, "dbeLib", QStringLiteral("&Libellé:"), QStringLiteral("Lib"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("&Abreviation:"), QStringLiteral("Abrev"), true);
    Groupe(Disposition(general), QStringLiteral("Domiciliation"), f);
    Saisie(f, "dbeAdr1", QStringLiteral("&Adresse:"), QStringLiteral("Adr1"));
    // The second and third address lines have no visible label, so a screen reader needs a name
    // for them.
    Saisie(f, "dbeAdr2", QString(), QStringLiteral("Adr2"))
        ->setAccessibleName(QStringLiteral("Adresse, ligne 2"));
    Saisie(f, "dbeAdr3", QString(), QStringLiteral("Adr3"))
        ->setAccessibleName(QStringLiteral("Adresse, ligne 3"));
    Saisie(f, "dbeCp", QStringLiteral("&Code postal:"), QStringLiteral("Cp"));
    Saisie(f, "dbeVille", QStringLiteral("&Ville:"), QStringLiteral("Ville"), true);
    Saisie(f, "dbeRegion", QStringLiteral("&Région:"), QStringLiteral("Region"));
    Saisie(f, "dbePays", QStringLiteral("&Pays:"), QStringLiteral("Pays"), true);
    Saisie(f, "dbeTel", QStringLiteral("Tél. &bureau:"), QStringLiteral("Tel"));
    Saisie(f, "dbeTel2", QStringLiteral("Tél. privé:"), QStringLiteral("Tel2"));
    Saisie(f, "dbeFax", QStringLiteral("Fax &bureau:"), QStringLiteral("Fax"));
    Saisie(f, "dbeFax2", QStringLiteral("Fax privé:"), QStringLiteral("Fax2"));
    Saisie(f, "dbeMobile", QStringLiteral("Tél. &portable:"), QStringLiteral("Mobile"));

    QWidget* rubrique = AjoutePage("tsRubrique", QStringLiteral("Rubrique"));
    Groupe(Disposition(rubrique), QStringLiteral("Rubrique par défaut"), f);
    cbRub = new QComboBox;
    cbRub->setObjectName(QStringLiteral("cbRub"));
    cbRub->setEditable(true);
    // The text is only a search key for ValideRub, so Enter must not add it to the list.
    cbRub->setInsertPolicy(QComboBox::NoInsert);
    cbRub->lineEdit()->setMaxLength(80);
    cbRub->setAccessibleName(QStringLiteral("Rubrique"));
    auto* lRub = new QLabel(QStringLiteral("&Rubrique:"));
    lRub->setBuddy(cbRub);
    f->addRow(lRub, cbRub);
    auto* explication = new QLabel(QStringLiteral(
        "Vous pouvez éventuellement associer à ce tiers une rubrique par défaut\r\nqui sera automatiquement "
        "utilisée en saisie d'opération bancaire lors de la\r\nsélection de ce tiers. Cette rubrique pourra "
        "être modifiée en cours de \r\nsaisie."));
    explication->setWordWrap(true);
    f->addRow(explication);
    Disposition(rubrique)->addStretch();

    QWidget* detail = AjoutePage("tsDetail", QStringLiteral("Détail"));
    Groupe(Disposition(detail), QStringLiteral("Coordonnées bancaires"), f);
    // Unlike cbRub, this box is bound straight to its field: what is typed is stored as it stands,
    // and the list is only a help.
    dbcbNombqe = new TDBComboBox;
    dbcbNombqe->setObjectName(QStringLiteral("dbcbNombqe"));
    dbcbNombqe->setEditable(true);
    dbcbNombqe->SetDataSource(&dsFiche);
    dbcbNombqe->SetDataField(QStringLiteral("Nombqe"));
    dbcbNombqe->setAccessibleName(QStringLiteral("Banque/Agence"));
    auto* lBqe = new QLabel(QStringLiteral("&Banque/Agence:"));
    lBqe->setBuddy(dbcbNombqe);
    f->addRow(lBqe, dbcbNombqe);
    dbeCodebqe = Saisie(f, "dbeCodebqe", QStringLiteral("&Code banque:"), QStringLiteral("Codebqe"), true);
    dbeGuichetbqe =
        Saisie(f, "dbeGuichetbqe", QStringLiteral("Code &guichet:"), QStringLiteral("Guichetbqe"), true);
    dbeNumcpte = Saisie(f, "dbeNumcpte", QStringLiteral("&N° de compte:"), QStringLiteral("Numcpte"), true);
    dbeClerib = Saisie(f, "dbeClerib", QStringLiteral("Clé &RIB:"), QStringLiteral("Clerib"), true);
    Saisie(f, "dbeIBAN", QStringLiteral("Préfixe &IBAN:"), QStringLiteral("IBAN"), true);
    Saisie(f, "dbeSWIFT", QStringLiteral("&SWIFT:"), QStringLiteral("SWIFT"), true);
    Groupe(Disposition(detail), QStringLiteral("Internet"), f);
    Saisie(f, "dbeMail", QStringLiteral("&E-mail:"), QStringLiteral("Email"));
    Saisie(f, "dbeURL", QStringLiteral("&Site Web:"), QStringLiteral("URL"));
    Disposition(detail)->addStretch();

    QWidget* notes = AjoutePage("tsNotes", QStringLiteral("Notes"));
    Memo(Disposition(notes), "dbmRmq", QStringLiteral("Rmq"));
    LieTable(tTiers, QStringLiteral("sdbgTiers"), QStringLiteral("Lib"), dbeLib);

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer ce nouveau tiers ?");
    regle.QuestionModif = QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce tiers ?");
    regle.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le libellé du tiers est obligatoire"), dbeLib},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation du tiers est obligatoire"), dbeAbrev}};
    // A function, because dmTiers is created in FormShow, after these rules are built. It is
    // called when a duplicate is looked for.
    const auto tableLib = []() -> db::DataSet& { return dmTiers->tTiers; };
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechTiersLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour un autre tiers"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechTiersAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour le tiers '%s'."), true, dbeAbrev}};
    regle.NouveauCode = w_NouvCodeTiers;
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression du tiers '%s' ?");
    regle.ValeursNouvelles = [this] {
        // A new record starts with code 0, meaning no default category. The box is not bound to
        // the field, so it has to be cleared by hand, under the flag so that this is not taken for
        // typing.
        tTiers.Rub->SetAsInteger(0);
        const QScopedValueRollback<bool> garde(affichage_, true);
        cbRub->setEditText(QString());
        // The box is locked in the chooser, yet a record being added there must accept a category.
        // ApresFinModif locks it again.
        cbRub->setEnabled(true);
    };

    dsFiche.OnDataChange = [this](db::Field* champ) {
        // A null field means the row as a whole changed. Refreshing only in Browse keeps the text
        // being typed from being replaced.
        if (!champ && tTiers.State() == db::DataSetState::Browse)
            AfficheRub();
    };
    connect(cbRub, &QComboBox::editTextChanged, this, [this] { cbRubEdite(); });
    // The text is resolved when the box is left, since a half-typed label would match nothing and
    // clear the category.
    addExitCheck(cbRub, [this] { ValideRub(); });
    cbRub->setEnabled(!ModeChoix);
}

void TfListeTiers::ApresFinModif() {
    TfListeFiche::ApresFinModif();
    cbRub->setEnabled(!ModeChoix());
}

TfListeTiers::~TfListeTiers() {
    tTiers.Close();
}

void TfListeTiers::FormShow() {
    CreeDmTiers();
    // Opened before the handlers are attached below, so the opening itself cannot run them.
    tTiers.Open();
    {
        // Filling an empty editable box puts its first entry in the text. The table is already
        // open in Browse, so without the flag cbRubEdite would put the first record into edit.
        // AfficheRub sets the right label at the end.
        const QScopedValueRollback<bool> garde(affichage_, true);
        cbRub->addItems(LibellesRubriques());
    }
    // The module must exist before its table is read here, and ValideBanque later reads its
    // matches from the same table.
    CreeDmBanque();
    QStringList banques;
    TableBanque& banque = dmBanque->tBanque;
    for (banque.First(); !banque.Eof(); banque.Next())
        banques << banque.Nom->AsString();
    dbcbNombqe->addItems(banques);
    tTiers.Nombqe->OnChange = [this](db::Field& champ) { ValideBanque(champ); };
    // The key field has no handler, as it is the one CompleteCode fills in.
    for (Champ* code : {&tTiers.Codebqe, &tTiers.Guichetbqe, &tTiers.Numcpte})
        (*code)->OnChange = [this](db::Field& champ) { CompleteCode(champ); };
    TfListeFiche::FormShow();
    AfficheRub();
}

void TfListeTiers::AfficheRub() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    QString libelle;
    // The tests run from left to right: an empty table has no code to read, and 0 means no
    // category, so the lookup is made only for a real code. It leaves the match in
    // dmRubrique->tRub; a code that is not found shows an empty box.
    if (!tTiers.IsEmpty() && tTiers.Rub->AsInteger() != 0 && w_RechRubCode(tTiers.Rub->AsInteger()))
        libelle = dmRubrique->tRub.Lib->AsString();
    cbRub->setEditText(libelle);
}

void TfListeTiers::cbRubEdite() {
    // The first keystroke opens the edit; during the edit the state is no longer Browse and
    // further typing returns here.
    if (affichage_ || tTiers.State() != db::DataSetState::Browse)
        return;
    try {
        tTiers.Edit();
    } catch (const base::EAbort&) {
        // A refused edit puts the stored label back in place of what was typed.
        AfficheRub();
    }
}

void TfListeTiers::ValideRub() {
    // Leaving the box without an edit in progress must not write to the record.
    if (!EnModification(tTiers))
        return;
    const QString texte = cbRub->currentText().trimmed();
    const QScopedValueRollback<bool> garde(affichage_, true);
    if (!texte.isEmpty() && w_RechRubAbrevLib(texte)) {
        // An abbreviation typed in the box is replaced by the full label, so the text matches what
        // AfficheRub will show for the stored code.
        cbRub->setEditText(dmRubrique->tRub.Lib->AsString());
        tTiers.Rub->SetAsInteger(dmRubrique->tRub.Code->AsInteger());
    } else {
        cbRub->setEditText(QString());
        // Text that matches no category is dropped along with the code, so the box never shows a
        // label the record does not hold.
        tTiers.Rub->SetAsInteger(0);
    }
}

// A bank typed by name or abbreviation brings its coordinates; any other text stays as typed.
void TfListeTiers::ValideBanque(db::Field& champ) {
    if (affichage_)
        return;
    // Writing Nombqe would call this handler again, and writing the bank and branch codes would
    // call CompleteCode. The flag stops both, so the stored values are copied as they are.
    const QScopedValueRollback<bool> garde(affichage_, true);
    const QString texte = champ.AsString().trimmed();
    if (texte.isEmpty() || !w_RechBqeAbrevNom(texte))
        return;
    const TableBanque& banque = dmBanque->tBanque;
    // Replaces a typed abbreviation by the bank's full name.
    tTiers.Nombqe->SetAsString(banque.Nom->AsString());
    tTiers.Codebqe->SetAsString(banque.Num->AsString());
    tTiers.Guichetbqe->SetAsString(banque.Guichet->AsString());
    tTiers.IBAN->SetAsString(banque.IBAN->AsString());
    tTiers.SWIFT->SetAsString(banque.SWIFT->AsString());
}

// Typed codes, with the French account format: a code padded with zeros to its size (an empty one stays
// empty), and the key recomputed from the account number; a character the key cannot take leaves it empty.
void TfListeTiers::CompleteCode(db::Field& champ) {
    // Does nothing while ValideBanque is writing, or when no open file asks for the French format.
    if (affichage_ || !dmDossier || !dmDossier->Prefs || !dmDossier->Prefs->CpteFormatFr)
        return;
    const QString texte = champ.AsString();
    if (!texte.isEmpty()) {
        // With a field size of 5, 123 becomes 00123. The nested call then finds equal texts and
        // goes on, which is why this one returns at once after writing.
        const QString complet = CompleteAGauche(texte, QLatin1Char('0'), champ.Size());
        if (complet != texte) {
            champ.SetAsString(complet); // runs this handler again, with nothing left to pad
            return;
        }
    }
    // Fields are compared by address, the &* reaching the field behind the table's member.
    if (&champ != &*tTiers.Numcpte)
        return;
    QString cle;
    try {
        cle = CleRIB(tTiers.Codebqe->AsString(), tTiers.Guichetbqe->AsString(), tTiers.Numcpte->AsString());
    } catch (const base::EConvertError&) {
        cle.clear();
    }
    tTiers.Clerib->SetAsString(cle);
}

TfChoixTiers::TfChoixTiers(QWidget* parent) : TfListeTiers(parent, true) {
    LargeursChoix(260, 663, false);
}

void TfChoixTiers::FormShow() {
    TfListeTiers::FormShow();
    // LibChoisi comes in as the label to preselect. The search must follow the base class, which
    // opens the table.
    tTiers.Locate(QStringLiteral("Lib"), {LibChoisi});
}

void TfChoixTiers::Selectionne() {
    // An empty table has no label to read, so the chooser then closes with an empty LibChoisi.
    LibChoisi = tTiers.IsEmpty() ? QString() : tTiers.Lib->AsString();
    accept();
}
