/*
 * Lets the user edit the colours, font and separators of a grid on a live sample, and asks for a
 * name when the settings are saved as a model. The controls hold the current edit: majApercu
 * copies them into a temporary profile for the sample, litControles into Profil. Choosing a model
 * goes the other way, from its file to Profil to the controls. An edit deselects the model, so a
 * selected model means that its settings are still the ones shown. The flag silence_ and signal
 * blockers keep changes made by the code from being taken for edits.
 */
#include "GridApparence.h"

#include "Boutons.h"
#include "LdgrRes.h"
#include "SelecteurCouleur.h"
#include "SignaleErreurs.h"
#include "db/Query.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/ColorPickerButton.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kPageAide = QStringLiteral("Doss_apparence");

// The sample register rows of the preview; Col5 is a picture of the button list.
const QStringList kApercu = {
    QStringLiteral("SELECT 1 AS Col1, 'Salaire de mars' AS Col2, NULL AS Col3, 1850.00 AS Col4, 81 AS Col5"),
    QStringLiteral("UNION ALL SELECT 2, 'Loyer', 620.00, NULL, 81"),
    QStringLiteral("UNION ALL SELECT 3, 'Supermarché', 84.37, NULL, 80"),
    QStringLiteral("UNION ALL SELECT 4, 'Electricité', 56.10, NULL, 80"),
    QStringLiteral("UNION ALL SELECT 5, 'Remboursement', NULL, 23.50, 68"),
    QStringLiteral("UNION ALL SELECT 6, 'Carburant', 61.25, NULL, 80"),
};

// The keys the name dialog takes besides the letters and digits.
bool CaractereAdmis(QChar c) {
    static const QString kSignes = QStringLiteral(" &'+-_~àçèéîôùû");
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || kSignes.contains(c);
}

// A whole number from 6 to 14.
bool TailleValide(const QString& texte) {
    bool nombre = false;
    const int taille = texte.trimmed().toInt(&nombre);
    return nombre && taille >= 6 && taille <= 14;
}

QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    return c;
}

} // namespace

// The range is not checked here: "40" gives 40, while "abc" gives 8. The paths that store the
// result in Profil run valide first.
int TailleSaisie(const QString& Texte) {
    bool nombre = false;
    const int taille = Texte.trimmed().toInt(&nombre);
    return nombre ? taille : 8;
}

// ---------------------------------------------------------------------------------------------
// The name dialog

TfGridApparenceLib::TfGridApparenceLib(QWidget* parent, const QStringList& Noms) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fGridApparenceLib"));
    setWindowTitle(QStringLiteral("Enregistrement du modèle"));
    cbNom = new QComboBox(this);
    cbNom->setObjectName(QStringLiteral("cbNom"));
    cbNom->setEditable(true);
    cbNom->setInsertPolicy(QComboBox::NoInsert);
    cbNom->addItems(Noms);
    // Adding items to an empty box selects the first one; -1 leaves the field empty, which agrees
    // with the OK button being disabled below.
    cbNom->setCurrentIndex(-1);
    cbNom->lineEdit()->installEventFilter(this);
    auto* lNom = new QLabel(QStringLiteral("&Enregistrer le modèle de couleur sous:"), this);
    lNom->setBuddy(cbNom);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setEnabled(false);
    setHelpPage(bAide, kPageAide);
    connect(bOK, &QPushButton::clicked, this, &TfGridApparenceLib::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &TfGridApparenceLib::reject);
    connect(cbNom, &QComboBox::editTextChanged, this, [this](const QString& texte) {
        // Strips the leading spaces, so "  Bleu" becomes "Bleu" and a text made of spaces becomes
        // empty.
        qsizetype debut = 0;
        while (debut < texte.size() && texte.at(debut) == QLatin1Char(' '))
            ++debut;
        if (debut > 0) {
            // Setting the text would otherwise emit editTextChanged again and re-enter this
            // handler.
            const QSignalBlocker silence(cbNom);
            cbNom->setEditText(texte.mid(debut));
        }
        // texte still holds the text from before the spaces were removed, so the state of OK is
        // taken from the box itself.
        bOK->setEnabled(!cbNom->currentText().isEmpty());
    });
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(lNom);
    disposition->addWidget(cbNom);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
}

