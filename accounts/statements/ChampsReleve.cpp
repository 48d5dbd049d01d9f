/*
 * Builds, fills and checks the input fields of the statement dialogs. The fill functions load
 * combos from the shared tables, and the Resout functions turn typed text back into a code. A
 * successful lookup leaves the shared table on the record found, and the label and code are read
 * from it straight afterwards, so no other lookup may come between. The OFX helpers only read an
 * account that has already been parsed.
 */
#include "ChampsReleve.h"

#include "data/DmCompte.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "libs/LibCpte.h"
#include "ofx/OFXReader.h"
#include "services/MsgDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Gives null while there is no dossier module or it has no preferences, so callers test the
// pointer before using it.
const TPrefDossierTelematique* Prefs() {
    return dmDossier && dmDossier->Prefs ? &dmDossier->Prefs->Telematique : nullptr;
}

} // namespace

QStringList FormatsDateImport() {
    return {QStringLiteral("DD-MM-YY"),   QStringLiteral("DD-MM-YYYY"), QStringLiteral("DD/MM/YY"),
            QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYYMMDD"),   QStringLiteral("YYMMDD"),
            QStringLiteral("MM-DD-YY"),   QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM/DD/YY"),
            QStringLiteral("MM/DD/YYYY")};
}

void RemplitComboComptes(QComboBox* Combo, bool DeverrouillesSeuls) {
    CreeDmCompte();
    QStringList libs;
    TableCompte& banques = dmCompte->tCpteBanque;
    for (banques.First(); !banques.Eof(); banques.Next())
        if (!DeverrouillesSeuls || banques.Verrouille->AsInteger() == 0)
            libs << banques.Lib->AsString();
    // Compares by the rules of the locale, so that an accented capital sorts beside its plain
    // letter and not after Z.
    std::sort(libs.begin(), libs.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    // Clearing the combo wipes its text, and filling an empty combo selects the first item; the
    // text typed before is put back afterwards.
    const QString texte = Combo->currentText();
    Combo->clear();
    Combo->addItems(libs);
    Combo->setEditText(texte);
}

void RemplitComboDevises(QComboBox* Combo) {
    Combo->clear();
    TableDevise& devises = dmDossier->tDevise;
    for (devises.First(); !devises.Eof(); devises.Next())
        Combo->addItem(devises.Lib->AsString());
    // Adding the first item selects it; the text is emptied so that no currency looks chosen.
    Combo->setEditText(QString());
}

int ResoutComboCompte(QComboBox* Combo, int Mode) {
    const QString texte = Combo->currentText().trimmed();
    // The lookup leaves tCpte on the account found, whichever the mode, so label and code both
    // come from tCpte and not from tCpteBanque.
    if (!texte.isEmpty() && w_RechCpteAbrevLib(texte, Mode)) {
        Combo->setEditText(dmCompte->tCpte.Lib->AsString());
        return dmCompte->tCpte.Code->AsInteger();
    }
    Combo->setEditText(QString());
    return 0;
}

QString ResoutComboDevise(QComboBox* Combo) {
    const QString texte = Combo->currentText().trimmed();
    if (!texte.isEmpty() && w_RechDvseAbrevLib(texte)) {
        Combo->setEditText(dmDossier->tDevise.Lib->AsString());
        return dmDossier->tDevise.Code->AsString();
    }
    Combo->setEditText(QString());
    return {};
}

void RefuseChamp(QWidget* Proprietaire, QWidget* Champ, const QString& Message, const QVariantList& Args) {
    MsgErreurFmt(Proprietaire, Message, Args);
    Champ->setFocus();
}

QString LibCompte(int Code) {
    CreeDmCompte();
    // A code of 0 or less stands for no account and is not looked up.
    return Code > 0 && w_RechCpteCode(Code) ? dmCompte->tCpte.Lib->AsString() : QString();
}

bool RefuseCompteVerrouille(QWidget* Proprietaire, int Code) {
    if (!w_CpteVerrouille(Code))
        return false;
    MsgErreurFmt(Proprietaire,
                 QStringLiteral("Le compte '%s' a été verrouillé. Les opérations bancaires ne peuvent donc "
                                "pas être saisies et ou rapprochées.\r\nDéverrouillez au préalable le compte "
                                "ou choisissez un autre compte."),
                 {LibCompte(Code)});
    return true;
}

void ChoisitFichierOuvert(QWidget* Parent, QLineEdit* Champ, const QString& Titre, const QString& Filtre,
                          const QString& Dossier) {
    const QString tape = Champ->text().trimmed();
    const QString fichier =
        QFileDialog::getOpenFileName(Parent, Titre, tape.isEmpty() ? Dossier : tape, Filtre);
    // A cancelled chooser gives an empty name, and the field then keeps its text.
    if (!fichier.isEmpty())
        Champ->setText(fichier);
}

// isFile() is false for a folder as well as for a missing path, so both get the second message.
bool VerifieFichierImport(QWidget* Proprietaire, QLineEdit* Champ) {
    const QString nom = Champ->text().trimmed();
    if (nom.isEmpty())
        RefuseChamp(Proprietaire, Champ,
                    QStringLiteral("Le nom du fichier à importer n'est pas indiqué ou est incorrect"));
    else if (!QFileInfo(nom).isFile())
        RefuseChamp(
            Proprietaire, Champ,
            QStringLiteral("Le fichier '%s' n'existe pas. Vérifiez le répertoire et le nom du fichier."),
            {nom});
    else
        return true;
    return false;
}

QString SeparDecimalImport() {
    const TPrefDossierTelematique* p = Prefs();
    // A preference left empty counts as not set, and the system's separator is used.
    return p && !p->SeparDecimal.isEmpty() ? p->SeparDecimal : QString(QLocale::system().decimalPoint());
}

QString SeparMilliersImport() {
    const TPrefDossierTelematique* p = Prefs();
    if (p && !p->SeparMilliers.isEmpty())
        return p->SeparMilliers;
    // A system that writes 1 234 with a no-break space yields an ordinary space here, which is
    // also one of the choices in the QIF dialog's list.
    const QString s = QLocale::system().groupSeparator();
    // A no-break space groups digits as a space does.
    return s == QString(QChar(0xA0)) || s == QString(QChar(0x202F)) ? QStringLiteral(" ") : s;
}

QString FormatDateImport() {
    const TPrefDossierTelematique* p = Prefs();
    // Qt writes a short date format as dd/MM/yyyy; in capitals it becomes DD/MM/YYYY, the notation
    // of FormatsDateImport.
    return p && !p->FormatDate.isEmpty() ? p->FormatDate
                                         : QLocale::system().dateFormat(QLocale::ShortFormat).toUpper();
}

QString RepertoireImport() {
    const TPrefDossierTelematique* p = Prefs();
    // Has no system fallback, unlike the three settings above: without preferences the folder is
    // empty.
    return p ? p->Repertoire : QString();
}

bool CoordonneesCompletesOFX(const ofx::TOFXAccount& Compte) {
    return !Compte.CodeGuichet.isEmpty() && !Compte.NumCompte.isEmpty();
}

QString SourceCompteOFX(const ofx::TOFXAccount& Compte) {
    if (!CoordonneesCompletesOFX(Compte))
        return Compte.CodeBanque;
    return QStringList{Compte.CodeBanque, Compte.CodeGuichet, Compte.NumCompte}.join(QStringLiteral(" - "));
}

QString TexteCompteOFX(const ofx::TOFXAccount& Compte) {
    return QStringLiteral("%1 (%2 opérations)")
        .arg(SourceCompteOFX(Compte))
        .arg(Compte.GetTransactionCount());
}

std::optional<QString> DeviseInconnueOFX(const ofx::TOFXAccount& Compte) {
    // Stops at the first code that fails. A transaction without a code fails too and gives an
    // empty string, so the caller must test whether the optional holds a value, not whether the
    // text is empty.
    for (const ofx::TOFXTransaction& t : Compte.Transactions)
        if (t.Devise.isEmpty() || !w_RechDvseCode(t.Devise))
            return t.Devise;
    return std::nullopt;
}

QComboBox* ComboSaisie(QWidget* Parent, const char* Nom, int LongueurMax) {
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Nom));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo gets a completer by default, which could turn a typed abbreviation into a
    // longer label before it is resolved.
    combo->setCompleter(nullptr);
    // With 0 the line edit keeps its own default limit.
    if (LongueurMax > 0)
        combo->lineEdit()->setMaxLength(LongueurMax);
    return combo;
}

