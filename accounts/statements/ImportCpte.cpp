/*
 * Imports a QIF or OFX file of bank operations straight into one account of the dossier. In both
 * dialogs bOKClick checks the fields, then calls the shared Importe, which checks the lock, asks
 * for confirmation and runs the dialog's own ImporteFichier inside w_ImporteDirect. CodeCpte holds
 * the target account and must be set before Importe. The QIF dialog takes currency, separators and
 * date format from its fields, while the OFX dialog parses the file when its name changes and
 * keeps the accounts in ofxrImport until OK.
 */
#include "ImportCpte.h"

#include "Boutons.h"
#include "ChampsReleve.h"
#include "LibImpor.h"
#include "SignaleErreurs.h"
#include "data/DmCompte.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "libs/LibCpte.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kAucunControleDoublons = QStringLiteral(
    "Aucun contrôle de doublons n'est effectué lors de l'importation.\nVeillez donc à ne pas importer deux "
    "fois le même fichier.");

QLabel* Texte(QWidget* parent, const QString& texte) {
    auto* l = new QLabel(texte, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfImportCpte::TfImportCpte(QWidget* parent) : TfAncModale(parent) {}

void TfImportCpte::showEvent(QShowEvent* evenement) {
    // A show event comes each time the dialog is shown; the flag keeps a later one from refilling
    // the fields over what the user typed.
    if (!montre_) {
        montre_ = true;
        FormShow();
    }
    TfAncModale::showEvent(evenement);
}

// Gives true only when the import went through and the dialog was accepted. After a refusal, a
// "no" or a failure the dialog stays open with its fields, so the user can correct them and try
// again.
bool TfImportCpte::Importe(const QString& question, const QVariantList& args) {
    if (RefuseCompteVerrouille(this, CodeCpte))
        return false;
    if (MsgQuestionFmt(this, question, args) != IDYES)
        return false;
    // Lets the closed question box disappear from the screen before the import keeps the event
    // loop busy.
    QApplication::processEvents();
    // Starts as a failure, so that an exception leaving w_ImporteDirect cannot pass for a result.
    int resultat = -1;
    const bool fini = SignaleErreurs(this, [&] {
        resultat = w_ImporteDirect(CodeCpte, [this] {
            try {
                return ImporteFichier();
            } catch (const std::exception&) {
                // An exception from ImporteFichier becomes the failure value here, so that
                // w_ImporteDirect gets a code back and is not unwound by it.
                return -1;
            }
        });
    });
    setFocus();
    // Only a negative result is a failure; 0 closes the dialog like a positive one.
    if (!fini || resultat < 0)
        return false;
    accept();
    return true;
}

TfImportCpteQIF::TfImportCpteQIF(QWidget* parent) : TfImportCpte(parent) {
    setObjectName(QStringLiteral("fImportCpteQIF"));
    setWindowTitle(QStringLiteral("Importer un fichier QIF"));
    setMinimumWidth(560);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(
        Texte(this, QStringLiteral("Les opérations bancaires seront importées dans la devise "
                                   "et le compte\nsélectionnés ci dessous.")));
    QGridLayout* grille = GrilleChamps(this, principal);
    cbCpte = ComboSaisie(this, "cbCpte", 80);
    AjouteChamp(grille, 0, QStringLiteral("&Compte:"), cbCpte);
    cbDvse = ComboSaisie(this, "cbDvse");
    AjouteChamp(grille, 1, QStringLiteral("&Devise:"), cbDvse);
    eNomfic = ChampFichier(grille, 2, QStringLiteral("&Nom du fichier à importer:"), bParcourir);

    auto* options = new QGroupBox(QStringLiteral("Options d'importation"), this);
    auto* go = new QGridLayout(options);
    // The three option lists are editable: their items are suggestions, and another separator or
    // format can be typed.
    cbSeparDec = ComboListe(options, "cbSeparDec", {QStringLiteral("."), QStringLiteral(",")}, true);
    AjouteChamp(go, 0, QStringLiteral("Séparateur &décimal:"), cbSeparDec);
    cbSeparMilliers = ComboListe(options, "cbSeparMilliers",
                                 {QStringLiteral("."), QStringLiteral(","), QStringLiteral(" ")}, true);
    AjouteChamp(go, 1, QStringLiteral("Séparateur des &milliers:"), cbSeparMilliers);
    cbFormatDate = ComboListe(options, "cbFormatDate", FormatsDateImport(), true);
    AjouteChamp(go, 2, QStringLiteral("&Format des dates:"), cbFormatDate);
    principal->addWidget(options);
    cbControleFormat = new QCheckBox(QStringLiteral("&Contrôle strict du format (recommandé)"), this);
    cbControleFormat->setObjectName(QStringLiteral("cbControleFormat"));
    cbControleFormat->setAccessibleName(QStringLiteral("Contrôle strict du format (recommandé)"));
    cbControleFormat->setChecked(true);
    principal->addWidget(cbControleFormat);
    principal->addWidget(
        Texte(this, QStringLiteral("Décocher cette case si vous rencontrez des problèmes d'importation")));
    principal->addWidget(Texte(this, kAucunControleDoublons));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bParcourir, &QPushButton::clicked, this, [this] {
        ChoisitFichierOuvert(this, eNomfic, QStringLiteral("Sélectionner le fichier QIF à importer"),
                             QStringLiteral("Fichiers QIF (*.qif)"), RepertoireImport());
    });
    setHelpPage(bAide, QStringLiteral("Doss_import"));
    addExitCheck(cbCpte, [this] { cbCpteExit(); });
    // Only tidies the text on leaving the field; the code is dropped here, and bOKClick resolves
    // the text again to set CodeDevise.
    addExitCheck(cbDvse, [this] { ResoutComboDevise(cbDvse); });
}

void TfImportCpteQIF::FormShow() {
    // Locked accounts are listed as well; Importe refuses them later with its own message.
    RemplitComboComptes(cbCpte, false);
    RemplitComboDevises(cbDvse);
    // An account set before the dialog is shown is kept; the default is asked for only when there
    // is none.
    if (CodeCpte == 0)
        CodeCpte = w_CpteDefaut();
    if (CodeCpte > 0) {
        cbCpte->setEditText(LibCompte(CodeCpte));
        // Setting the text from code is not an exit from the field, so the exit handler is called
        // by hand; it also fills in the account's currency.
        cbCpteExit();
    }
    eNomfic->clear();
    // Set as text and not by index, because a preference need not be among the items.
    cbSeparDec->setEditText(SeparDecimalImport());
    cbSeparMilliers->setEditText(SeparMilliersImport());
    cbFormatDate->setEditText(FormatDateImport());
}

void TfImportCpteQIF::cbCpteExit() {
    // Mode 1 accepts bank accounts only. When the text matches none, CodeCpte becomes 0 and the
    // currency field is left as it is.
    CodeCpte = ResoutComboCompte(cbCpte, 1);
    if (CodeCpte == 0)
        return;
    const QString devise = dmCompte->tCpte.Devise->AsString();
    // Besides checking that the account's currency exists, the lookup places tDevise on it, and
    // the label below is read from there.
    if (!w_RechDvseCode(devise))
        ErreurInterneAbort(QStringLiteral("ImportCpteQIF"), QStringLiteral("TfImportCpteQIF.cbCpteExit"), 100,
                           QStringLiteral("Devise '%s' non trouvée"), {devise});
    cbDvse->setEditText(dmDossier->tDevise.Lib->AsString());
}

int TfImportCpteQIF::ImporteFichier() {
    // The file name is trimmed just as it was when checked. The separators are passed untrimmed,
    // because a single space is a valid thousands separator.
    return w_ChargeImpoperQIF(eNomfic->text().trimmed(), kTypimportDirect, CodeCpte, CodeDevise,
                              cbFormatDate->currentText(), cbSeparDec->currentText(),
                              cbSeparMilliers->currentText(), cbControleFormat->isChecked());
}

void TfImportCpteQIF::bOKClick() {
    // Moving the focus to the button makes the field being edited lose it, as if the user had
    // tabbed out, even when OK was triggered from the keyboard.
    bOK->setFocus();
    if (!validateFocusedField())
        return;
    // Resolved again from the text on screen, so that the code used is the one of the account the
    // user sees. The label it writes back is also the one quoted in the question.
    CodeCpte = ResoutComboCompte(cbCpte, 1);
    if (CodeCpte == 0)
        return RefuseChamp(this, cbCpte,
                           QStringLiteral("Sélectionner le compte dans lequel il faut importer les "
                                          "opérations bancaires"));
    if (cbDvse->currentText().trimmed().isEmpty())
        return RefuseChamp(this, cbDvse,
                           QStringLiteral("Sélectionner la devise à utiliser pour importer les opérations "
                                          "bancaires"));
    if (eNomfic->text().trimmed().isEmpty())
        return RefuseChamp(this, eNomfic,
                           QStringLiteral("Le nom du fichier à importer n'est pas indiqué ou est incorrect"));
    // With the same sign for both, 1,234 could be read as 1234 or as 1.234. A comma with a space
    // passes; a comma with a comma is refused.
    if (cbSeparDec->currentText() == cbSeparMilliers->currentText())
        return RefuseChamp(this, cbSeparDec,
                           QStringLiteral("Le séparateur décimal et le séparateur des milliers doivent "
                                          "être différents"));
    // Text that matches no currency passes the emptiness test above but gives an empty code here,
    // and the combo is emptied before the refusal.
    CodeDevise = ResoutComboDevise(cbDvse);
    if (CodeDevise.isEmpty())
        return RefuseChamp(this, cbDvse,
                           QStringLiteral("Sélectionner la devise à utiliser pour importer les opérations "
                                          "bancaires"));
    if (!VerifieFichierImport(this, eNomfic))
        return;
    // The result is not needed: on success Importe has already accepted the dialog.
    Importe(QStringLiteral("Confirmez-vous l'importation du fichier '%s' dans le compte '%s' ?"),
            {eNomfic->text().trimmed(), cbCpte->currentText()});
}

TfImportCpteOFX::TfImportCpteOFX(QWidget* parent) : TfImportCpte(parent), Typimport(kTypimportDirect) {
    setObjectName(QStringLiteral("fImportCpteOFX"));
    setWindowTitle(QStringLiteral("Importer un fichier OFX"));
    setMinimumWidth(560);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(
        Texte(this, QStringLiteral("Les opérations bancaires seront importées dans le compte sélectionné\nci "
                                   "dessous. Les opérations sont importées dans la devise précisée dans "
                                   "le\nfichier importé.")));
    auto* fichier = new QGroupBox(QStringLiteral("Fichier à importer"), this);
    auto* grille = new QGridLayout(fichier);
    eNomfic = ChampFichier(grille, 0, QStringLiteral("&Nom du fichier OFX à importer:"), bParcourir);
    grille->addWidget(
        Texte(fichier, QStringLiteral("Un fichier OFX peut contenir les transactions bancaires "
                                      "de plusieurs\ncomptes. Sélectionner ci dessous le compte "
                                      "à importer dans le dossier.")),
        1, 0, 1, 3);
    // Empty until a file has been read. It cannot be edited, so its current index always comes
    // from an item added by eNomficChange, or is -1.
    cbCpteSrce = ComboListe(fichier, "cbCpteSrce", {}, false);
    AjouteChamp(grille, 2, QStringLiteral("Compte &source du fichier OFX:"), cbCpteSrce);
    principal->addWidget(fichier);
    cbCpteDest = ComboSaisie(this, "cbCpteDest", 80);
    AjouteChamp(GrilleChamps(this, principal), 0, QStringLiteral("Compte de &destination du dossier:"),
                cbCpteDest);
    principal->addWidget(Texte(this, QStringLiteral("Aucun contrôle des doublons n'est effectué durant "
                                                    "l'importation.\nVeillez donc à ne pas importer "
                                                    "plusieurs fois le même fichier.")));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bParcourir, &QPushButton::clicked, this, [this] {
        ChoisitFichierOuvert(this, eNomfic, QStringLiteral("Sélectionner le fichier OFX à importer"),
                             QStringLiteral("Fichiers OFX (*.ofx)"), RepertoireImport());
    });
    // Fires for typed characters as well as for the name that the file chooser puts in the field,
    // so both ways load the accounts.
    connect(eNomfic, &QLineEdit::textChanged, this, [this] { eNomficChange(); });
    connect(cbCpteSrce, &QComboBox::currentIndexChanged, this, [this] { cbCpteSrceChange(); });
    setHelpPage(bAide, QStringLiteral("Doss_import"));
    addExitCheck(cbCpteDest, [this] { CodeCpte = ResoutComboCompte(cbCpteDest, 1); });
}