bool TfGridApparenceLib::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == cbNom->lineEdit() && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        const QString texte = touche->text();
        // Combinations with Ctrl or Alt pass, so that shortcuts such as paste keep working. Keys
        // without a printable character, such as Backspace, pass too. Returning true swallows the
        // key before the line edit sees it.
        const bool commande = touche->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (!commande && texte.size() == 1 && texte.at(0).isPrint() && !CaractereAdmis(texte.at(0)))
            return true;
    }
    return TfAncModale::eventFilter(objet, evenement);
}

void TfGridApparenceLib::accept() {
    // Trailing spaces are removed here, since the typing handler strips just the leading ones. Nom
    // is set after the check has passed; a refused name leaves the dialog open with the text to
    // correct.
    const QString nom = cbNom->currentText().trimmed();
    if (!NomModeleValide(nom)) {
        MsgErreurFmt(
            this,
            QStringLiteral("Le nom '%s' ne peut pas nommer un modèle de couleurs : il ne doit contenir "
                           "ni barre oblique, ni caractère de contrôle, et ne peut être « . » ou « .. »."),
            {nom});
        cbNom->setFocus();
        return;
    }
    Nom = nom;
    TfAncModale::accept();
}

// ---------------------------------------------------------------------------------------------
// The editor

TfGridApparence::TfGridApparence(QWidget* parent, TModelesCouleurs Modeles)
    : TfAncModale(parent), modeles_(std::move(Modeles)) {
    setObjectName(QStringLiteral("fGridApparence"));
    setWindowTitle(QStringLiteral("Apparence"));

    cbModele = new QComboBox(this);
    cbModele->setObjectName(QStringLiteral("cbModele"));
    auto* lModele = new QLabel(QStringLiteral("&Modèle:"), this);
    lModele->setBuddy(cbModele);

    auto* gbCouleurs = new QGroupBox(QStringLiteral("Couleurs"), this);
    auto* couleurs = new QGridLayout(gbCouleurs);
    cpbFond1 = selecteur(gbCouleurs, "cpbFond1", QStringLiteral("Couleur fond 1:"));
    cpbFond2 = selecteur(gbCouleurs, "cpbFond2", QStringLiteral("Couleur fond 2:"));
    cpbLignes = selecteur(gbCouleurs, "cpbLignes", QStringLiteral("Couleur lignes:"));
    cpbEntetes = selecteur(gbCouleurs, "cpbEntetes", QStringLiteral("Couleur entêtes:"));
    int rang = 0;
    for (TColorPickerButton* bouton : {cpbFond1, cpbFond2, cpbLignes, cpbEntetes}) {
        auto* libelle = new QLabel(bouton->accessibleName(), gbCouleurs);
        libelle->setBuddy(bouton);
        couleurs->addWidget(libelle, rang, 0);
        couleurs->addWidget(bouton, rang, 1);
        ++rang;
    }

    auto* gbTexte = new QGroupBox(QStringLiteral("Texte"), this);
    auto* texte = new QGridLayout(gbTexte);
    cbPolice = new QFontComboBox(gbTexte);
    cbPolice->setObjectName(QStringLiteral("cbPolice"));
    cbPolice->setEditable(false);
    cbPolice->setWritingSystem(QFontDatabase::Latin);
    auto* lPolice = new QLabel(QStringLiteral("&Police du texte:"), gbTexte);
    lPolice->setBuddy(cbPolice);
    cbTaille = new QComboBox(gbTexte);
    cbTaille->setObjectName(QStringLiteral("cbTaille"));
    cbTaille->setEditable(true);
    cbTaille->setInsertPolicy(QComboBox::NoInsert);
    cbTaille->addItems({QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("11"),
                        QStringLiteral("12"), QStringLiteral("14")});
    auto* lTaille = new QLabel(QStringLiteral("&Taille:"), gbTexte);
    lTaille->setBuddy(cbTaille);
    cpbTexte = selecteur(gbTexte, "cpbTexte", QStringLiteral("Couleur texte:"));
    auto* lTexte = new QLabel(cpbTexte->accessibleName(), gbTexte);
    lTexte->setBuddy(cpbTexte);
    cbGras = Case(gbTexte, "cbGras", QStringLiteral("Gras"));
    cbItalique = Case(gbTexte, "cbItalique", QStringLiteral("Italique"));
    texte->addWidget(lPolice, 0, 0);
    texte->addWidget(cbPolice, 0, 1, 1, 3);
    texte->addWidget(lTaille, 1, 0);
    texte->addWidget(cbTaille, 1, 1);
    texte->addWidget(lTexte, 1, 2);
    texte->addWidget(cpbTexte, 1, 3);
    texte->addWidget(cbGras, 2, 1);
    texte->addWidget(cbItalique, 2, 2);

    cbSeparCol = Case(this, "cbSeparCol", QStringLiteral("Séparateur de colonnes"));
    cbSeparLig = Case(this, "cbSeparLig", QStringLiteral("Séparateur de lignes"));
    cbIndicateur = Case(this, "cbIndicateur", QStringLiteral("Indicateur de ligne courante"));
    cbRelief = Case(this, "cbRelief", QStringLiteral("Entêtes de lignes et colonnes en relief"));

    // Created without a parent because the scroll area takes ownership of it in setWidget below.
    sdbgApercu = new TKlevDBGrid;
    sdbgApercu->setObjectName(QStringLiteral("sdbgApercu"));
    sdbgApercu->setAccessibleName(QStringLiteral("Aperçu"));
    tApercu_ = std::make_unique<db::Query>();
    tApercu_->SetDatabaseName(RepApplication());
    tApercu_->SetSQL(kApercu);
    // The query is attached here but still closed; FormShow opens it.
    sdbgApercu->SetDataSet(tApercu_.get());
    sdbgApercu->AddColumn(QStringLiteral("Col1"), QStringLiteral("N°"), 34, Qt::AlignCenter);
    sdbgApercu->AddColumn(QStringLiteral("Col2"), QStringLiteral("Libellé"), 146);
    sdbgApercu->AddColumn(QStringLiteral("Col3"), QStringLiteral("Débit"), 74,
                          Qt::AlignRight | Qt::AlignVCenter);
    sdbgApercu->AddColumn(QStringLiteral("Col4"), QStringLiteral("Crédit"), 70,
                          Qt::AlignRight | Qt::AlignVCenter);
    sdbgApercu->AddPictureColumn(QStringLiteral("Col5"), QStringLiteral("R"), 29,
                                 {{81, QStringLiteral("Rapprochée")},
                                  {80, QStringLiteral("En attente")},
                                  {68, QStringLiteral("Pointée")}});
    if (dmLdgrRes())
        sdbgApercu->SetPictures(dmLdgrRes()->ilBoutons);
    auto* sbApercu = new QScrollArea(this);
    sbApercu->setObjectName(QStringLiteral("sbApercu"));
    sbApercu->setWidget(sdbgApercu);
    sbApercu->setWidgetResizable(true);
    sbApercu->setMinimumHeight(150);

    bEnregistrer = Bouton(this, "bEnregistrer", QStringLiteral("Enregistrer sous..."));
    bSupprimer = Bouton(this, "bSupprimer", QStringLiteral("Supprimer"));
    bSupprimer->setEnabled(false);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, kPageAide);
    connect(bOK, &QPushButton::clicked, this, &TfGridApparence::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &TfGridApparence::reject);
    connect(bEnregistrer, &QPushButton::clicked, this, &TfGridApparence::bEnregistrerClick);
    connect(bSupprimer, &QPushButton::clicked, this, &TfGridApparence::bSupprimerClick);

    // The edit signals are connected after the lists are filled, so that the filling does not
    // count as an edit.
    for (QCheckBox* c : {cbGras, cbItalique, cbSeparCol, cbSeparLig, cbIndicateur, cbRelief})
        connect(c, &QCheckBox::toggled, this, [this] { modifie(true); });
    for (TColorPickerButton* b : {cpbFond1, cpbFond2, cpbLignes, cpbEntetes, cpbTexte})
        connect(b, &TColorPickerButton::Change, this, [this] { modifie(true); });
    // Without a selected font the change still deselects the model, but the preview keeps the font
    // it had.
    connect(cbPolice, &QFontComboBox::currentFontChanged, this,
            [this] { modifie(cbPolice->currentIndex() >= 0); });
    // A size out of range keeps the preview as it is; a text that is no number counts as 8.
    connect(cbTaille, &QComboBox::editTextChanged, this, [this](const QString& taille) {
        // Typing "12" passes through "1", a number out of range that leaves the preview alone. An
        // emptied field is no number and is previewed at 8.
        bool nombre = false;
        taille.trimmed().toInt(&nombre);
        modifie(!nombre || TailleValide(taille));
    });
    connect(cbModele, &QComboBox::currentIndexChanged, this, &TfGridApparence::cbModeleChange);

    auto* haut = new QHBoxLayout;
    haut->addWidget(lModele);
    haut->addWidget(cbModele, 1);
    auto* cases = new QVBoxLayout;
    for (QCheckBox* c : {cbSeparCol, cbSeparLig, cbIndicateur, cbRelief})
        cases->addWidget(c);
    auto* reglages = new QHBoxLayout;
    reglages->addWidget(gbCouleurs);
    reglages->addWidget(gbTexte, 1);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(haut);
    disposition->addLayout(reglages);
    disposition->addLayout(cases);
    disposition->addWidget(sbApercu, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(bEnregistrer);
    boutons->addWidget(bSupprimer);
    boutons->addLayout(LigneBoutons({bOK, bAnnuler, bAide}), 1);
    disposition->addLayout(boutons);
    resize(560, 520);
}

