/*
 * Keeps the calculator's state between key presses: the entry as text, the pending operation, its
 * operand, the running result and the memory. Digits only edit the entry; an operator or "=" turns
 * it into the operand and applies the pending operation to the running result.
 */
#include "Calculatrice.h"

#include "base/Decimal.h"

using base::decimal::kDecimalSeparator;

bool TCalculatrice::SaisitChiffre(QChar c) {
    // The old result needs no reset: with no operation pending, the next operator or "="
    // overwrites it with the entry.
    if (ResultatAffiche_) {
        ResultatAffiche_ = false;
        Operateur_ = Aucune;
    }
    if (c == u'.' || c == u',')
        c = kDecimalSeparator;
    const bool separateur = c == kDecimalSeparator;
    if (!separateur && (c < u'0' || c > u'9'))
        return true;
    if (separateur && Saisie_.contains(kDecimalSeparator))
        return false;
    // A lone zero gives way to a digit, so 0 then 5 reads "5", but it stays before a separator:
    // "0,".
    if (!separateur && Saisie_ == QLatin1String("0"))
        Saisie_.clear();
    Saisie_ += c;
    return true;
}

// The operation applied is the previous one. For 2 + 3 x 4 = the running result goes 2, 5, 20.
TCalculatrice::Issue TCalculatrice::Operateur(Operation operation) {
    ResultatAffiche_ = false;
    Issue issue = Issue::Faite;
    if (!Saisie_.isEmpty()) {
        Operande_ = ValeurSaisie();
        issue = AppliqueOperateur();
        Saisie_.clear();
    }
    Operateur_ = operation;
    return issue;
}

TCalculatrice::Issue TCalculatrice::Resultat() {
    // After "=" the entry is empty and the operand is kept, so 2 + 3 = = = gives 5, 8, 11.
    if (!Saisie_.isEmpty())
        Operande_ = ValeurSaisie();
    const Issue issue = AppliqueOperateur();
    Saisie_.clear();
    ResultatAffiche_ = true;
    return issue;
}

bool TCalculatrice::Retour() {
    if (ResultatAffiche_)
        return false;
    Saisie_.chop(1);
    if (Saisie_.isEmpty())
        Saisie_ = QStringLiteral("0");
    // From "3,5" one press leaves "3,", which is cut to "3".
    if (Saisie_.endsWith(kDecimalSeparator))
        Saisie_.chop(1);
    return true;
}

void TCalculatrice::Efface() {
    Saisie_ = QStringLiteral("0");
    Operateur_ = Aucune;
    ResultatAffiche_ = false;
    Operande_ = 0;
    Accu_ = 0;
}

void TCalculatrice::MemoirePlus() {
    Memoire_ += ValeurCourante();
}

void TCalculatrice::MemoireMoins() {
    Memoire_ -= ValeurCourante();
}

void TCalculatrice::MemoireRappel() {
    Saisie_ = base::decimal::GeneralFormat(Memoire_);
}

void TCalculatrice::MemoireEfface() {
    Memoire_ = 0;
}

double TCalculatrice::ValeurSaisie() const {
    QString texte = Saisie_;
    texte.replace(kDecimalSeparator, u'.');
    bool ok = false;
    const double valeur = texte.toDouble(&ok);
    return ok ? valeur : 0;
}

TCalculatrice::Issue TCalculatrice::AppliqueOperateur() {
    switch (Operateur_) {
    case Aucune:
        Accu_ = Operande_;
        break;
    case Addition:
        Accu_ += Operande_;
        break;
    case Soustraction:
        Accu_ -= Operande_;
        break;
    case Multiplication:
        Accu_ *= Operande_;
        break;
    case Division:
        // The running result keeps its value when the division is refused.
        if (Operande_ == 0)
            return Issue::DivisionParZero;
        Accu_ /= Operande_;
        break;
    }
    return Issue::Faite;
}

double TCalculatrice::ValeurCourante() const {
    return Saisie_.isEmpty() ? Accu_ : ValeurSaisie();
}
