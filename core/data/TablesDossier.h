/*
 * Declares the layout of each dossier table as a class whose members are its columns. The
 * constructor passes the table name to TableChamps, then each Champ member registers itself with
 * its table; opening the table binds the members by column name. A misspelt column therefore
 * compiles and opens, and fails only when used, though ChampsAbsents lists it. As a Champ cannot
 * be copied, neither can these classes: pass them by reference.
 */
#pragma once

#include "data/TableChamps.h"

// The table components of the dossier tables, one class per layout, each field a persistent field
// named as its column.

// Param: the parameter store: preferences, settings and code counters.
class TableParam : public TableChamps {
public:
    // The base class is constructed before the members, so its list of fields exists when each
    // Champ below adds itself to it.
    TableParam() : TableChamps(QStringLiteral("Param")) {}

    // Holds the upper-cased key that the LibParam routines search for; a key longer than this
    // column is refused.
    Champ Code{*this, "Code"};
    // Stored in upper case; w_AvanceParam writes it empty.
    Champ Type{*this, "Type"};
    // Set when LibParam appends the row; its later writes leave it as it is.
    Champ Lib{*this, "Lib"};
    // The number that w_AvanceParam advances, which makes a row usable as a counter.
    Champ Vn1{*this, "Vn1"};
    Champ Vn2{*this, "Vn2"};
    // Like Alpha2, refused by w_EcritParam when longer than the column, never cut.
    Champ Alpha1{*this, "Alpha1"};
    Champ Alpha2{*this, "Alpha2"};
};

// Ecri: operations, and the templates of planned operations and models.
class TableEcri : public TableChamps {
public:
    // Operations and templates share this table, so a query meant for operations has to filter on
    // Genre.
    TableEcri() : TableChamps(QStringLiteral("Ecri")) {}

    // The value that Impoper.Ecri holds for a matched operation; qRappr compares the two.
    Champ Code{*this, "Code"};
    Champ Cpte{*this, "Cpte"};
    Champ Nr{*this, "Nr"};
    Champ Dt{*this, "Dt"};
    // Separates ordinary operations from the other rows; most queries of TdmEcri and qRappr depend
    // on it.
    Champ Genre{*this, "Genre"};
    // For a transfer, Type alone matches both operations of the pair; Sens is needed to keep one
    // of them.
    Champ Type{*this, "Type"};
    // Separates effective from deferred operations: cumulreel counts only the former, cumuldiff
    // both.
    Champ Etat{*this, "Etat"};
    Champ Devise{*this, "Devise"};
    Champ Sens{*this, "Sens"};
    // qRappr compares this amount with its bounds and tests Sens separately; the cumulative sums
    // read Mtdvd instead.
    Champ Mt{*this, "Mt"};
    Champ Nrventil{*this, "Nrventil"};
    Champ Ventil{*this, "Ventil"};
    Champ Paimnt{*this, "Paimnt"};
    Champ Tiers{*this, "Tiers"};
    Champ Nature{*this, "Nature"};
    // Null until the operation is pointed: qEcriRapprAuto looks for the Null, qCumBqeCpteAvtDt for
    // a value.
    Champ Dtpoint{*this, "Dtpoint"};
    // A deferred operation is picked up by qEcriDiffEch from this day on, the day itself included.
    Champ Dtdeb{*this, "Dtdeb"};
    // The cumulative queries add this column without reading Sens, so its sign alone decides
    // whether an amount raises or lowers the total.
    Champ Mtdvd{*this, "Mtdvd"};
};

// Ecridv: the foreign-currency side of an operation.
class TableEcridv : public TableChamps {
public:
    TableEcridv() : TableChamps(QStringLiteral("Ecridv")) {}

    // Ties the row to its operation; the table has no Code of its own.
    Champ Ecri{*this, "Ecri"};
    Champ Devise{*this, "Devise"};
    Champ Cours{*this, "Cours"};
    Champ Mtdv{*this, "Mtdv"};
};