TfGridApparence::~TfGridApparence() {
    // tApercu_ is a member and is destroyed before the child widgets, which QWidget deletes later,
    // so the grid must let go of the query first.
    sdbgApercu->SetDataSet(nullptr);
    tApercu_->Close();
}

TColorPickerButton* TfGridApparence::selecteur(QWidget* parent, const char* nom, const QString& texte) {
    return SelecteurCouleur(parent, nom, texte);
}

void TfGridApparence::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The first show alone loads the settings; doing it again would replace the user's edits with
    // the values of Profil.
    if (!montree_) {
        montree_ = true;
        FormShow();
    }
}

// Prepares the dialog from the Profil and Titre set by the caller, which must therefore be filled
// before the first show. The query is opened before its fields are looked up for their format, and
// the grid is reloaded after that.
void TfGridApparence::FormShow() {
    tApercu_->Open();
    tApercu_->FieldByName(QStringLiteral("Col3")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    tApercu_->FieldByName(QStringLiteral("Col4")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    sdbgApercu->Reload();
    setWindowTitle(Titre.isEmpty() ? QStringLiteral("Apparence") : QStringLiteral("Apparence de ") + Titre);
    afficheProfil();
    // The name kept in Profil counts while its settings still match the model's file. When they
    // differ the box stays without a selection, and OK then stores an empty Modele.
    QString choisi;
    if (!Profil.Modele.isEmpty() && ProfilConformeModele(Profil, modeles_.Fichier(Profil.Modele)))
        choisi = Profil.Modele;
    metModeles(choisi);
}

// Rebuilds the list at the first show, after a save and after a deletion, and selects choisi, or
// nothing when it is empty or not found. The blocker keeps cbModeleChange from reading the model
// again and overwriting Profil.
void TfGridApparence::metModeles(const QString& choisi) {
    const QSignalBlocker silence(cbModele);
    cbModele->clear();
    cbModele->addItems(modeles_.Noms());
    cbModele->setCurrentIndex(choisi.isEmpty() ? -1 : cbModele->findText(choisi));
    modeleAffiche_ = cbModele->currentIndex();
    bSupprimer->setEnabled(cbModele->currentIndex() >= 0);
}

// Copies Profil into the controls. silence_ makes modifie ignore the signals the setters cause;
// otherwise the first change would deselect the model being shown and draw the preview from a mix
// of old and new values. The preview is refreshed once, at the end.
void TfGridApparence::afficheProfil() {
    silence_ = true;
    cpbFond1->SetSelectionColor(CouleurQt(Profil.CoulFond1));
    cpbFond2->SetSelectionColor(CouleurQt(Profil.CoulFond2));
    cpbLignes->SetSelectionColor(CouleurQt(Profil.CoulLignes));
    cpbEntetes->SetSelectionColor(CouleurQt(Profil.CoulEntetes));
    cpbTexte->SetSelectionColor(CouleurQt(Profil.TexteCoul));
    cbGras->setChecked(Profil.TexteAttrGras);
    cbItalique->setChecked(Profil.TexteAttrItalique);
    cbSeparCol->setChecked(Profil.SeparCol);
    cbSeparLig->setChecked(Profil.SeparLig);
    cbIndicateur->setChecked(Profil.Indicateur);
    cbRelief->setChecked(Profil.Ctl3D);
    // MatchFixedString ignores case. If the substitute font is not in the list either, the index
    // becomes -1 and valide will ask for a font.
    int police = cbPolice->findText(Profil.TextePolice, Qt::MatchFixedString);
    if (police < 0) // a font missing here: the one the grids are drawn with in its place
        police = cbPolice->findText(QFontInfo(QFont(Profil.TextePolice)).family(), Qt::MatchFixedString);
    cbPolice->setCurrentIndex(police);
    cbTaille->setEditText(QString::number(Profil.TexteTaille));
    silence_ = false;
    majApercu();
}

// Builds a separate profile from the controls, so that Profil keeps its values while the user is
// still trying settings. TailleSaisie supplies a number even when the size field holds none.
void TfGridApparence::majApercu() {
    TProfilCouleur apercu;
    apercu.CoulFond1 = CouleurStockee(cpbFond1->SelectionColor());
    apercu.CoulFond2 = CouleurStockee(cpbFond2->SelectionColor());
    apercu.CoulEntetes = CouleurStockee(cpbEntetes->SelectionColor());
    apercu.CoulLignes = CouleurStockee(cpbLignes->SelectionColor());
    apercu.TextePolice = cbPolice->currentText();
    apercu.TexteCoul = CouleurStockee(cpbTexte->SelectionColor());
    apercu.TexteTaille = TailleSaisie(cbTaille->currentText());
    apercu.TexteAttrGras = cbGras->isChecked();
    apercu.TexteAttrItalique = cbItalique->isChecked();
    apercu.Ctl3D = cbRelief->isChecked();
    apercu.SeparCol = cbSeparCol->isChecked();
    apercu.SeparLig = cbSeparLig->isChecked();
    apercu.Indicateur = cbIndicateur->isChecked();
    AppliqueProfilCouleur(*sdbgApercu, apercu);
}

void TfGridApparence::modifie(bool apercu) {
    if (silence_)
        return;
    if (apercu)
        majApercu();
    // cbModeleChange need not run for a deselection made here; modeleAffiche_ and the delete
    // button, which it would update, are set by hand below.
    const QSignalBlocker silence(cbModele);
    cbModele->setCurrentIndex(-1);
    modeleAffiche_ = -1;
    bSupprimer->setEnabled(false);
}

// Loads the model the user picks. Its settings go through Profil at once, so Profil changes before
// OK and the caller can rely on it only when the dialog was accepted.
void TfGridApparence::cbModeleChange() {
    const QString nom = cbModele->currentText();
    if (cbModele->currentIndex() >= 0) {
        // Read into a local profile first: when Lit fails, Profil stays as it was.
        TProfilCouleur lu;
        if (!modeles_.Lit(nom, lu)) {
            MsgErreurFmt(this, QStringLiteral("Le modèle de couleurs '%s' est incorrect ou invrouvable"),
                         {nom});
            // Goes back to the row whose settings are still shown, or to no row with -1, without
            // calling this handler again.
            const QSignalBlocker silence(cbModele);
            cbModele->setCurrentIndex(modeleAffiche_);
            cbModele->setFocus();
            return;
        }
        Profil = lu;
        // Enregistre writes the models with an empty Modele, so the name is put back from the
        // list.
        Profil.Modele = nom;
        afficheProfil();
    }
    modeleAffiche_ = cbModele->currentIndex();
    bSupprimer->setEnabled(cbModele->currentIndex() >= 0);
}

// Stricter than the preview: "abc" is previewed at 8 but refused here, as are 5 and 15. The
// control to correct gets the focus.
bool TfGridApparence::valide() {
    if (cbPolice->currentIndex() < 0) {
        MsgErreur(this, QStringLiteral("Vous devez sélectionner une police"));
        cbPolice->setFocus();
        return false;
    }
    if (!TailleValide(cbTaille->currentText())) {
        MsgErreur(this, QStringLiteral("La taille de la police doit être comprise entre 6 et 14 points"));
        cbTaille->setFocus();
        return false;
    }
    return true;
}

// Copies the controls into Profil without checking them, so valide must have passed first. After
// an edit no model is selected and Modele becomes empty.
void TfGridApparence::litControles() {
    Profil.Modele = cbModele->currentIndex() >= 0 ? cbModele->currentText() : QString();
    Profil.CoulFond1 = CouleurStockee(cpbFond1->SelectionColor());
    Profil.CoulFond2 = CouleurStockee(cpbFond2->SelectionColor());
    Profil.CoulLignes = CouleurStockee(cpbLignes->SelectionColor());
    Profil.CoulEntetes = CouleurStockee(cpbEntetes->SelectionColor());
    Profil.TextePolice = cbPolice->currentText();
    Profil.TexteTaille = TailleSaisie(cbTaille->currentText());
    Profil.TexteCoul = CouleurStockee(cpbTexte->SelectionColor());
    Profil.TexteAttrGras = cbGras->isChecked();
    Profil.TexteAttrItalique = cbItalique->isChecked();
    Profil.SeparCol = cbSeparCol->isChecked();
    Profil.SeparLig = cbSeparLig->isChecked();
    Profil.Indicateur = cbIndicateur->isChecked();
    Profil.Ctl3D = cbRelief->isChecked();
}

void TfGridApparence::accept() {
    // The checks come before litControles, so that a refused entry leaves Profil untouched and the
    // dialog open.
    if (!validateFocusedField() || !valide())
        return;
    litControles();
    QDialog::accept();
}

void TfGridApparence::bEnregistrerClick() {
    if (!valide())
        return;
    // Read before the name is asked, because Profil is what gets saved. Cancelling the name dialog
    // leaves the edited values in Profil but writes no file.
    litControles();
    TfGridApparenceLib dialogue(parentWidget() ? parentWidget() : this, modeles_.Noms());
    dialogue.move(pos() + QPoint(120, 50));
    const QString nom =
        DemandeNom ? DemandeNom(dialogue) : (dialogue.exec() == QDialog::Accepted ? dialogue.Nom : QString());
    if (nom.isEmpty())
        return;
    const bool enregistre = SignaleErreurs(this, [&] {
        SablierActif sablier;
        modeles_.Enregistre(nom, Profil);
    });
    // When the save did not succeed, the list and the selection stay as they were.
    if (!enregistre)
        return;
    Profil.Modele = nom;
    // The controls already show what was saved, so the new name is selected in the rebuilt list
    // without being loaded.
    metModeles(nom);
}

void TfGridApparence::bSupprimerClick() {
    const QString nom = cbModele->currentText().trimmed();
    if (nom.isEmpty())
        return;
    if (!SignaleErreurs(this, [&] { modeles_.Supprime(nom); }))
        return;
    // The controls keep the settings of the deleted model, now without a selection. Its name
    // leaves Profil the next time litControles runs.
    metModeles(QString());
}
