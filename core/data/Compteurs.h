#pragma once

#include "data/MemoLot.h"

#include <QString>

#include <map>
#include <optional>

// The code counters: each holds in the parameter store (key DER_CODE_<ENTITY>, value Vn1) the last
// code handed out for its entity.
enum class Compteur {
    Cpte,
    Rub,
    Tiers,
    Bqe,
    Paiement,
    Classe,
    Classeur,
    AideMemoire,
    Echeanc,
    Modele,
    Ecri,
    Ventil,
    VentilTmp,
    Budget,
    Impoper,
};

// Which values a counter accepts as forced.
enum class Forcage {
    Aucun,       // none: the next code always follows the last
    Positif,     // 0 or more; a negative value asks for the next code
    SaufMoinsUn, // any value but -1, which asks for the next code
};

struct DefCompteur {
    Compteur compteur;
    QString cle; // the key of its row
    QString lib; // the description written with the row
    Forcage forcage;
};

const DefCompteur& DefinitionCompteur(Compteur compteur);

// The next code of a counter, written back at once (inside the caller's transaction when one is
// open): the forced value when the counter accepts it, else the last code plus one (1 for a counter
// without a row). A code once handed out is never handed out again unless a later call forces it.
// Forcing a counter that accepts no forced value is a programming error (std::invalid_argument); a
// code outside the 32-bit range is refused (EDBEngineError InvalidValue).
int NouvCode(Compteur compteur, int force = -1);

// While one lives, NouvCode hands codes out from memory, reading each counter once, and Ecrit
// writes the counters that moved: for a run of saves in which nothing else reads or writes the
// counters. Etat and Reprend put the counters back as they were at a point of the run, when the
// work done since is undone. The memo must be written before the run's commit; one left unwritten
// writes nothing.
class MemoCompteurs : public MemoLot<MemoCompteurs> {
public:
    // The last code of each counter read so far (std::nullopt: the counter has no row).
    using Valeurs = std::map<Compteur, std::optional<double>>;

    const Valeurs& Etat() const { return derniers_; }
    void Reprend(const Valeurs& etat) { derniers_ = etat; }
    void Ecrit();

private:
    friend int NouvCode(Compteur compteur, int force);
    Valeurs derniers_;
    Valeurs lus_; // as stored when first read
};

// The staging split sets: the opening of a dossier forces the counter to 0.
int w_NouvCodeVentilTmp(int Force);
