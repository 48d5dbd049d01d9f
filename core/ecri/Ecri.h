#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The unit of work of a save or a delete of transaction objects: a transaction of its own (a
// savepoint inside a caller's), unless a UniteEnglobante lives: the caller's unit then holds the
// work.
class UniteEcri {
public:
    explicit UniteEcri(db::Database& base);
    void Commit();

private:
    std::optional<db::Transaction> transaction_;
};

// While one lives, UniteEcri opens no transaction: for a caller whose own unit of work is undone
// whole when any step inside it fails.
class UniteEnglobante {
public:
    UniteEnglobante();
    ~UniteEnglobante();
    UniteEnglobante(const UniteEnglobante&) = delete;
    UniteEnglobante& operator=(const UniteEnglobante&) = delete;
};

// A transaction object: one operation of the dossier in memory (one Ecri row, two for a transfer),
// with its split lines, its foreign-currency amount and the pairing of a transfer's two rows. The
// tables change only through Enregistre and Supprime, each one transaction on the dossier database
// (a savepoint inside a caller's transaction).
//
// Codes of an Ecri row (named in data/Codes.h): Genre "O" register operation, "P" planned-operation
// template, "M" model template; Type "N" normal, "V" one row of a transfer; Etat "E" effective, "D"
// deferred (debited at Dtdeb), "A" cancelled; Sens "D" debit, "C" credit. An operation is
// reconciled when its Etat is "E" and its Dtpoint is set.
//
// The split lines being edited live in Ventiltmp as the rows whose Code is VentilTmp.
//
// A subclass overrides the hooks it needs. Its constructor must call Demarre(code) itself (a virtual
// call from the base constructor would not reach it), and a subclass with fields of its own overrides
// Memento with `return Memorise(*this);` so that a failed save also puts those fields back.
class TEcri {
public:
    // code < 1: a new operation (Initialise); otherwise the operation of that code is loaded.
    explicit TEcri(int code = 0);
    virtual ~TEcri();
    TEcri(const TEcri&) = default;
    TEcri& operator=(const TEcri&) = default;

    // Ecri row (0: not saved); a loaded transfer: its debit row; a saved transfer: its credit row.
    qint32 Code = 0;
    qint32 CodeDemande = 0; // the code Charge was asked to load
    qint32 Cpte = 0;
    qint32 Nr = 0; // entry number within the account
    QDate Dt;
    QString Genre;
    QString Type;
    QString Etat;
    QString Devise; // currency the amount was entered in
    QString Sens;
    double Mt = 0;       // in the account's currency, positive
    double MtDevise = 0; // as entered, in Devise, positive
    double Cours = 1.0;  // from Devise to the account's currency
    qint32 Nrventil = 0; // saved split lines
    qint32 Ventil = 0;   // saved split set (0: none)
    QString Paimnt;
    QString Tiers;
    QString Nature;
    std::optional<QDate> Dtpoint;
    std::optional<QDate> Dtdeb;
    qint32 VentilTmp = 0; // temporary split set (0: none)

    // Transfer: the debit row and the credit row.
    qint32 CodeD = 0;
    qint32 CodeC = 0;
    qint32 CpteD = 0;
    qint32 CpteC = 0;
    qint32 NrD = 0;
    qint32 NrC = 0;
    double MtD = 0;
    double MtC = 0;
    double CoursD = 0;
    double CoursC = 0;
    std::optional<QDate> DtpointD;
    std::optional<QDate> DtpointC;

    // Clears the operation fields; VentilTmp and the transfer's accounts, amounts and rates stay.
    virtual void Initialise();
    // Loads the operation of that code; a transfer always comes with its debit row in the main fields.
    virtual void Charge(int code);
    // Saves the object. On failure the tables and the object are left as they were before the call.
    virtual void Enregistre();
    // Deletes the operation the object was loaded from, with its splits and transfer pair.
    virtual void Supprime();
    // Makes this object a copy of Source for a new operation (its saved splits as a new temporary set).
    virtual void CopieEcri(const TEcri& Source);

    // Sets Code; 0 also clears Ventil.
    void SetCode(int code);

    // The temporary split set.
    void SupprimeVentilationTmp(); // VentilTmp keeps its value
    double TotalVentilationTmp();  // net amount in the operation's direction
    int NbLignesVentilationTmp();
    // The category of the only line when it carries the whole amount in the operation's direction, else 0.
    int RubUniqueVentilationTmp();
    // Makes the set one line on that category for the whole amount.
    void EnregVentilationTmp1Rub(int Rubrique);

protected:
    struct SansChargement {};
    // For subclasses, whose constructor then calls Demarre.
    explicit TEcri(SansChargement);
    void Demarre(int code);

    // Hooks run by the save and the delete, inside their transaction. The stored row is the current
    // row of dmEcri->tEcri in AvantModifEcri and AvantDeleteEcri.
    virtual void EnregistreEcriture(); // writes the row described by the main fields
    virtual void SupprimeEcriture();   // deletes the row Code
    virtual void AvantModifEcri() {}
    virtual void ApresPostEcri() {}
    virtual void AvantDeleteEcri() {}
    virtual void ApresDeleteEcri() {}
    virtual void AvantSupprime() {}
    virtual void AvantSupprEcri() {}
    // After the commit of a save or a delete.
    virtual void ApresEnregistre() {}

    // Copies the saved split set Ventil into a new temporary set.
    void ChargeVentilation();
    // Deletes the saved split set Ventil with its currency rows.
    void SupprimeVentilation();

    // A copy of the object's fields, and the call that puts it back.
    virtual std::function<void()> Memento();
    template <class T> static std::function<void()> Memorise(T& objet) {
        return [&objet, copie = objet]() { objet = copie; };
    }

private:
    void RecupInfosDevise();
    // Turns the temporary set into the saved split set of the row being written, with the rate of
    // its currency to the dossier's.
    void EnregVentilation(bool etrangere, double tauxDossier);
    void VerifieType();
    [[noreturn]] void RefuseChangementType() const;
    void EnregistreTransaction();
    // Puts the fields of one side of a transfer ("D" or "C") into the main fields.
    void PrendCote(const QString& SensCote);
    // Writes that side's row and takes back its code, number, rate and amount.
    void EnregistreCote(const QString& SensCote);
};