// Ventil: split lines.
class TableVentil : public TableChamps {
public:
    TableVentil() : TableChamps(QStringLiteral("Ventil")) {}

    // Not enough to name one line of a split: Nr tells the lines apart.
    Champ Code{*this, "Code"};
    Champ Nr{*this, "Nr"};
    Champ Rubrique{*this, "Rubrique"};
    Champ Classe{*this, "Classe"};
    Champ Sens{*this, "Sens"};
    Champ Mt{*this, "Mt"};
    Champ Nature{*this, "Nature"};
    Champ Mtdvd{*this, "Mtdvd"};
};

// Ventildv: the foreign-currency side of a split line.
class TableVentildv : public TableChamps {
public:
    TableVentildv() : TableChamps(QStringLiteral("Ventildv")) {}

    // Together with Nr, ties the row to its split line.
    Champ Ventil{*this, "Ventil"};
    Champ Nr{*this, "Nr"};
    Champ Devise{*this, "Devise"};
    Champ Cours{*this, "Cours"};
    Champ Mtdv{*this, "Mtdv"};
};

// Ventiltmp: staging split lines of the split editor.
class TableVentiltmp : public TableChamps {
public:
    // Not a copy of the Ventil layout: Librub, Libclasse, Mtdeb and Mtcred exist only here and
    // Mtdvd only there, so rows cannot be moved between the two field for field.
    TableVentiltmp() : TableChamps(QStringLiteral("Ventiltmp")) {}

    Champ Code{*this, "Code"};
    Champ Nr{*this, "Nr"};
    Champ Rubrique{*this, "Rubrique"};
    Champ Librub{*this, "Librub"};
    Champ Classe{*this, "Classe"};
    Champ Libclasse{*this, "Libclasse"};
    Champ Sens{*this, "Sens"};
    Champ Mt{*this, "Mt"};
    Champ Mtdeb{*this, "Mtdeb"};
    Champ Mtcred{*this, "Mtcred"};
    Champ Nature{*this, "Nature"};
};

// Viremnt: transfer pairs.
class TableViremnt : public TableChamps {
public:
    TableViremnt() : TableChamps(QStringLiteral("Viremnt")) {}

    // EcriD and EcriC name the two operations of one transfer, so a transfer takes one row here
    // and two in Ecri.
    Champ EcriD{*this, "EcriD"};
    Champ EcriC{*this, "EcriC"};
};

// Compte: accounts.
class TableCompte : public TableChamps {
public:
    // Several cursors use this layout at once, two in TdmCompte and one in TdmEcri. Each instance
    // has its own Champ bindings and its own current record.
    TableCompte() : TableChamps(QStringLiteral("Compte")) {}

