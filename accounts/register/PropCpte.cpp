/*
 * Shows the modal dialog that creates a bank account or edits an existing one, Code 0 meaning a
 * new account. The constructor builds the tabs empty; the first show fills the lists and then the
 * fields, from the account's row or from the dossier's defaults. OK runs verifie, which checks the
 * fields and leaves the currency and Classeur codes in devise_ and classeur_, then enregistre,
 * which writes the row in one transaction using those codes. The label, abbreviation, currency and
 * starting balance kept at loading tell both methods what has changed. Only after the account is
 * saved is an unknown bank added to the bank list and are the other windows refreshed.
 */
#include "PropCpte.h"

#include "LivreCpte.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "Voisins.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "base/NumberMask.h"
#include "data/Codes.h"
#include "data/DmBanque.h"
#include "data/DmClasseur.h"
#include "data/DmCompte.h"
#include "data/DmPaiement.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/LibBqe.h"
#include "libs/LibClasseur.h"
#include "libs/LibCpte.h"
#include "libs/LibPaimnt.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kSonOnglet = 3;
// Serves both as the typing limit and as the padding width of the bank and branch codes, so a
// padded code still fits its field: "123" becomes "00123".
constexpr int kLargeurCode = 5;
// Typing limit and padding width of the account number, which must stay equal for the same reason.
constexpr int kLargeurNum = 11;
// Proposed for a new account although its day field starts disabled; the value is saved even if
// the account stays on immediate debit.
constexpr int kJourDebitDefaut = 31;
const QString kModule = QStringLiteral("PropCpte");

// Creates a field owned by its parent widget. A longueur of 0 means that no limit of its own is
// set.
QLineEdit* Saisie(QWidget* parent, const char* nom, int longueur, const QString& accessible) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nom));
    // The test is needed because a maximum length of 0 would let nothing be typed.
    if (longueur > 0)
        e->setMaxLength(longueur);
    e->setAccessibleName(accessible);
    return e;
}

// Letters typed in the field become capitals.
void Majuscules(QLineEdit* e) {
    // textEdited is emitted for the user's typing only, not for setText, so the setText below does
    // not call this handler again and values loaded by the program keep their case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texte) {
        // setText sends the cursor to the end of the field; without saving and restoring it, a
        // letter inserted in the middle would throw the user out of place.
        const int curseur = e->cursorPosition();
        e->setText(texte.toUpper());
        e->setCursorPosition(curseur);
    });
}

// An editable list whose typed text is never added to its items. The text need not match an item,
// so the exit handlers and verifie look it up in the tables.
QComboBox* Liste(QWidget* parent, const char* nom, const QString& accessible) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(nom));
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setAccessibleName(accessible);
    return cb;
}

// An amount field that may stay empty; Valeur then tells an empty field from a typed 0.
TKlevNumericEdit* Solde(QWidget* parent, const char* nom, const QString& accessible) {
    auto* e = new TKlevNumericEdit(parent);
    e->setObjectName(QLatin1String(nom));
    e->SetNullAllowed(true);
    e->setAccessibleName(accessible);
    return e;
}

// A row of a form: the label with its buddy, the field. Returns the field.
template <class Champ> Champ* Ligne(QFormLayout* f, const QString& texte, Champ* champ) {
    // The label is the field's buddy, so the letter after "&" in its text moves the focus to the
    // field. Its parent is the widget the layout is installed on, or none if the layout is not
    // installed yet.
    auto* l = new QLabel(texte, f->parentWidget());
    l->setBuddy(champ);
    f->addRow(l, champ);
    return champ;
}

