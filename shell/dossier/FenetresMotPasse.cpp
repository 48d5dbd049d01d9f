/*
 * Holds the two password windows of a dossier: one checks a typed password against the stored form
 * given to its constructor, the other replaces the password kept in the open dossier's record.
 * Both build their fields with the same helpers, so the length limit and the trimming agree
 * between setting a password and typing it later. The OK handlers run inside SignaleErreurs, and
 * refuse a wrong entry by clearing it and keeping the window open. The record is written only
 * after the old password and the repeated new one have both been checked.
 */
#include "FenetresMotPasse.h"

#include "Boutons.h"
#include "DossierOuvert.h"
#include "LdgrRes.h"
#include "SignaleErreurs.h"
#include "dossier/DmDossier.h"
#include "dossier/MotPasse.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Shared by the prompt and by the change window: were the prompt's limit shorter, a longer
// password could be set but never typed again.
constexpr int kLongueurMotPasse = 10;
constexpr int kImageMotPasse = 5;
constexpr int kImageCadenas = 26;
const QString kModule = QStringLiteral("ChgPasse");

QLabel* Image(QWidget* parent, int index) {
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    // The picture is optional: without the resources the label stays empty, and the fixed size
    // below keeps the layout the same.
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        image->setPixmap(ressources->ilBoutons.value(index).pixmap(32, 32));
    image->setFixedSize(32, 32);
    return image;
}

QLabel* Texte(QWidget* parent, const char* nom, const QString& texte) {
    auto* label = new QLabel(texte, parent);
    label->setObjectName(QString::fromLatin1(nom));
    return label;
}

// A password edit: at most ten characters, each shown as "*".
QLineEdit* ChampMotPasse(QWidget* parent, const char* nom, QLabel* libelle) {
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QString::fromLatin1(nom));
    champ->setMaxLength(kLongueurMotPasse);
    champ->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*"; without this the style chooses its own masking character.
    champ->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Ties the shortcut marked by "&" in the label to this field, so the label must exist before
    // the field is built.
    libelle->setBuddy(champ);
    return champ;
}

