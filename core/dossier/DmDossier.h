#pragma once

#include "data/TableChamps.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Database;
}
class TPrefDossier;
class TVerrouDossier;

// The alias of the program folder's database (the label table Codiv).
inline const QString dbnLedgoraBin = QStringLiteral("Ledgora32Bin");

// The table layout that this version of the program writes and opens.
inline const QString VersionDossierCourante = QStringLiteral("06.02");

// Dossier: the one record of a dossier.
class TableDossier : public TableChamps {
public:
    TableDossier() : TableChamps(QStringLiteral("Dossier")) {}

    Champ Nom{*this, "Nom"};
    Champ Prenom{*this, "Prenom"};
    Champ Lib{*this, "Lib"};
    Champ Adr1{*this, "Adr1"};
    Champ Adr2{*this, "Adr2"};
    Champ Adr3{*this, "Adr3"};
    Champ Cp{*this, "Cp"};
    Champ Ville{*this, "Ville"};
    Champ Tel{*this, "Tel"};
    Champ Rmq{*this, "Rmq"};
    Champ DtCreat{*this, "DtCreat"};
    Champ DtModif{*this, "DtModif"};
    Champ TmpOuv{*this, "TmpOuv"};
    Champ NbOuv{*this, "NbOuv"};
    Champ DtSvg{*this, "DtSvg"};
    Champ NbSvg{*this, "NbSvg"};
    Champ Period{*this, "Period"};
    Champ Devise{*this, "Devise"};
    Champ DtTransiEuro{*this, "DtTransiEuro"};
    Champ DtPassEuro{*this, "DtPassEuro"};
    Champ Comp{*this, "Comp"};
    Champ Util{*this, "Util"};
    Champ Ver{*this, "Ver"};
    Champ Motpasse{*this, "Motpasse"};
    Champ Type{*this, "Type"};
    Champ ID{*this, "ID"};
};

// Devise: currencies.
class TableDevise : public TableChamps {
public:
    TableDevise() : TableChamps(QStringLiteral("Devise")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Symb{*this, "Symb"};
    Champ Pays{*this, "Pays"};
    Champ Zoneuro{*this, "Zoneuro"};
    Champ Nbdec{*this, "Nbdec"};
};

// Changedv: exchange rates, one row per direction and date.
class TableChangedv : public TableChamps {
public:
    TableChangedv() : TableChamps(QStringLiteral("Changedv")) {}

    Champ Devise1{*this, "Devise1"};
    Champ Devise2{*this, "Devise2"};
    Champ Dtmaj{*this, "Dtmaj"};
    Champ Cours{*this, "Cours"};
};

// Codiv: labels of the program folder, keyed by (Cle, Code).
class TableCodiv : public TableChamps {
public:
    TableCodiv() : TableChamps(QStringLiteral("Codiv")) { SetDatabaseName(dbnLedgoraBin); }

    Champ Cle{*this, "Cle"};
    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
};

// The open dossier. While dmDossier is set, tDossier, tDevise, tCodiv and tChangedv are open and
// Prefs exists. The module is made and released by the opening, closing and creation routines only.
class TdmDossier {
public:
    TdmDossier();
    // Releases quietly what is still held (tables closed, nothing written). Closing the dossier
    // properly is Ferme().
    ~TdmDossier();
    TdmDossier(const TdmDossier&) = delete;
    TdmDossier& operator=(const TdmDossier&) = delete;

    // The last steps of closing: closes the currency and label tables, frees every data module,
    // compresses the folder when the preferences ask for it (skipped, with a warning, while another
    // program has the dossier open), records the compressed state in the
    // dossier record, frees the preferences and leaves only the second table password in the
    // session. Throws on failure; the steps after the failing one do not run.
    void Ferme();

    // The dossier database (every dossier table) and the program folder's database, through their
    // aliases.
    db::Database& dbLedgora() const;
    db::Database& dbLedgoraBin() const;

    TableDossier tDossier; // flushed after each post
    TableDevise tDevise;
    TableCodiv tCodiv;
    TableChangedv tChangedv;

    bool Silencieux = false;                // opened quietly: no wait windows, no usage statistics
    QString CheminDossier;                  // the dossier folder, no trailing "/"
    std::unique_ptr<TPrefDossier> Prefs;    // nullptr outside an open dossier
    std::unique_ptr<TVerrouDossier> Verrou; // held shared while the dossier is open
    QString DeviseLocale;
    QString DeviseContrevaleur;
    QString PaiementDefVir;
    QString FormatMontantDossier;
    QString FormatMontantContrevaleur;
    QDateTime HeureOuverture;

private:
    void tDossierAfterPost();
};

// The open dossier's module; nullptr when no dossier is open.
extern TdmDossier* dmDossier;

// The open dossier's module. Without an open dossier, reports the internal error of the module and
// routine named and abandons the caller's operation (base::EAbort).
TdmDossier& DossierOuvert(const QString& Module, const QString& Routine);

// The moment used by the dossier's usage statistics and records; replaceable so that tests fix the
// time (an empty function restores the system clock).
QDateTime MaintenantDossier();
void DefinitHorlogeDossier(std::function<QDateTime()> horloge);

// The dossiers root folder: the setting FolderPath (trimmed) when it exists or can be created, else
// the user's documents folder + "/Ledgora"; the folder taken is written back to FolderPath. A folder
// that cannot be created is an internal error (the caller's operation is abandoned).
QString w_RepDossiers();
void w_EcritRepDossiers(const QString& Rep);
// The folder name (with ".vqw") of the dossier opened at start-up; empty for none.
QString w_DossierDefaut();
void w_EcritDossierDefaut(const QString& Nom);

// The folder name of a dossier whose base name (first name, blank, last name) is given: trimmed,
// every character that could change the path ("/", "\", ":", "*", "?", '"', "<", ">", "|", control
// characters, a leading ".") replaced by "_", then ".vqw"; with a number n > 0, "~n" before ".vqw".
QString w_NomRepDossier(const QString& NomBase, int Numero = 0);

// Clears the list and adds the name of every "*.vqw" folder of Rep, skipping those that hold
// Dossier.dcp unless AvecCompresses; returns how many were added (0 for a missing folder).
int w_ListeDossiers(const QString& Rep, QStringList& Liste, bool AvecCompresses);

// The labels of the Codiv rows of that key, in code order (the combo boxes' filler: ComboCodiv.h).
QStringList w_LibsCodiv(const QString& Cle);
// The label of (Cle, Code); empty when there is no such row.
QString w_LibCodiv(const QString& Cle, const QString& Code);