// A read-only value, selectable with the mouse so that it can be copied.
QLabel* Lecture(QWidget* parent, const QString& accessible) {
    auto* l = new QLabel(parent);
    l->setAccessibleName(accessible);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Returns the first column of each row, in the order the query gives them. The query runs on the
// database that tDevise belongs to.
QStringList Textes(const QString& sql) {
    QStringList textes;
    db::Reader r(dmDossier->tDevise.GetDatabase(), sql);
    while (r.Next())
        textes << r.AsString(0);
    return textes;
}

// Gives no value for an empty or blank field instead of 0, which matters for the minimum and
// maximum balances, where 0 is a real limit.
std::optional<double> Valeur(const TKlevNumericEdit* e) {
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    return e->GetAsDouble();
}

// The counterpart of Valeur: no value is stored as null, so a limit left empty comes back empty at
// the next loading.
void EcritValeur(db::Field& champ, std::optional<double> valeur) {
    if (valeur)
        champ.SetAsFloat(*valeur);
    else
        champ.Clear();
}

// A null date gives an empty text.
QString Date(const db::Field& champ) {
    return champ.IsNull() ? QString() : champ.AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

TfPropCpte::TfPropCpte(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fPropCpte"));
    resize(487, 425);
    tCpte.SetIndexName({});
    auto* principal = new QVBoxLayout(this);
    pcComptes = new QTabWidget(this);
    pcComptes->setObjectName(QStringLiteral("pcComptes"));
    // The order of the addTab calls fixes the tab numbers. tsGeneral is used as an index to come
    // back to this page, so a tab inserted before it would break showEvent and refuse.
    pcComptes->addTab(construitGeneral(), QStringLiteral("Général"));
    pcComptes->addTab(construitDomiciliation(), QStringLiteral("Domiciliation"));
    pcComptes->addTab(construitCheques(), QStringLiteral("Chèques"));
    pcComptes->addTab(construitDetails(), QStringLiteral("Divers"));
    dbmRmq = new QPlainTextEdit(this);
    dbmRmq->setObjectName(QStringLiteral("dbmRmq"));
    dbmRmq->setAccessibleName(QStringLiteral("Notes"));
    pcComptes->addTab(dbmRmq, QStringLiteral("Notes"));
    // Connected after the tabs are added, because adding the first tab already changes the current
    // one and would play the sound while the dialog is being built.
    connect(pcComptes, &QTabWidget::currentChanged, this, [] { w_JoueSon(kSonOnglet); });
    principal->addWidget(pcComptes);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
    bAide = new QPushButton(QStringLiteral("Aide"), this);
    bAide->setObjectName(QStringLiteral("bAide"));
    for (QPushButton* b : {bOK, bAnnuler, bAide}) {
        b->setAccessibleName(b->text());
        boutons->addWidget(b);
    }
    principal->addLayout(boutons);
    // OK goes to the overridden accept, which checks and saves before closing; Annuler goes
    // straight to reject and writes nothing.
    connect(bOK, &QPushButton::clicked, this, &TfPropCpte::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

TfPropCpte::~TfPropCpte() = default;

QString TfPropCpte::TitreNouveau() const {
    return QStringLiteral("Nouveau compte");
}

QString TfPropCpte::TitreProprietes() const {
    return QStringLiteral("Propriétés du compte");
}

QWidget* TfPropCpte::construitGeneral() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* general = new QGroupBox(QStringLiteral("Général"), page);
    auto* f = new QFormLayout(general);
    dbeLib = Ligne(f, QStringLiteral("&Libellé compte:"),
                   Saisie(general, "dbeLib", 80, QStringLiteral("Libellé compte")));
    dbeAbrev = Ligne(f, QStringLiteral("&Abréviation:"),
                     Saisie(general, "dbeAbrev", 5, QStringLiteral("Abréviation")));
    cbPaimnt = Ligne(f, QStringLiteral("&Mode de paiement:"),
                     Liste(general, "cbPaimnt", QStringLiteral("Mode de paiement")));
    cbDvse = Ligne(f, QStringLiteral("&Devise:"), Liste(general, "cbDvse", QStringLiteral("Devise")));
    cbClasseur =
        Ligne(f, QStringLiteral("&Classeur:"), Liste(general, "cbClasseur", QStringLiteral("Classeur")));
    // Covers typing only; verifie trims the abbreviation and puts it in capitals again before it
    // is compared and saved.
    Majuscules(dbeAbrev);
    v->addWidget(general);

    auto* milieu = new QHBoxLayout;
    auto* dbrDebitDiff = new QGroupBox(QStringLiteral("Opérations différées"), page);
    dbrDebitDiff->setObjectName(QStringLiteral("dbrDebitDiff"));
    auto* radios = new QVBoxLayout(dbrDebitDiff);
    rbDebitImmediat = new QRadioButton(QStringLiteral("Compte à débit immédiat"), dbrDebitDiff);
    rbDebitImmediat->setObjectName(QStringLiteral("rbDebitImmediat"));
    rbDebitDiffere = new QRadioButton(QStringLiteral("Compte à débit différé"), dbrDebitDiff);
    rbDebitDiffere->setObjectName(QStringLiteral("rbDebitDiffere"));
    for (QRadioButton* r : {rbDebitImmediat, rbDebitDiffere}) {
        r->setAccessibleName(r->text());
        radios->addWidget(r);
        // The two buttons exclude each other, so a switch calls the handler twice, once for each
        // button. That does no harm, as it only reads the current state. It uses dbeJourDebit,
        // created further down, which works because no button is checked while the page is being
        // built.
        connect(r, &QRadioButton::toggled, this, [this] { dbrDebitDiffChange(); });
    }
    milieu->addWidget(dbrDebitDiff);
    auto* option = new QGroupBox(QStringLiteral("Option débit différé"), page);
    auto* h = new QHBoxLayout(option);
    dbeJourDebit = Saisie(option, "dbeJourDebit", 2, QStringLiteral("Jour du débit dans le mois"));
    // Keeps the field to digits, but lets it stay empty or hold 0. Those two cases are refused by
    // verifie, and only for a deferred debit account.
    dbeJourDebit->setValidator(new QIntValidator(0, 99, dbeJourDebit));
    dbeJourDebit->setMaximumWidth(40);
    auto* lJour = new QLabel(QStringLiteral("&Débiter le compte tous les"), option);
    lJour->setBuddy(dbeJourDebit);
    h->addWidget(lJour);
    h->addWidget(dbeJourDebit);
    h->addWidget(new QLabel(QStringLiteral("du mois"), option));
    milieu->addWidget(option);
    v->addLayout(milieu);

    auto* bas = new QHBoxLayout;
    auto* depart = new QGroupBox(QStringLiteral("Soldes de départ et d'alerte"), page);
    auto* fd = new QFormLayout(depart);
    dbeSoldeInit = Ligne(fd, QStringLiteral("Solde de &départ:"),
                         Solde(depart, "dbeSoldeInit", QStringLiteral("Solde de départ")));
    dbeSoldeMin = Ligne(fd, QStringLiteral("Solde &minimum:"),
                        Solde(depart, "dbeSoldeMin", QStringLiteral("Solde minimum")));
    dbeSoldeMax = Ligne(fd, QStringLiteral("Solde ma&ximum:"),
                        Solde(depart, "dbeSoldeMax", QStringLiteral("Solde maximum")));
    bas->addWidget(depart);
    auto* soldes = new QGroupBox(QStringLiteral("Soldes"), page);
    auto* fs = new QFormLayout(soldes);
    lSoldeReel = Ligne(fs, QStringLiteral("Solde réel:"), Lecture(soldes, QStringLiteral("Solde réel")));
    lSoldeBqe = Ligne(fs, QStringLiteral("Solde banque:"), Lecture(soldes, QStringLiteral("Solde banque")));
    lSoldeDiff =
        Ligne(fs, QStringLiteral("Solde différé:"), Lecture(soldes, QStringLiteral("Solde différé")));
    bas->addWidget(soldes);
    v->addLayout(bas);
    v->addStretch();

    // These checks run when the field is left. They replace what was typed by the label stored in
    // the table, which is the form verifie compares and searches for.
    addExitCheck(cbDvse, [this] { cbDvseExit(); });
    addExitCheck(cbClasseur, [this] { cbClasseurExit(); });
    addExitCheck(cbPaimnt, [this] { cbPaimntExit(); });
    return page;
}

QWidget* TfPropCpte::construitDomiciliation() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* domiciliation = new QGroupBox(QStringLiteral("Domiciliation"), page);
    auto* f = new QFormLayout(domiciliation);
    dbeIntitule = Ligne(f, QStringLiteral("&Intitulé:"),
                        Saisie(domiciliation, "dbeIntitule", 40, QStringLiteral("Intitulé")));
    dbeAdr1 = Ligne(f, QStringLiteral("Ad&resse:"),
                    Saisie(domiciliation, "dbeAdr1", 0, QStringLiteral("Adresse ligne 1")));
    dbeAdr2 = Ligne(f, QString(), Saisie(domiciliation, "dbeAdr2", 0, QStringLiteral("Adresse ligne 2")));
    dbeAdr3 = Ligne(f, QString(), Saisie(domiciliation, "dbeAdr3", 0, QStringLiteral("Adresse ligne 3")));
    dbeCp = Ligne(f, QStringLiteral("Code &postal:"),
                  Saisie(domiciliation, "dbeCp", 0, QStringLiteral("Code postal")));
    dbeVille =
        Ligne(f, QStringLiteral("&Ville:"), Saisie(domiciliation, "dbeVille", 0, QStringLiteral("Ville")));
    v->addWidget(domiciliation);

    auto* coordonnees = new QGroupBox(QStringLiteral("Coordonnées bancaires"), page);
    auto* fc = new QFormLayout(coordonnees);
    dbcbNombqe = Ligne(fc, QStringLiteral("&Banque/Agence:"),
                       Liste(coordonnees, "dbcbNombqe", QStringLiteral("Banque/Agence")));
    dbeCodebqe = Ligne(fc, QStringLiteral("&Code banque:"),
                       Saisie(coordonnees, "dbeCodebqe", kLargeurCode, QStringLiteral("Code banque")));
    dbeGuichetbqe = Ligne(fc, QStringLiteral("Code &guichet:"),
                          Saisie(coordonnees, "dbeGuichetbqe", kLargeurCode, QStringLiteral("Code guichet")));
    dbeNum = Ligne(fc, QStringLiteral("&Numéro de compte:"),
                   Saisie(coordonnees, "dbeNum", kLargeurNum, QStringLiteral("Numéro de compte")));
    dbeClerib = Ligne(fc, QStringLiteral("Clé &RIB:"),
                      Saisie(coordonnees, "dbeClerib", 2, QStringLiteral("Clé RIB")));
    dbeIBAN = Ligne(fc, QStringLiteral("Préfixe &IBAN:"),
                    Saisie(coordonnees, "dbeIBAN", 0, QStringLiteral("Préfixe IBAN")));
    dbeSWIFT =
        Ligne(fc, QStringLiteral("&SWIFT:"), Saisie(coordonnees, "dbeSWIFT", 0, QStringLiteral("SWIFT")));
    for (QLineEdit* e : {dbeCodebqe, dbeGuichetbqe, dbeNum, dbeClerib, dbeIBAN, dbeSWIFT})
        Majuscules(e);
    // lineEdit() exists only because Liste makes the combo editable; for a plain combo it would be
    // null.
    Majuscules(dbcbNombqe->lineEdit());
    v->addWidget(coordonnees);
    v->addStretch();

    addExitCheck(dbcbNombqe, [this] { dbcbNombqeExit(); });
    // The preference is read each time a field is left, not when the page is built, so a change of
    // option applies to a dialog already open.
    for (QLineEdit* e : {dbeCodebqe, dbeGuichetbqe})
        addExitCheck(e, [e] {
            if (dmDossier->Prefs->CpteFormatFr)
                e->setText(CompleteAGauche(e->text(), u'0', kLargeurCode));
        });
    addExitCheck(dbeNum, [this] { dbeNumExit(); });
    return page;
}

QWidget* TfPropCpte::construitCheques() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* groupe = new QGroupBox(QStringLiteral("Numérotation automatique des chèques"), page);
    auto* g = new QVBoxLayout(groupe);
    auto* explication = new QLabel(
        QStringLiteral("Chaque compte peut avoir jusqu'à deux chéquiers numérotés automatiquement. Saisissez "
                       "ici le prochain numéro de chèque de chacun. Lorsque vous choisissez le chéquier dans "
                       "le mode de paiement d'une opération, le programme utilise ce numéro puis "
                       "l'augmente."),
        groupe);
    explication->setWordWrap(true);
    g->addWidget(explication);
    // This layout has no parent yet, so the labels that Ligne creates have none either. They are
    // adopted by the group box when addLayout puts the form into its layout.
    auto* f = new QFormLayout;
    dbeNumchq1 =
        Ligne(f, QStringLiteral("Prochain numéro chèque du chéquier &1:"),
              Saisie(groupe, "dbeNumchq1", 9, QStringLiteral("Prochain numéro chèque du chéquier 1")));
    dbeNumchq2 =
        Ligne(f, QStringLiteral("Prochain numéro chèque du chéquier &2:"),
              Saisie(groupe, "dbeNumchq2", 9, QStringLiteral("Prochain numéro chèque du chéquier 2")));
    // The upper bound matches the limit of 9 characters and fits in an int, so the toInt calls in
    // enregistre cannot overflow.
    for (QLineEdit* e : {dbeNumchq1, dbeNumchq2})
        e->setValidator(new QIntValidator(0, 999999999, e));
    g->addLayout(f);
    bFormatChq = new QPushButton(QStringLiteral("Format des numéros..."), groupe);
    bFormatChq->setObjectName(QStringLiteral("bFormatChq"));
    bFormatChq->setAccessibleName(QStringLiteral("Format des numéros"));
    bFormatChq->setToolTip(QStringLiteral("Modifier le format d'affichage des numéros de chèques calculés "
                                          "automatiquement"));
    g->addWidget(bFormatChq, 0, Qt::AlignLeft);
    v->addWidget(groupe);
    v->addStretch();
    // The dossier options hold the cheque format, for every account.
    connect(bFormatChq, &QPushButton::clicked, this, [this] {
        // When no options window is registered in PrefDossier, the click does nothing.
        if (const auto& options = FenetresVoisines().PrefDossier)
            options(FenetrePrincipale());
    });
    return page;
}

// Apart from the lock box, this page only displays values: the counts and dates are labels filled
// by chargeLigne and are not read back when saving.
QWidget* TfPropCpte::construitDetails() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* nombre = new QGroupBox(QStringLiteral("Nombre d'opérations"), page);
    auto* fn = new QFormLayout(nombre);
    lNboper = Ligne(fn, QStringLiteral("Total:"), Lecture(nombre, QStringLiteral("Nombre d'opérations")));
    lNboperarch =
        Ligne(fn, QStringLiteral("Archivées:"), Lecture(nombre, QStringLiteral("Opérations archivées")));
    lNboperactiv =
        Ligne(fn, QStringLiteral("Actives:"), Lecture(nombre, QStringLiteral("Opérations actives")));
    v->addWidget(nombre);
    auto* infos = new QGroupBox(QStringLiteral("Informations complémentaires"), page);
    auto* fi = new QFormLayout(infos);
    lDtcreat = Ligne(fi, QStringLiteral("Création:"), Lecture(infos, QStringLiteral("Date de création")));
    lDtmodif = Ligne(fi, QStringLiteral("Dernière modification:"),
                     Lecture(infos, QStringLiteral("Date de dernière modification")));
    lDtpoint = Ligne(fi, QStringLiteral("Dernier rapprochement:"),
                     Lecture(infos, QStringLiteral("Date de dernier rapprochement")));
    v->addWidget(infos);
    dbcbVerrouille = new QCheckBox(
        QStringLiteral("Compte &verrouillé (interdire la création et modification d'opérations bancaires)"),
        page);
    dbcbVerrouille->setObjectName(QStringLiteral("dbcbVerrouille"));
    dbcbVerrouille->setAccessibleName(QStringLiteral("Compte verrouillé"));
    v->addWidget(dbcbVerrouille);
    v->addStretch();
    return page;
}

