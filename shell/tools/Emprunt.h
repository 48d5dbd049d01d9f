#pragma once

#include <QString>

#include <stdexcept>

// A constant-instalment loan: the capital, the annual nominal rate in percent, the number of
// instalments, the months per period (1, 3, 6 or 12) and the instalment. A value of 0 is unknown.
struct TEmprunt {
    double Capital = 0;
    double Taux = 0;
    int NbEch = 0;
    int NbMois = 1;
    double MtEch = 0;
};

// The input that a refused loan points at.
enum class DonneeEmprunt { Aucune, Capital, Taux, NbEch, MtEch };

// A loan that cannot be computed: the French message and the input to correct.
class EEmprunt : public std::runtime_error {
public:
    EEmprunt(const QString& message, DonneeEmprunt donnee);
    QString Message() const { return message_; }
    DonneeEmprunt Donnee() const { return donnee_; }

private:
    QString message_;
    DonneeEmprunt donnee_;
};

// The largest number of instalments the calculator holds.
inline constexpr int kNbEchMax = 32767;

// Computes the one unknown value of the loan (exactly one of capital, rate, count and instalment is
// 0) and returns the completed loan. Throws EEmprunt for a negative input, for none or several
// unknowns, and for a loan that cannot be repaid.
TEmprunt CalculeEmprunt(const TEmprunt& saisie);

// The total cost of a completed loan: the instalments paid less the capital.
double CoutEmprunt(const TEmprunt& emprunt);