// The window's layout: the picture on the left of the text and the fields, the buttons below.
void Dispose(QDialog* fenetre, QLabel* image, QLabel* texte, QFormLayout* champs,
             std::initializer_list<QPushButton*> boutons) {
    auto* droite = new QVBoxLayout;
    droite->addWidget(texte);
    droite->addSpacing(8);
    droite->addLayout(champs);
    auto* haut = new QHBoxLayout;
    haut->addWidget(image, 0, Qt::AlignTop);
    haut->addSpacing(8);
    haut->addLayout(droite, 1);
    QHBoxLayout* bas = LigneBoutons(boutons);
    auto* disposition = new QVBoxLayout(fenetre);
    disposition->addLayout(haut);
    disposition->addSpacing(4);
    disposition->addLayout(bas);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace

TfMotPasse::TfMotPasse(const QString& MotPasseStocke, QWidget* parent)
    : TfAncModale(parent), motPasseStocke_(MotPasseStocke) {
    // The stored form is copied into the window, so the prompt needs no open dossier to do its
    // check.
    setObjectName(QStringLiteral("fMotPasse"));
    setWindowTitle(QStringLiteral("Mot de passe"));
    Image1 = Image(this, kImageCadenas);
    Label1 = Texte(this, "Label1",
                   QStringLiteral("L'accès à ce dossier est protégé par un\nmot de passe.\n\nSi vous ne "
                                  "connaissez pas le mot de \npasse de ce dossier, appuyez sur le \nbouton "
                                  "'Annuler'."));
    Label2 = Texte(this, "Label2", QStringLiteral("&Mot de passe:"));
    eMotPasse = ChampMotPasse(this, "eMotPasse", Label2);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_saipass"));

    auto* champs = new QFormLayout;
    champs->addRow(Label2, eMotPasse);
    Dispose(this, Image1, Label1, champs, {bOK, bAnnuler, bAide});
    setTabOrder(eMotPasse, bOK);
    setTabOrder(bOK, bAnnuler);
    setTabOrder(bAnnuler, bAide);

    // An exception must not leave a Qt slot, so the handler runs inside SignaleErreurs. The same
    // wrapping is used by the change window.
    connect(bOK, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { bOKClick(); }); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TfMotPasse::bOKClick() {
    // Trimmed as the change window trims a new password before coding it; with different trimming,
    // a password typed with an outer space when it was set would no longer match.
    const QString saisi = eMotPasse->text().trimmed();
    if (!w_VerifieMotPasseDossier(motPasseStocke_, saisi)) {
        MsgAvertissement(this, QStringLiteral("Mot de passe incorrect pour ce dossier"));
        // The typed text is masked, so the user could not find the mistake in it: the field is
        // emptied for a fresh try. There is no limit on the number of tries here.
        eMotPasse->clear();
        eMotPasse->setFocus();
        return;
    }
    accept();
}

TfChgPasse::TfChgPasse(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fChgPasse"));
    setWindowTitle(QStringLiteral("Mot de passe du dossier"));
    Image1 = Image(this, kImageMotPasse);
    Label1 =
        Texte(this, "Label1",
              QStringLiteral("Il est conseillé de protéger votre dossier par un mot de\npasse. Ce mot de "
                             "passe vous sera demandé par \nLedgora à chaque fois que vous essaierez\n"
                             "d'ouvrir ce dossier.\n\nPour supprimer le mot de passe du dossier, "
                             "saisissez-le\nci dessous dans la zone Ancien mot de passe et appuyez\nsur "
                             "le bouton 'OK'."));
    lAncienMotPasse = Texte(this, "lAncienMotPasse", QStringLiteral("&Ancien mot de passe:"));
    eAncienMotPasse = ChampMotPasse(this, "eAncienMotPasse", lAncienMotPasse);
    Label3 = Texte(this, "Label3", QStringLiteral("&Nouveau mot de passe:"));
    eNouvMotPasse = ChampMotPasse(this, "eNouvMotPasse", Label3);
    Label4 = Texte(this, "Label4", QStringLiteral("&Vérification:"));
    eVerifMotPasse = ChampMotPasse(this, "eVerifMotPasse", Label4);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_motpass"));

    auto* champs = new QFormLayout;
    champs->addRow(lAncienMotPasse, eAncienMotPasse);
    champs->addRow(Label3, eNouvMotPasse);
    champs->addRow(Label4, eVerifMotPasse);
    Dispose(this, Image1, Label1, champs, {bOK, bAnnuler, bAide});
    setTabOrder(eAncienMotPasse, eNouvMotPasse);
    setTabOrder(eNouvMotPasse, eVerifMotPasse);
    setTabOrder(eVerifMotPasse, bOK);
    setTabOrder(bOK, bAnnuler);
    setTabOrder(bAnnuler, bAide);

    connect(bOK, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { bOKClick(); }); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Prepares the fields for the open dossier: the old password is asked for only when there is one.
void TfChgPasse::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A restore by the window system must not move the focus or test the dossier again.
    if (evenement->spontaneous())
        return;
    // Without its dossier the window is abandoned.
    const bool pret = SignaleErreurs(this, [this] {
        const bool protege = w_DossierAMotPasse(
            DossierOuvertSurFiche(kModule, QStringLiteral("FormShow")).tDossier.Motpasse->AsString());
        // Enabled before the focus is given, because Qt ignores setFocus on a disabled widget. On
        // a dossier without a password the old field is greyed and the cursor goes straight to the
        // new one.
        lAncienMotPasse->setEnabled(protege);
        eAncienMotPasse->setEnabled(protege);
        (protege ? eAncienMotPasse : eNouvMotPasse)->setFocus();
    });
    // Queued, not called at once: the window is still being shown, and exec() has not yet started
    // the event loop that reject has to end.
    if (!pret)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Checks the old password, then the repeated new one, and writes the record only if needed. Each
// refusal returns before the record is put in edit mode.
void TfChgPasse::bOKClick() {
    // The record is fetched again, not kept from showEvent, so it is the dossier open at this
    // moment that is changed.
    TableDossier& fiche = DossierOuvertSurFiche(kModule, QStringLiteral("bOKClick")).tDossier;
    // The trimmed text is put back into the fields, so what the user sees counted is what is
    // compared and stored. A new password made only of spaces becomes empty and so removes the
    // password.
    for (QLineEdit* champ : {eAncienMotPasse, eNouvMotPasse, eVerifMotPasse})
        champ->setText(champ->text().trimmed());
    const QString stocke = fiche.Motpasse->AsString();
    const QString ancien = eAncienMotPasse->text(), nouveau = eNouvMotPasse->text();

    // Done first, so that nobody can change or remove the password without knowing the present
    // one.
    if (!w_VerifieMotPasseDossier(stocke, ancien)) {
        MsgAvertissement(this, QStringLiteral("Ancien mot de passe incorrect"));
        eAncienMotPasse->clear();
        eAncienMotPasse->setFocus();
        return;
    }
    // Both new entries are cleared, since masked text does not show which one was mistyped; the
    // old password, already accepted, is kept.
    if (nouveau != eVerifMotPasse->text()) {
        MsgAvertissement(this,
                         QStringLiteral("Le nouveau mot de passe et sa vérification ne correspondent pas. "
                                        "Veuillez les ressaisir."));
        eNouvMotPasse->clear();
        eVerifMotPasse->clear();
        eNouvMotPasse->setFocus();
        return;
    }
    // An unchanged password is written again only to replace the older scrambled form by a hash.
    if (!w_VerifieMotPasseDossier(stocke, nouveau) || w_MotPasseAncienneForme(stocke)) {
        const SablierActif sablier;
        // Coded before Edit, so a failure here leaves the record out of edit mode.
        const QString code = w_CodeMotPasseDossier(nouveau);
        fiche.Edit();
        try {
            fiche.Motpasse->SetAsString(code);
            fiche.Post();
        } catch (...) {
            // Without the Cancel, a failed write would leave the open dossier's shared record in
            // edit mode. The error then goes on to SignaleErreurs and the window stays open.
            fiche.Cancel();
            throw;
        }
    }
    // Said only for a real removal: an old password was given and the new one is empty. The busy
    // indicator has already ended with its block.
    if (!ancien.isEmpty() && nouveau.isEmpty())
        MsgInformation(this, QStringLiteral("Le mot de passe du dossier a été supprimé."));
    accept();
}