void TfPropCpte::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Loading again then would overwrite what the user has typed and add the list items
    // a second time.
    if (evenement->spontaneous())
        return;
    SablierActif sablier;
    // Code must be set before the dialog is shown: it chooses the title, the help page and the way
    // chargeLigne fills the fields.
    setWindowTitle(Code != 0 ? TitreProprietes() : TitreNouveau());
    setHelpPage(bAide, Code != 0 ? QStringLiteral("Gescpte_prop") : QStringLiteral("Gescpte_creation"));
    SignaleErreurs(this, [this] {
        // The lists must come first. Adding items to an empty combo selects its first item, and
        // chargeLigne then puts the right currency, payment mode and Classeur texts over that
        // selection.
        chargeListes();
        chargeLigne();
    });
    pcComptes->setCurrentIndex(tsGeneral);
    dbeLib->setFocus();
}

// Appends without clearing, so it is meant to run once per dialog.
void TfPropCpte::chargeListes() {
    // Sorted here rather than by the query, so that accented names are placed by the rules of the
    // user's language. The other lists keep the order of their Code or Nr.
    QStringList banques = Textes(QStringLiteral("SELECT Nom FROM Banque"));
    std::sort(banques.begin(), banques.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    dbcbNombqe->addItems(banques);
    cbPaimnt->addItems(Textes(QStringLiteral("SELECT Lib FROM Paiemnt ORDER BY Code")));
    cbDvse->addItems(Textes(QStringLiteral("SELECT Lib FROM Devise ORDER BY Code")));
    cbClasseur->addItems(Textes(QStringLiteral("SELECT Lib FROM Classeur ORDER BY Nr")));
}

// Fills the fields from the account's row, or from the dossier for a new account. The two branches
// share the end of the method, where the formats, balances and looked-up labels depend on the
// currency that each branch has chosen.
void TfPropCpte::chargeLigne() {
    tCpte.Open();
    QString devise;
    if (Code == 0) {
        const TableDossier& d = dmDossier->tDossier;
        // Trimming removes the joining space when the first name or the surname is empty.
        dbeIntitule->setText((d.Prenom->AsString() + u' ' + d.Nom->AsString()).trimmed());
        dbeAdr1->setText(d.Adr1->AsString());
        dbeAdr2->setText(d.Adr2->AsString());
        dbeAdr3->setText(d.Adr3->AsString());
        dbeCp->setText(d.Cp->AsString());
        dbeVille->setText(d.Ville->AsString());
        rbDebitImmediat->setChecked(true);
        dbeJourDebit->setText(QString::number(kJourDebitDefaut));
        dbeSoldeInit->SetAsDouble(0);
        for (QLineEdit* e : {dbeNumchq1, dbeNumchq2})
            e->setText(QStringLiteral("0"));
        devise = w_DeviseDossier();
        lDtcreat->setText(MaintenantDossier().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        for (QLabel* l : {lNboper, lNboperarch, lNboperactiv})
            l->setText(QStringLiteral("0"));
    } else {
        // Everything below reads the table's current row, so a failed search must stop here or
        // another account's values would be shown under this Code.
        if (!tCpte.Locate(QStringLiteral("Code"), {Code}))
            ErreurInterneAbort(kModule, QStringLiteral("TfPropCpte.FormShow"), 50,
                               QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé"),
                               {Code});
        // Kept for the save: verifie skips the duplicate search when the label or abbreviation is
        // unchanged, and enregistre moves the balances by the difference from this starting
        // balance.
        libInitial_ = tCpte.Lib->AsString();
        abrevInitial_ = tCpte.Abrev->AsString();
        soldeInitial_ = tCpte.Soldeinit->AsFloat();
        dbeLib->setText(libInitial_);
        dbeAbrev->setText(abrevInitial_);
        dbeIntitule->setText(tCpte.Intitule->AsString());
        dbeAdr1->setText(tCpte.Adr1->AsString());
        dbeAdr2->setText(tCpte.Adr2->AsString());
        dbeAdr3->setText(tCpte.Adr3->AsString());
        dbeCp->setText(tCpte.Cp->AsString());
        dbeVille->setText(tCpte.Ville->AsString());
        dbcbNombqe->setCurrentText(tCpte.Nombqe->AsString());
        dbeCodebqe->setText(tCpte.Codebqe->AsString());
        dbeGuichetbqe->setText(tCpte.Guichetbqe->AsString());
        dbeNum->setText(tCpte.Num->AsString());
        dbeClerib->setText(tCpte.Clerib->AsString());
        dbeIBAN->setText(tCpte.IBAN->AsString());
        dbeSWIFT->setText(tCpte.SWIFT->AsString());
        (tCpte.Debitdiff->AsInteger() == 1 ? rbDebitDiffere : rbDebitImmediat)->setChecked(true);
        // A null day is shown as an empty field, not as 0, and enregistre writes an empty field
        // back as null.
        dbeJourDebit->setText(tCpte.Jourdebit->IsNull() ? QString() : tCpte.Jourdebit->AsString());
        dbeNumchq1->setText(QString::number(tCpte.Numchq1->AsInteger()));
        dbeNumchq2->setText(QString::number(tCpte.Numchq2->AsInteger()));
        dbcbVerrouille->setChecked(tCpte.Verrouille->AsInteger() != 0);
        dbmRmq->setPlainText(tCpte.Rmq->AsString());
        lNboper->setText(QString::number(tCpte.Nboper->AsInteger()));
        lNboperarch->setText(QString::number(tCpte.Nboperarch->AsInteger()));
        // Active operations are not stored but derived: 120 operations of which 45 are archived
        // give 75.
        lNboperactiv->setText(QString::number(tCpte.Nboper->AsInteger() - tCpte.Nboperarch->AsInteger()));
        lDtcreat->setText(Date(*tCpte.Dtcreat));
        lDtmodif->setText(Date(*tCpte.Dtmodif));
        lDtpoint->setText(Date(*tCpte.Dtpoint));
        devise = tCpte.Devise->AsString();
    }
    // The currency is known only after both branches. The fields get its format before the stored
    // amounts are put in below.
    const QString format = w_FormatMontantDvse(devise);
    for (TKlevNumericEdit* e : {dbeSoldeInit, dbeSoldeMin, dbeSoldeMax})
        e->SetDisplayFormat(format);
    if (Code != 0) {
        dbeSoldeInit->SetAsDouble(soldeInitial_);
        // A limit that is null in the table leaves its field empty, since showing 0 would turn it
        // into a real limit at the next save.
        for (auto [e, champ] :
             {std::pair{dbeSoldeMin, &*tCpte.Soldemin}, std::pair{dbeSoldeMax, &*tCpte.Soldemax}})
            if (champ->IsNull())
                e->clear();
            else
                e->SetAsDouble(champ->AsFloat());
    }
    // A new account has no row to read, so its three balances are shown as 0 in the dossier's
    // currency format.
    const std::pair<QLabel*, double> soldes[] = {{lSoldeReel, Code ? tCpte.Soldereel->AsFloat() : 0.0},
                                                 {lSoldeBqe, Code ? tCpte.Soldebqe->AsFloat() : 0.0},
                                                 {lSoldeDiff, Code ? tCpte.Soldediff->AsFloat() : 0.0}};
    for (const auto& [l, solde] : soldes)
        l->setText(base::FormatFloat(format, solde));

    // A successful search also places dmDossier->tDevise on the currency found, and the next line
    // reads its label. The row holds the code while the combo shows the label; verifie makes the
    // conversion back.
    if (!w_RechDvseCode(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropCpte.FormShow"), 80,
                           QStringLiteral("Devise '%s' non trouvée"), {devise});
    libDeviseInitial_ = dmDossier->tDevise.Lib->AsString();
    cbDvse->setCurrentText(libDeviseInitial_);
    // The payment mode is stored as its text, not as a code, so it needs no search here.
    cbPaimnt->setCurrentText(Code ? tCpte.Paimnt->AsString() : QString());
    const int classeur = Code ? tCpte.Classeur->AsInteger() : 0;
    // Cleared first, because a Classeur code below 1 means that the account has none and the
    // search is then skipped.
    cbClasseur->setCurrentText(QString());
    if (classeur >= 1) {
        if (!w_RechClasseurCode(classeur))
            ErreurInterneAbort(
                QStringLiteral("ProprCpte"), QStringLiteral("TfPropCpte.FormShow"), 100,
                QStringLiteral("Problème de recherche (Classeur.db):\r\nClasseur %d non trouvé"), {classeur});
        cbClasseur->setCurrentText(dmClasseur->tClasseur.Lib->AsString());
    }
    dbrDebitDiffChange();
}

// Only disables the field: its text stays, and enregistre saves it for immediate debit accounts
// too.
void TfPropCpte::dbrDebitDiffChange() {
    dbeJourDebit->setEnabled(!rbDebitImmediat->isChecked());
}

// A known bank replaces the typed name by the stored one and overwrites both codes, the IBAN
// prefix and the SWIFT code with those of its record. An unknown name leaves these fields as
// typed, and ajouteBanque uses them to create the bank after the save.
void TfPropCpte::dbcbNombqeExit() {
    const QString nom = dbcbNombqe->currentText().trimmed();
    dbcbNombqe->setCurrentText(nom);
    if (nom.isEmpty() || !w_RechBqeAbrevNom(nom))
        return;
    const TableBanque& b = dmBanque->tBanque;
    dbcbNombqe->setCurrentText(b.Nom->AsString());
    dbeCodebqe->setText(b.Num->AsString());
    dbeGuichetbqe->setText(b.Guichet->AsString());
    dbeIBAN->setText(b.IBAN->AsString());
    dbeSWIFT->setText(b.SWIFT->AsString());
}

// With the French format, pads the number and then derives the RIB key from it, so "1234567"
// becomes "00001234567" before the key is computed. The key also uses the bank and branch codes as
// they stand at that moment. Without this format the key stays as typed.
void TfPropCpte::dbeNumExit() {
    if (!dmDossier->Prefs->CpteFormatFr)
        return;
    dbeNum->setText(CompleteAGauche(dbeNum->text(), u'0', kLargeurNum));
    dbeClerib->setText(CleRIB(dbeCodebqe->text(), dbeGuichetbqe->text(), dbeNum->text()));
}

// Text that matches no currency is erased, which verifie then refuses as a missing currency.
void TfPropCpte::cbDvseExit() {
    const QString texte = cbDvse->currentText().trimmed();
    if (texte.isEmpty())
        cbDvse->setCurrentText(QString());
    else
        cbDvse->setCurrentText(w_RechDvseAbrevLib(texte) ? dmDossier->tDevise.Lib->AsString() : QString());
}

// As for the currency, unknown text is erased, but here an empty field is valid and means no
// Classeur.
void TfPropCpte::cbClasseurExit() {
    const QString texte = cbClasseur->currentText().trimmed();
    if (texte.isEmpty())
        cbClasseur->setCurrentText(QString());
    else
        cbClasseur->setCurrentText(w_RechClasseurAbrevLib(texte) ? dmClasseur->tClasseur.Lib->AsString()
                                                                 : QString());
}

// Unlike the two handlers above, this one keeps text it does not find, because the account stores
// the payment mode as free text.
void TfPropCpte::cbPaimntExit() {
    const QString texte = cbPaimnt->currentText().trimmed();
    cbPaimnt->setCurrentText(
        !texte.isEmpty() && w_RechPaiementAbrevLib(texte) ? dmPaiement->tPaiement.Lib->AsString() : texte);
}

// Returns false in every case, so that a check can warn and fail in one statement. The tab is
// switched before the focus is set, so that the field is visible when it receives it; a negative
// Onglet keeps the current tab.
bool TfPropCpte::refuse(const QString& Message, int Onglet, QWidget* Champ) {
    MsgAvertissement(this, Message);
    if (Onglet >= 0)
        pcComptes->setCurrentIndex(Onglet);
    Champ->setFocus();
    return false;
}

// Stops at the first failed check, with the focus on the field concerned. On success devise_ and
// classeur_ hold the codes to save, so it must run just before enregistre.
bool TfPropCpte::verifie() {
    // The cleaned texts are written back to the fields because enregistre reads the fields again,
    // not the local copies.
    dbeLib->setText(dbeLib->text().trimmed());
    dbeAbrev->setText(dbeAbrev->text().trimmed().toUpper());
    const QString lib = dbeLib->text();
    const QString abrev = dbeAbrev->text();
    if (lib.isEmpty())
        return refuse(QStringLiteral("Le libellé du compte est obligatoire"), tsGeneral, dbeLib);
    if (abrev.isEmpty())
        return refuse(QStringLiteral("L'abréviation du compte est obligatoire"), tsGeneral, dbeAbrev);
    // The account itself is no duplicate of its own label or abbreviation.
    if (lib != libInitial_ && w_RechCpteLib(lib, 1) && dmCompte->tCpte.Code->AsInteger() != Code)
        return refuse(
            base::Format(QStringLiteral("Le libellé '%s' a déjà été utilisé pour un autre compte"), {lib}),
            tsGeneral, dbeLib);
    // A successful search leaves dmCompte->tCpte on the account found, from which the comparison
    // takes the Code and the message takes the label.
    if (abrev != abrevInitial_ && w_RechCpteAbrev(abrev, 1) && dmCompte->tCpte.Code->AsInteger() != Code)
        return refuse(
            base::Format(QStringLiteral("L'abréviation '%s' a déjà été utilisée pour le compte '%s'"),
                         {abrev, dmCompte->tCpte.Lib->AsString()}),
            tsGeneral, dbeAbrev);
    // toInt gives 0 for an empty field as well as for "0", so one test covers both.
    if (rbDebitDiffere->isChecked() && dbeJourDebit->text().toInt() == 0)
        return refuse(
            QStringLiteral("Il est nécessaire de renseigner le jour du débit dans le mois pour les comptes "
                           "à débit différés"),
            tsGeneral, dbeJourDebit);
    const QString devise = cbDvse->currentText().trimmed();
    if (devise.isEmpty())
        return refuse(QStringLiteral("Vous devez saisir une devise"), -1, cbDvse);
    // Compares labels, which works because cbDvseExit has turned a typed abbreviation into its
    // label. On refusal the combo goes back to the currency the account was loaded with.
    if (Code != 0 && devise != libDeviseInitial_ && w_CpteUtilise(Code)) {
        cbDvse->setCurrentText(libDeviseInitial_);
        return refuse(
            QStringLiteral("Vous ne pouvez pas changer la devise du compte car celui-ci a été utilisé"), -1,
            cbDvse);
    }
    if (!w_RechDvseAbrevLib(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropCpte.tCpteBeforePost"), 50,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {devise});
    devise_ = dmDossier->tDevise.Code->AsString();
    const QString classeur = cbClasseur->currentText().trimmed();
    // Reset on each run: after a refused attempt, a code from the earlier run would otherwise
    // survive the emptying of the field.
    classeur_ = 0;
    if (!classeur.isEmpty()) {
        if (!w_RechClasseurLib(classeur))
            ErreurInterneAbort(
                kModule, QStringLiteral("TfPropCpte.tCpteBeforePost"), 80,
                QStringLiteral("Problème de recherche (Classeur.db):\r\nClasseur '%s' non trouvé "
                               "(Lib/Abrev)"),
                {classeur});
        classeur_ = dmClasseur->tClasseur.Code->AsInteger();
    }
    return true;
}

// Writes the account in one transaction, and the Commit is reached only if every step before it
// succeeds. Relies on a successful verifie just before.
void TfPropCpte::enregistre() {
    db::Transaction transaction(tCpte.GetDatabase());
    const double soldeInit = Valeur(dbeSoldeInit).value_or(0);
    // The current balances include the starting balance, so changing it moves them all by the same
    // amount. From 100 to 150 the delta is 50, and a real balance of 320 becomes 370.
    const double delta = soldeInit - soldeInitial_;
    if (Code == 0) {
        tCpte.Append();
        tCpte.Code->SetAsInteger(w_NouvCodeCpte());
        tCpte.Type->SetAsString(kCompteBanque);
        tCpte.Dtcreat->SetAsDateTime(MaintenantDossier());
        // The balances must be 0 and not null before the delta is added to them below; the
        // starting balance thus becomes the first balance of the new account.
        for (Champ* c : {&tCpte.Nboper, &tCpte.Nboperarch, &tCpte.Dernecr, &tCpte.Clos, &tCpte.Soldereel,
                         &tCpte.Soldebqe, &tCpte.Soldediff, &tCpte.Cours, &tCpte.Typeplac, &tCpte.Mthaut,
                         &tCpte.Mtbas, &tCpte.Mtdernier, &tCpte.Qtetot})
            (*c)->SetAsInteger(0);
        tCpte.Aff->SetAsInteger(1);
    } else {
        // The balances as stored now, moved inside this transaction.
        tCpte.Refresh();
        // The row is searched for again after the refresh, since it may have been deleted while
        // the dialog was open and the Edit must not fall on another account.
        if (!tCpte.Locate(QStringLiteral("Code"), {Code}))
            ErreurInterneAbort(kModule, QStringLiteral("TfPropCpte.bOKClick"), 60,
                               QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé"),
                               {Code});
        tCpte.Edit();
    }
    // Adds to the stored balances rather than to those displayed, so operations entered since the
    // dialog was opened are kept.
    for (Champ* c : {&tCpte.Soldereel, &tCpte.Soldebqe, &tCpte.Soldediff})
        (*c)->SetAsFloat((*c)->AsFloat() + delta);
    tCpte.Lib->SetAsString(dbeLib->text());
    tCpte.Abrev->SetAsString(dbeAbrev->text());
    tCpte.Intitule->SetAsString(dbeIntitule->text());
    tCpte.Adr1->SetAsString(dbeAdr1->text());
    tCpte.Adr2->SetAsString(dbeAdr2->text());
    tCpte.Adr3->SetAsString(dbeAdr3->text());
    tCpte.Cp->SetAsString(dbeCp->text());
    tCpte.Ville->SetAsString(dbeVille->text());
    tCpte.Nombqe->SetAsString(dbcbNombqe->currentText().trimmed());
    tCpte.Codebqe->SetAsString(dbeCodebqe->text());
    tCpte.Guichetbqe->SetAsString(dbeGuichetbqe->text());
    tCpte.Num->SetAsString(dbeNum->text());
    tCpte.Clerib->SetAsString(dbeClerib->text());
    tCpte.IBAN->SetAsString(dbeIBAN->text());
    tCpte.SWIFT->SetAsString(dbeSWIFT->text());
    // An empty number is saved as 0.
    tCpte.Numchq1->SetAsInteger(dbeNumchq1->text().toInt());
    tCpte.Numchq2->SetAsInteger(dbeNumchq2->text().toInt());
    tCpte.Verrouille->SetAsInteger(dbcbVerrouille->isChecked() ? 1 : 0);
    tCpte.Rmq->SetAsString(dbmRmq->toPlainText());
    tCpte.Debitdiff->SetAsInteger(rbDebitDiffere->isChecked() ? 1 : 0);
    if (dbeJourDebit->text().isEmpty())
        tCpte.Jourdebit->Clear();
    else
        tCpte.Jourdebit->SetAsInteger(dbeJourDebit->text().toInt());
    // These two codes come from verifie, not from the texts of the combos.
    tCpte.Devise->SetAsString(devise_);
    tCpte.Classeur->SetAsInteger(classeur_);
    tCpte.Paimnt->SetAsString(cbPaimnt->currentText().trimmed());
    tCpte.Soldeinit->SetAsFloat(soldeInit);
    EcritValeur(*tCpte.Soldemin, Valeur(dbeSoldeMin));
    EcritValeur(*tCpte.Soldemax, Valeur(dbeSoldeMax));
    tCpte.Post();
    transaction.Commit();
    // From here the dialog describes the saved account: Code is no longer 0, and the reference
    // values match the row, so saving again would neither append a second account nor move the
    // balances twice.
    Code = tCpte.Code->AsInteger();
    soldeInitial_ = soldeInit;
    libInitial_ = dbeLib->text();
    abrevInitial_ = dbeAbrev->text();
}

// Adds the typed bank to the bank list, with the codes entered for this account, unless the name
// is empty or already known.
void TfPropCpte::ajouteBanque() {
    const QString nom = dbcbNombqe->currentText().trimmed();
    if (nom.isEmpty() || w_RechBqeAbrevNom(nom))
        return;
    CreeDmBanque();
    TableBanque& b = dmBanque->tBanque;
    const int code = w_NouvCodeBqe(-1);
    b.Append();
    b.Code->SetAsInteger(code);
    // The user has typed no abbreviation for this bank, so its number stands in: bank 27 gets
    // "27".
    b.Abrev->SetAsString(QString::number(code));
    b.Nom->SetAsString(nom);
    b.Num->SetAsString(dbeCodebqe->text());
    b.Guichet->SetAsString(dbeGuichetbqe->text());
    b.IBAN->SetAsString(dbeIBAN->text());
    b.SWIFT->SetAsString(dbeSWIFT->text());
    b.Post();
}

// Nothing is written if the field check or verifie fails, and the dialog then stays open with the
// typed values. Once the account is saved, the dialog closes even if adding the bank fails.
void TfPropCpte::accept() {
    // The field being left runs its exit first.
    if (!validateFocusedField())
        return;
    // Pressing Enter triggers OK with the focus still in a field; this moves it out before the
    // fields are read. On a refusal, refuse sends it to the field concerned.
    bOK->setFocus();
    const bool enregistre = SignaleErreurs(this, [this] {
        // verifie has already shown its message; the exception makes SignaleErreurs return false
        // and skips the save.
        if (!verifie())
            throw base::EAbort();
        // "this->" is required: inside this lambda the plain name means the bool being
        // initialised, which hides the method.
        this->enregistre();
    });
    if (!enregistre) {
        // A failure between Append or Edit and Post leaves the row pending; it is cancelled so
        // that the next attempt starts from a clean state.
        if (tCpte.Active() && tCpte.State() != db::DataSetState::Browse)
            tCpte.Cancel();
        return;
    }
    // The account is saved whatever happens to the bank list.
    if (!SignaleErreurs(this, [this] { ajouteBanque(); }) && dmBanque)
        dmBanque->tBanque.Cancel();
    // The refreshes come after both writes, so the other windows read the saved account and any
    // new bank.
    w_RafraichitGestCpte(this);
    w_RafraichitTelematique(this);
    RechargeRegistres();
    QDialog::accept();
}

// Opens the dialog on the account, or on a new one for Code 0, and returns once it is closed. Code
// is set before exec because the first show already reads it.
void OuvrePropCpte(int Code) {
    TfPropCpte dialogue(FenetrePrincipale());
    dialogue.Code = Code;
    dialogue.exec();
}
