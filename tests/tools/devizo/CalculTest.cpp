#include "Calculatrice.h"
#include "Devises.h"
#include "base/Errors.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Plays keys on the calculator: digits and ",", "+-x/" operators, "=" result, "<" back, "C" clear,
// "P" M+, "M" M-, "R" MR, "Z" MC. Returns the number of refused keys (the window beeps for them).
int Joue(TCalculatrice& calcul, const QString& touches) {
    int refus = 0;
    for (const QChar t : touches) {
        const auto operation = [&](TCalculatrice::Operation o) {
            refus += calcul.Operateur(o) == TCalculatrice::Issue::DivisionParZero;
        };
        switch (t.unicode()) {
        case u'+':
            operation(TCalculatrice::Addition);
            break;
        case u'-':
            operation(TCalculatrice::Soustraction);
            break;
        case u'x':
            operation(TCalculatrice::Multiplication);
            break;
        case u'/':
            operation(TCalculatrice::Division);
            break;
        case u'=':
            refus += calcul.Resultat() == TCalculatrice::Issue::DivisionParZero;
            break;
        case u'<':
            refus += !calcul.Retour();
            break;
        case u'C':
            calcul.Efface();
            break;
        case u'P':
            calcul.MemoirePlus();
            break;
        case u'M':
            calcul.MemoireMoins();
            break;
        case u'R':
            calcul.MemoireRappel();
            break;
        case u'Z':
            calcul.MemoireEfface();
            break;
        default:
            refus += !calcul.SaisitChiffre(t);
            break;
        }
    }
    return refus;
}

QVector<TDevise> Lit(const QByteArray& contenu) {
    QBuffer fichier;
    fichier.setData(contenu);
    fichier.open(QIODevice::ReadOnly);
    return LitDevises(fichier, QStringLiteral("Devizo.cfg"));
}