QComboBox* ComboListe(QWidget* Parent, const char* Nom, const QStringList& Elements, bool Editable) {
    QComboBox* combo = Editable ? ComboSaisie(Parent, Nom) : new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Nom));
    combo->addItems(Elements);
    return combo;
}

QGridLayout* GrilleChamps(QWidget* Parent, QBoxLayout* Colonne) {
    // The panel owns the grid, and AjouteChamp and ChampFichier find it again through
    // parentWidget() as the parent of what they create.
    auto* panneau = new QWidget(Parent);
    auto* grille = new QGridLayout(panneau);
    grille->setContentsMargins(0, 0, 0, 0);
    Colonne->addWidget(panneau);
    return grille;
}

void AjouteChamp(QGridLayout* Grille, int Ligne, const QString& Libelle, QWidget* Champ) {
    // The grid must already be installed on a widget, which becomes the label's parent.
    auto* etiquette = new QLabel(Libelle, Grille->parentWidget());
    etiquette->setBuddy(Champ);
    // Removes the shortcut mark, which is not meant to be read out: "&Compte:" becomes "Compte:".
    Champ->setAccessibleName(QString(Libelle).remove(QLatin1Char('&')));
    Grille->addWidget(etiquette, Ligne, 0);
    Grille->addWidget(Champ, Ligne, 1);
}

QLineEdit* ChampFichier(QGridLayout* Grille, int Ligne, const QString& Libelle, QPushButton*& Parcourir) {
    QWidget* parent = Grille->parentWidget();
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QStringLiteral("eNomfic"));
    AjouteChamp(Grille, Ligne, Libelle, champ);
    // The button is handed back through the reference for the caller to connect; nothing is
    // connected here. It takes column 2, beside the label and field that AjouteChamp puts in
    // columns 0 and 1.
    Parcourir = new QPushButton(QStringLiteral("&Parcourir..."), parent);
    Parcourir->setObjectName(QStringLiteral("bParcourir"));
    Parcourir->setAccessibleName(QStringLiteral("Parcourir"));
    Grille->addWidget(Parcourir, Ligne, 2);
    return champ;
}