void TfImportCpteOFX::FormShow() {
    // No default account is proposed, unlike in the QIF dialog: the destination is derived from
    // the source account once a file has been read.
    RemplitComboComptes(cbCpteDest, false);
    eNomfic->clear();
}

void TfImportCpteOFX::eNomficChange() {
    const QString nom = eNomfic->text().trimmed();
    // While a name is being typed it is usually not yet a file, so it is passed over without a
    // message; bOKClick reports it if it is still wrong.
    if (nom.isEmpty() || !QFileInfo(nom).isFile())
        return;
    // Clearing and filling the combo would each emit currentIndexChanged and run cbCpteSrceChange
    // on a half-built list. The signal stays blocked until this method returns, so both ways out
    // below call the handler themselves.
    const QSignalBlocker bloque(cbCpteSrce);
    cbCpteSrce->clear();
    ofxrImport.SetFileName(nom);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool lu = ofxrImport.Execute();
    // Put back before any message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!lu) {
        MsgErreur(this, ofxrImport.GetOFXErrorMsg());
        // The combo is empty and its index -1 at this point, so this call clears the destination
        // left from an earlier file.
        cbCpteSrceChange();
        return;
    }
    // Items go in by account order and are not sorted, because the combo's index serves as the
    // account's index in ofxrImport: the third item is account 2.
    for (int i = 0; i < ofxrImport.GetAccountCount(); ++i)
        cbCpteSrce->addItem(TexteCompteOFX(ofxrImport.GetAccountByIndex(i)));
    cbCpteSrce->setCurrentIndex(cbCpteSrce->count() > 0 ? 0 : -1);
    cbCpteSrceChange();
}