    // The scroll handler of TdmCompte locates tCpte by this value, so both cursors end on the same
    // account.
    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Intitule{*this, "Intitule"};
    Champ Adr1{*this, "Adr1"};
    Champ Adr2{*this, "Adr2"};
    Champ Adr3{*this, "Adr3"};
    Champ Cp{*this, "Cp"};
    Champ Ville{*this, "Ville"};
    Champ Codebqe{*this, "Codebqe"};
    Champ Nombqe{*this, "Nombqe"};
    Champ Guichetbqe{*this, "Guichetbqe"};
    Champ Num{*this, "Num"};
    Champ Clerib{*this, "Clerib"};
    Champ IBAN{*this, "IBAN"};
    Champ SWIFT{*this, "SWIFT"};
    Champ Numchq1{*this, "Numchq1"};
    Champ Numchq2{*this, "Numchq2"};
    Champ Dtcreat{*this, "Dtcreat"};
    Champ Dtmodif{*this, "Dtmodif"};
    Champ Dtpoint{*this, "Dtpoint"};
    Champ Nboper{*this, "Nboper"};
    Champ Nboperarch{*this, "Nboperarch"};
    Champ Dernecr{*this, "Dernecr"};
    Champ Verrouille{*this, "Verrouille"};
    Champ Clos{*this, "Clos"};
    Champ Devise{*this, "Devise"};
    Champ Paimnt{*this, "Paimnt"};
    Champ Aff{*this, "Aff"};
    // TdmCompte sets the display format of this and the next four columns on its tCpte only; other
    // cursors on the table do not receive it.
    Champ Soldeinit{*this, "Soldeinit"};
    Champ Soldemin{*this, "Soldemin"};
    Champ Soldemax{*this, "Soldemax"};
    Champ Soldereel{*this, "Soldereel"};
    Champ Soldebqe{*this, "Soldebqe"};
    Champ Soldediff{*this, "Soldediff"};
    Champ Debitdiff{*this, "Debitdiff"};
    Champ Jourdebit{*this, "Jourdebit"};
    Champ Rmq{*this, "Rmq"};
    // The filter of tCpteBanque tests this column, so changing it can move an account in or out of
    // that view.
    Champ Type{*this, "Type"};
    Champ Classeur{*this, "Classeur"};
    Champ Cours{*this, "Cours"};
    Champ Typeplac{*this, "Typeplac"};
    Champ Codebourse{*this, "Codebourse"};
    Champ Mthaut{*this, "Mthaut"};
    Champ Mtbas{*this, "Mtbas"};
    Champ Mtdernier{*this, "Mtdernier"};
    Champ Qtetot{*this, "Qtetot"};
    Champ Mtactuel{*this, "Mtactuel"};
    Champ Varvaldern{*this, "Varvaldern"};
    Champ Varpourcdern{*this, "Varpourcdern"};
    Champ Varvalglob{*this, "Varvalglob"};
    Champ Varpourcglob{*this, "Varpourcglob"};
};

// Echeanc: planned operations.
class TableEcheanc : public TableChamps {
public:
    // The amount and payee of a planned operation have no column here: its template is a row of
    // Ecri.
    TableEcheanc() : TableChamps(QStringLiteral("Echeanc")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Ecri{*this, "Ecri"};
    // qEchSaiAuto returns a row only when this is kEchDue and AutoSai is 'O'.
    Champ Etat{*this, "Etat"};
    Champ Period{*this, "Period"};
    Champ Dtfin{*this, "Dtfin"};
    Champ Nbech{*this, "Nbech"};
    // Sorts the rows of qEchSaiAuto, earliest first.
    Champ Dtech{*this, "Dtech"};
    Champ Rmq{*this, "Rmq"};
    Champ EcriSai{*this, "EcriSai"};
    Champ AutoSai{*this, "AutoSai"};
};

// Modele: operation models.
class TableModele : public TableChamps {
public:
    // As for planned operations, the template of a model is a row of Ecri, which is why no amount
    // appears here.
    TableModele() : TableChamps(QStringLiteral("Modele")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Ecri{*this, "Ecri"};
    Champ Rmq{*this, "Rmq"};
};

// Impoper: staging lines of imported bank statements.
class TableImpoper : public TableChamps {
public:
    // A dossier may lack this table, so TdmCompte tests Exists() before opening it.
    TableImpoper() : TableChamps(QStringLiteral("Impoper")) {}

