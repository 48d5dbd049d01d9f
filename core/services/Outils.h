#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

// Nested hour-glass cursor: on raises the counter, off lowers it (never below 0); the wait cursor is
// shown while the counter is at least 1.
void Sablier(bool actif);
int CompteurSablier();

// The hour-glass for the lifetime of the object, also when the work throws.
class SablierActif {
public:
    SablierActif() { Sablier(true); }
    ~SablierActif() { Sablier(false); }
    SablierActif(const SablierActif&) = delete;
    SablierActif& operator=(const SablierActif&) = delete;
};

// The text padded on the left with the fill character to the length, or cut to its first characters.
QString CompleteAGauche(const QString& texte, QChar remplissage, int longueur);
// "count" copies of the character; empty for a count of 0 or less.
QString RepeteCar(QChar caractere, int nombre);
// The number of leading characters equal to the character.
int NbCarDebut(const QString& texte, QChar caractere);

// The two-digit key of a French bank account; throws base::EConvertError on a character that is
// neither a digit nor a letter.
QString CleRIB(const QString& banque, const QString& guichet, const QString& compte);

// The path without its final separator ("/", or "\" in names stored by older versions). "/" alone
// stays "/".
QString SansAntislashFinal(const QString& chemin);

// jeton := the text before the first separator, texte := the rest after it; without a separator the
// whole text is the token and the text becomes empty.
void ExtraitJeton(QString& texte, QChar separateur, QString& jeton);

// The text as a number with French rules ("," or "." as decimal separator), or the default when it is
// not one. The process locale plays no part.
double StrEnReel(const QString& texte, double defaut);

// The text with its first character in upper case (ASCII letters only).
QString PremiereMajuscule(const QString& texte);

// The date written as YYYYMMDD; throws base::EConvertError on a non-numeric part or an impossible date.
QDate DateAAAAMMJJ(const QString& texte);

// Empty for a null value, else the date as "dd/MM/yyyy".
QString VarDateEnStr(const QVariant& valeur);

// The total size of the files directly in the folder (sub-folders not entered).
std::int64_t TailleFichiersRep(const QString& dossier);

// Moves a folder tree into the destination (created when missing; files of the same name are
// replaced, others stay), then removes the source. Stops at the first failure and returns false.
// A destination inside the source is refused.
bool DeplaceRepertoire(const QString& source, const QString& destination);

// Deletes a folder tree; false when the folder is missing or something cannot be deleted (what was
// deleted before stays deleted). Symbolic links are removed, never followed.
bool SupprimeRepertoire(const QString& dossier);

// Mode 1: to a whole number; 2: to a multiple of 10; 3: to a multiple of 100; other modes: unchanged.
// Halves go to the even neighbour.
double ArrondiMontant(int mode, double montant);

// The reversible scrambler: each Windows-1252 code of the text XOR the key's code at the same place
// (the key repeated), written as lower-case hexadecimal. An empty key leaves the codes as they are.
QString CodeTexte(const QString& cle, const QString& texte);
// The text back from CodeTexte's form; a pair that is not hexadecimal counts as a blank.
QString DecodeTexte(const QString& cle, const QString& hexa);

// The system's temporary folder, ending with "/".
QString RepTemporaire();

// Deletes the files matched by the mask (folder and wildcard name, matched without regard to case;
// "*.*" matches every name). False when nothing matched or a deletion failed.
bool SupprimeFichiers(const QString& masque);

// The number of days from the first to the last date, both included; never below 0.
int NbJours(const QDate& premier, const QDate& dernier);
