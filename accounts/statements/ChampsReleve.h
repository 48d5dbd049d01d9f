#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// The fields that the statement import and account export dialogs share.

// The date formats offered for reading and writing statement files.
QStringList FormatsDateImport();

// Fills the combo with the labels of the bank accounts (all, or the unlocked ones only), sorted.
void RemplitComboComptes(QComboBox* Combo, bool DeverrouillesSeuls);
// Fills the combo with the labels of the dossier's currencies.
void RemplitComboDevises(QComboBox* Combo);

// The exit of an account combo: the trimmed text found as the label, else the abbreviation, of an
// account of the mode (0 every account, 1 bank accounts) shows that label and gives its code; any
// other text empties the combo and gives 0.
int ResoutComboCompte(QComboBox* Combo, int Mode);
// The exit of a currency combo: the abbreviation or label of a currency shows its label; any other
// text empties the combo. Gives the currency code, empty when none.
QString ResoutComboDevise(QComboBox* Combo);

// The refusal of a field at OK: the error box (Message formatted with Args), then the focus on it.
void RefuseChamp(QWidget* Proprietaire, QWidget* Champ, const QString& Message,
                 const QVariantList& Args = {});

// The label of the account, empty when it does not exist.
QString LibCompte(int Code);
// The refusal of a locked account: true (after the error box) when the account is locked.
bool RefuseCompteVerrouille(QWidget* Proprietaire, int Code);

// The file chooser of a "Parcourir..." button: starts from the typed name (else the folder), puts
// the chosen file into the field.
void ChoisitFichierOuvert(QWidget* Parent, QLineEdit* Champ, const QString& Titre, const QString& Filtre,
                          const QString& Dossier);
// The checks of an input file name: empty, then missing; false after the error box (focus on the field).
bool VerifieFichierImport(QWidget* Proprietaire, QLineEdit* Champ);

// The import preferences of the dossier, else the system's: decimal separator, thousands separator and
// date format.
QString SeparDecimalImport();
QString SeparMilliersImport();
QString FormatDateImport();
QString RepertoireImport();

namespace ofx {
class TOFXAccount;
}

// How an account of an OFX file is listed: "bank (n opérations)" when its branch code or number is
// missing, else "bank - branch - number (n opérations)".
QString TexteCompteOFX(const ofx::TOFXAccount& Compte);
// The account named in questions: its bank code, or bank, branch and number joined by " - ".
QString SourceCompteOFX(const ofx::TOFXAccount& Compte);
// Whether the account has a branch code and a number.
bool CoordonneesCompletesOFX(const ofx::TOFXAccount& Compte);
// The first currency of the account's transactions that the dossier does not have, none when all are.
std::optional<QString> DeviseInconnueOFX(const ofx::TOFXAccount& Compte);

class QGridLayout;
class QPushButton;

// An editable combo (no completer, nothing inserted), with at most LongueurMax characters typed.
QComboBox* ComboSaisie(QWidget* Parent, const char* Nom, int LongueurMax = 0);
// A drop-down list of these items.
QComboBox* ComboListe(QWidget* Parent, const char* Nom, const QStringList& Elements, bool Editable);
// A grid of fields on a panel of its own, without margins, added to the column.
QGridLayout* GrilleChamps(QWidget* Parent, class QBoxLayout* Colonne);
// Adds the row "label field" to the grid; the label is the field's buddy and names it.
void AjouteChamp(QGridLayout* Grille, int Ligne, const QString& Libelle, QWidget* Champ);
// The file name field with its "Parcourir..." button on the row of the grid.
QLineEdit* ChampFichier(QGridLayout* Grille, int Ligne, const QString& Libelle, QPushButton*& Parcourir);