    Champ Code{*this, "Code"};
    // With Cpte, delimits the lines that qInitRappr resets and those that qRappr takes into
    // account as already matched.
    Champ Typimport{*this, "Typimport"};
    Champ Libcpte{*this, "Libcpte"};
    Champ Cpte{*this, "Cpte"};
    Champ Dt{*this, "Dt"};
    Champ Type{*this, "Type"};
    Champ Etat{*this, "Etat"};
    Champ Devise{*this, "Devise"};
    Champ Sens{*this, "Sens"};
    Champ Mt{*this, "Mt"};
    Champ Nrventil{*this, "Nrventil"};
    Champ Ventil{*this, "Ventil"};
    Champ Paimnt{*this, "Paimnt"};
    Champ Tiers{*this, "Tiers"};
    Champ Nature{*this, "Nature"};
    Champ Dtpoint{*this, "Dtpoint"};
    Champ Dtdeb{*this, "Dtdeb"};
    Champ Filler1{*this, "Filler1"};
    Champ Filler2{*this, "Filler2"};
    Champ Filler3{*this, "Filler3"};
    // Marks a group of lines: qBasculeFlag moves every line from one flag value to another, and
    // qImpoperPurge deletes all lines with a given value.
    Champ Flag{*this, "Flag"};
    // The matched operation, or 0 after qInitRappr. An operation named here is no longer proposed
    // by qRappr for the same import type and account.
    Champ Ecri{*this, "Ecri"};
    Champ Genre{*this, "Genre"};
};

// Rubrique: categories.
class TableRubrique : public TableChamps {
public:
    // TdmBudget reads this table through a plain db::Table instead, so its code has no Champ
    // members to use there.
    TableRubrique() : TableChamps(QStringLiteral("Rubrique")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Categ{*this, "Categ"};
    Champ Affect{*this, "Affect"};
    Champ Nature{*this, "Nature"};
    // The parent category. TdmRubrique reads the table in this order through its second cursor, on
    // the index I_RubParent.
    Champ RubParent{*this, "RubParent"};
    Champ Rmq{*this, "Rmq"};
};

// Tiers: payees.
class TableTiers : public TableChamps {
public:
    // The bank columns below belong to the payee's own row and use the names found in Compte,
    // except Numcpte, which is Num there.
    TableTiers() : TableChamps(QStringLiteral("Tiers")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Adr1{*this, "Adr1"};
    Champ Adr2{*this, "Adr2"};
    Champ Adr3{*this, "Adr3"};
    Champ Cp{*this, "Cp"};
    Champ Ville{*this, "Ville"};
    Champ Region{*this, "Region"};
    Champ Pays{*this, "Pays"};
    Champ Tel{*this, "Tel"};
    Champ Tel2{*this, "Tel2"};
    Champ Mobile{*this, "Mobile"};
    Champ Fax{*this, "Fax"};
    Champ Fax2{*this, "Fax2"};
    Champ Email{*this, "Email"};
    Champ URL{*this, "URL"};
    Champ Rmq{*this, "Rmq"};
    Champ Rub{*this, "Rub"};
    Champ Nombqe{*this, "Nombqe"};
    Champ Codebqe{*this, "Codebqe"};
    Champ Guichetbqe{*this, "Guichetbqe"};
    Champ Numcpte{*this, "Numcpte"};
    Champ Clerib{*this, "Clerib"};
    Champ IBAN{*this, "IBAN"};
    Champ SWIFT{*this, "SWIFT"};
    Champ Libre1{*this, "Libre1"};
    Champ Libre2{*this, "Libre2"};
    Champ Libre3{*this, "Libre3"};
};

// Banque: banks.
class TableBanque : public TableChamps {
public:
    // Bank details also exist in Compte and Tiers under other names: Nom and Guichet here, Nombqe
    // and Guichetbqe there.
    TableBanque() : TableChamps(QStringLiteral("Banque")) {}