void TfImportCpteOFX::cbCpteSrceChange() {
    // Reset before the search, so that the match of the previous source account cannot remain when
    // the new one has none.
    CodeCpte = 0;
    cbCpteDest->setEditText(QString());
    const int i = cbCpteSrce->currentIndex();
    if (i < 0)
        return;
    const ofx::TOFXAccount& source = ofxrImport.GetAccountByIndex(i);
    // The search needs bank, branch and number together. If one is missing, or no account matches,
    // the destination stays empty and the user chooses it.
    if (!source.CodeBanque.isEmpty() && CoordonneesCompletesOFX(source) &&
        w_RechCpteRIB(source.CodeBanque, source.CodeGuichet, source.NumCompte)) {
        cbCpteDest->setEditText(dmCompte->tCpte.Lib->AsString());
        CodeCpte = dmCompte->tCpte.Code->AsInteger();
    }
}

int TfImportCpteOFX::ImporteFichier() {
    // Relies on bOKClick having refused an index of -1. No currency is passed, since each
    // transaction carries its own.
    return w_ChargeImpoperOFX(Typimport, CodeCpte, ofxrImport.GetAccountByIndex(cbCpteSrce->currentIndex()));
}

void TfImportCpteOFX::bOKClick() {
    bOK->setFocus();
    if (!validateFocusedField())
        return;
    if (!VerifieFichierImport(this, eNomfic))
        return;
    if (cbCpteSrce->currentIndex() < 0)
        return RefuseChamp(this, cbCpteSrce,
                           QStringLiteral("Sélectionner le compte du fichier OFX pour lequel il faut "
                                          "importer les opérations bancaires"));
    // The user may have typed another account over the one proposed, so the text decides, not the
    // code found earlier.
    CodeCpte = ResoutComboCompte(cbCpteDest, 1);
    if (CodeCpte == 0)
        return RefuseChamp(this, cbCpteDest,
                           QStringLiteral("Sélectionner le compte dans lequel il faut importer les "
                                          "opérations bancaires"));
    // Read only now that an index of -1 has been ruled out.
    const ofx::TOFXAccount& source = ofxrImport.GetAccountByIndex(cbCpteSrce->currentIndex());
    if (source.GetTransactionCount() == 0)
        return RefuseChamp(this, eNomfic,
                           QStringLiteral("Il n'y a aucune opération bancaire à importer à partir du "
                                          "compte sélectionné du fichier OFX"));
    // Checked before the question, so that nothing is imported from an account with even one
    // unknown currency. The message names the first one found; for a transaction without a code,
    // the quotes in it are empty.
    const std::optional<QString> inconnue = DeviseInconnueOFX(source);
    if (inconnue)
        return RefuseChamp(
            this, eNomfic,
            QStringLiteral("Une ou plusieurs opérations bancaires à importer utilisent le code "
                           "devise '%s' qui n'est pas défini dans le dossier. Veuillez créer ce "
                           "code devise dans la liste des devises du dossier avant de continuer."),
            {*inconnue});
    Importe(
        QStringLiteral("Confirmez-vous l'importation du compte '%s' du fichier '%s' dans le compte '%s' ?"),
        {SourceCompteOFX(source), eNomfic->text().trimmed(), cbCpteDest->currentText()});
}