QString Refus(const QByteArray& contenu) {
    try {
        Lit(contenu);
    } catch (const base::Exception& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(Calculatrice, KeySequences) {
    const struct {
        const char* touches;
        double accu;
        const char* saisie;
        double memoire;
        int refus;
    } cas[] = {
        {"2+3x4=", 20, "", 0, 0},   // left to right, no precedence
        {"5+=", 10, "", 0, 0},      // "=" reuses the last operand
        {"5+==", 15, "", 0, 0},     // ... every time
        {"2+3=4", 5, "4", 0, 0},    // a digit after "=" starts a new entry
        {"2+3=4=", 4, "", 0, 0},    // ... and a new calculation
        {"2+3=+1=", 6, "", 0, 0},   // an operator after "=" continues from the result
        {"6+-2=", 4, "", 0, 0},     // a second operator replaces the pending one
        {"1,2,3", 0, "1,23", 0, 1}, // a second separator is refused
        {"1.5", 0, "1,5", 0, 0},    // "." types the decimal separator
        {"007", 0, "7", 0, 0},      // a digit replaces a lone 0
        {"2+3=<", 5, "", 0, 1},     // "<-" after "=" is refused
        {"12,5<", 0, "12", 0, 0},   // the separator left at the end goes too
        {"7<", 0, "0", 0, 0},       // an emptied entry shows 0
        {"7+P", 7, "", 7, 0},       // M+ after an operator takes the running result
        {"7+2P", 7, "2", 2, 0},     // ... else the entry
        {"9M3M", 0, "93", -102, 0}, // M- subtracts the entry, typing goes on
        {"5PCR", 0, "5", 5, 0},     // AC keeps the memory; MR recalls it
        {"5PZ", 0, "5", 0, 0},      // MC clears it
        {"8/0=", 8, "", 0, 1},      // division by zero keeps the running result
        {"8/0+1=", 9, "", 0, 1},    // ... and the calculation goes on from it
        {"2x3=C", 0, "0", 0, 0},    // AC clears the calculation
    };
    for (const auto& c : cas) {
        TCalculatrice calcul;
        EXPECT_EQ(Joue(calcul, QString::fromLatin1(c.touches)), c.refus) << c.touches;
        EXPECT_DOUBLE_EQ(calcul.Accu(), c.accu) << c.touches;
        EXPECT_EQ(calcul.Saisie(), QString::fromLatin1(c.saisie)) << c.touches;
        EXPECT_DOUBLE_EQ(calcul.Memoire(), c.memoire) << c.touches;
    }
}

TEST(Devises, DisplayFormats) {
    const struct {
        const char* format;
        bool valide;
        double montant;
        QString texte;
    } cas[] = {
        {"%1.2n", true, 65.5957, QStringLiteral("65,60")},
        {"%1.2n", true, 1234567.891, QStringLiteral("1\u00A0234\u00A0567,89")},
        {"%.0f", true, 1234.5, QStringLiteral("1235")},
        {"%8.1f", true, -3, QStringLiteral("    -3,0")},
        {"%n", true, 0.004, QStringLiteral("0,00")},
        {"%1.2N", true, 2, QStringLiteral("2,00")},
        // Anything else shows in the default format.
        {"%s", false, 65.5957, QStringLiteral("65,60")},
        {"%1.2n%s", false, 1, QStringLiteral("1,00")},
        {"%1.2d", false, 1, QStringLiteral("1,00")},
        {"%123n", false, 1, QStringLiteral("1,00")},
        {"%*.*n", false, 1, QStringLiteral("1,00")},
        {"1.2n", false, 1, QStringLiteral("1,00")},
        {"", false, 1, QStringLiteral("1,00")},
    };
    for (const auto& c : cas) {
        const QString format = QString::fromLatin1(c.format);
        EXPECT_EQ(FormatAffichageValide(format), c.valide) << c.format;
        EXPECT_EQ(FormateAffichage(c.montant, format), c.texte) << c.format;
    }
}

TEST(Devises, ReadsTheRatesFile) {
    QByteArray vingtEtUne;
    for (int i = 1; i <= 21; ++i)
        vingtEtUne += "C" + QByteArray::number(i) + ";Devise " + QByteArray::number(i) + ";" +
                      QByteArray::number(i) + "\n";
    const struct {
        QByteArray contenu;
        int nombre;
        const char* derniere;
    } cas[] = {
        {"FRF;Franc français;6.55957;%1.2n", 1, "FRF"}, // no line end after the last line
        {"DEM;Mark;1.95583\r\nFRF;Franc;6.55957\r\n", 2, "FRF"},
        {"\nDEM;Mark;1.95583\n\n  \nFRF;Franc;6.55957\n\n", 2, "FRF"},
        {vingtEtUne, 20, "C20"},
    };
    for (const auto& c : cas) {
        const QVector<TDevise> devises = Lit(c.contenu);
        ASSERT_EQ(devises.size(), c.nombre) << c.contenu.constData();
        EXPECT_EQ(devises.last().CodeDevise, QString::fromLatin1(c.derniere));
    }

    const QVector<TDevise> frf = Lit("FRF ; Franc français ; 6.55957 ; %1.2f ; reste");
    EXPECT_EQ(frf[0].NomDevise, QStringLiteral("Franc français"));
    EXPECT_DOUBLE_EQ(frf[0].TauxDevise, 6.55957);
    EXPECT_EQ(frf[0].FormatDevise, QStringLiteral("%1.2f"));
    EXPECT_EQ(Lit("FRF;Franc;6.55957;%s%s%n")[0].FormatDevise, QStringLiteral("%1.2n"));
    EXPECT_EQ(Lit("FRF;Franc;6.55957")[0].FormatDevise, QStringLiteral("%1.2n"));
    EXPECT_EQ(Lit("ITL;Lire;1936.27;%1.0n")[0].FormatDevise, QStringLiteral("%1.0n"));
    EXPECT_EQ(Lit("FRF;Franc fran\xe7"
                  "ais;6.55957")[0]
                  .NomDevise,
              QStringLiteral("Franc français"));
}

TEST(Devises, RefusesABadLineWithItsNumber) {
    const struct {
        QByteArray contenu;
        const char* attendu;
    } cas[] = {
        {"DEM;Mark;1.95583\nFRF;Franc;0\n", "ligne 2 : le taux doit être supérieur à zéro"},
        {"FRF;Franc;6,55957\n", "ligne 1 : le taux « 6,55957 » n'est pas un nombre"},
        {"\nFRF;Franc;abc\n", "ligne 2 : le taux « abc » n'est pas un nombre"},
        {"FRF;Franc;-6.5\n", "ligne 1 : le taux « -6.5 » n'est pas un nombre"},
        {"FRF;Franc;inf\n", "ligne 1 : le taux « inf » n'est pas un nombre"},
        {"FRF;Franc\n", "ligne 1 : le taux de la devise manque"},
        {";Franc;6.55957\n", "ligne 1 : le code de la devise manque"},
        {"", "ne contient aucune devise"},
        {"\n\r\n  \n", "ne contient aucune devise"},
    };
    for (const auto& c : cas)
        EXPECT_TRUE(Refus(c.contenu).contains(QString::fromUtf8(c.attendu)))
            << c.contenu.constData() << " -> " << Refus(c.contenu).toStdString();
}