    Champ Code{*this, "Code"};
    Champ Num{*this, "Num"};
    Champ Nom{*this, "Nom"};
    Champ Guichet{*this, "Guichet"};
    Champ Abrev{*this, "Abrev"};
    Champ Adr1{*this, "Adr1"};
    Champ Adr2{*this, "Adr2"};
    Champ Adr3{*this, "Adr3"};
    Champ Cp{*this, "Cp"};
    Champ Ville{*this, "Ville"};
    Champ Tel{*this, "Tel"};
    Champ Rmq{*this, "Rmq"};
    Champ Email{*this, "Email"};
    Champ URL{*this, "URL"};
    Champ IBAN{*this, "IBAN"};
    Champ SWIFT{*this, "SWIFT"};
};

// Paiemnt: payment methods.
class TablePaiemnt : public TableChamps {
public:
    // The table is spelled Paiemnt, but the column in Ecri, Compte and Impoper is Paimnt. Both are
    // looked up by name, so neither spelling can be changed in the code alone.
    TablePaiemnt() : TableChamps(QStringLiteral("Paiemnt")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Rmq{*this, "Rmq"};
    Champ Chqauto{*this, "Chqauto"};
};

// Classe: classes.
class TableClasse : public TableChamps {
public:
    TableClasse() : TableChamps(QStringLiteral("Classe")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Rmq{*this, "Rmq"};
};

// Classeur: binders of accounts.
class TableClasseur : public TableChamps {
public:
    // Accounts refer to binders through a Classeur column of their own in Compte.
    TableClasseur() : TableChamps(QStringLiteral("Classeur")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Nr{*this, "Nr"};
    Champ Rmq{*this, "Rmq"};
};

// Aidemem: reminder notes.
class TableAidemem : public TableChamps {
public:
    TableAidemem() : TableChamps(QStringLiteral("Aidemem")) {}

    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Rmq{*this, "Rmq"};
    Champ Type{*this, "Type"};
    // 'N' marks a pending note, the only state that qAideMemEch returns.
    Champ Etat{*this, "Etat"};
    // A note without a date is never returned by qAideMemEch, however long it has been pending.
    Champ Dtech{*this, "Dtech"};
    Champ Nbjours{*this, "Nbjours"};
};

// Budget: budgets.
class TableBudget : public TableChamps {
public:
    TableBudget() : TableChamps(QStringLiteral("Budget")) {}

    // The lines and rates of a budget carry this code in their Budget column, which the two delete
    // queries of TdmBudget use.
    Champ Code{*this, "Code"};
    Champ Lib{*this, "Lib"};
    Champ Abrev{*this, "Abrev"};
    Champ Devise{*this, "Devise"};
    Champ AnneeRef{*this, "AnneeRef"};
    Champ DtDeb{*this, "DtDeb"};
    Champ DtFin{*this, "DtFin"};
    Champ Nbmois{*this, "Nbmois"};
    Champ Arrondi{*this, "Arrondi"};
    Champ Auto{*this, "Auto"};
    Champ Rmq{*this, "Rmq"};
    Champ Derlig{*this, "Derlig"};
};

// Budetail: budget lines.
class TableBudetail : public TableChamps {
public:
    TableBudetail() : TableChamps(QStringLiteral("Budetail")) {}

    Champ Budget{*this, "Budget"};
    Champ Nrlig{*this, "Nrlig"};
    Champ Lib{*this, "Lib"};
    Champ Type{*this, "Type"};
    Champ Etat{*this, "Etat"};
    Champ Niv{*this, "Niv"};
    Champ Rubrique{*this, "Rubrique"};
    Champ Categ{*this, "Categ"};
    // 'S' makes the line a target of qBudetailSuppr; other values keep it.
    Champ Modif{*this, "Modif"};
    Champ Flag{*this, "Flag"};
    Champ ValTot{*this, "ValTot"};
    // The number in the name has two digits, so a column name built in code for the third value
    // must be Val03, not Val3.
    Champ Val01{*this, "Val01"};
    Champ Val02{*this, "Val02"};
    Champ Val03{*this, "Val03"};
    Champ Val04{*this, "Val04"};
    Champ Val05{*this, "Val05"};
    Champ Val06{*this, "Val06"};
    Champ Val07{*this, "Val07"};
    Champ Val08{*this, "Val08"};
    Champ Val09{*this, "Val09"};
    Champ Val10{*this, "Val10"};
    Champ Val11{*this, "Val11"};
    Champ Val12{*this, "Val12"};
};

// Budetdv: budget currency rates.
class TableBudetdv : public TableChamps {
public:
    // qBudetdvSuppr removes every rate of a budget at once, whatever the currency.
    TableBudetdv() : TableChamps(QStringLiteral("Budetdv")) {}

    Champ Budget{*this, "Budget"};
    Champ Devise{*this, "Devise"};
    Champ Cours{*this, "Cours"};
};
