#pragma once

#include <QChar>
#include <QString>

// The pocket calculator behind the two displays: left-to-right arithmetic without precedence, a
// repeated "=" that applies the last operation again, and a memory. The entry uses "," as decimal
// separator. The routines that the user can press in vain return false (the window then beeps).
class TCalculatrice {
public:
    enum Operation { Aucune = 0, Addition = 1, Soustraction = 2, Multiplication = 3, Division = 4 };

    // What an operation did.
    enum class Issue { Faite, DivisionParZero };

    // A digit, or "," / "." for the decimal separator; other characters are ignored. After "=" a
    // digit starts a new calculation. False for a second decimal separator.
    bool SaisitChiffre(QChar c);
    // "+", "-", "x", "/": applies the pending operation to the entry, then this one is pending.
    // Without an entry it only replaces the pending operation.
    Issue Operateur(Operation operation);
    // "=": applies the pending operation; repeated, it applies it again with the same operand.
    Issue Resultat();
    // "<-": removes the entry's last character (and a decimal separator left at its end); false
    // when a result is shown.
    bool Retour();
    // "AC": clears everything but the memory.
    void Efface();

    void MemoirePlus();
    void MemoireMoins();
    void MemoireRappel();
    void MemoireEfface();

    // The entry as typed; "0" after clearing; empty right after an operator or "=".
    const QString& Saisie() const { return Saisie_; }
    // The entry's value (0 when it is empty or not a number).
    double ValeurSaisie() const;
    double Accu() const { return Accu_; }
    double Memoire() const { return Memoire_; }
    bool ResultatAffiche() const { return ResultatAffiche_; }
    Operation OperateurEnCours() const { return Operateur_; }

private:
    Issue AppliqueOperateur();
    // The entry when there is one, else the running result (what M+ and M- take).
    double ValeurCourante() const;

    QString Saisie_ = QStringLiteral("0");
    Operation Operateur_ = Aucune;
    double Operande_ = 0;
    double Accu_ = 0;
    double Memoire_ = 0;
    bool ResultatAffiche_ = false;
};
