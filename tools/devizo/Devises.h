#pragma once

#include <QString>
#include <QVector>

class QIODevice;

// One currency of the rates file.
struct TDevise {
    QString CodeDevise;   // shown on the currency button and before the currency display
    QString NomDevise;    // the button's hint and the menu caption
    double TauxDevise;    // units of this currency for one euro, above 0
    QString FormatDevise; // a display format accepted by FormatAffichageValide
};

// At most this many currencies are read; later lines are ignored.
constexpr int kNbMaxDevises = 20;

// The format of the euro display, and of a currency whose own format is missing or refused.
QString FormatAffichageDefaut();

// Whether the display format has the form "%[width][.decimals]n" or "%[width][.decimals]f" (one or
// two digits each; "n" groups the thousands). Nothing else is accepted.
bool FormatAffichageValide(const QString& format);

// The amount in a display format: a valid one as it says, anything else as the default format. The
// format is parsed here, never handed to a formatting routine; "," is the decimal separator.
QString FormateAffichage(double montant, const QString& format);

// Reads the rates file, open for reading, named `nomFichier` in messages: one currency a line,
// "code;name;rate;format" (rate with "." as decimal separator, format optional); blank lines are skipped, the
// last line counts with or without a line end, lines past the twentieth currency are ignored. Throws
// base::Exception naming the line for a line without code or rate, or whose rate is not a number above 0, and
// for a file without any currency or that cannot be read.
QVector<TDevise> LitDevises(QIODevice& fichier, const QString& nomFichier);
