/*
 * Collects helpers for text, numbers, dates, files and the wait cursor. Some build on others:
 * CleRIB pads with CompleteAGauche, the routines that move or delete folders first strip a final
 * separator with SansAntislashFinal, and CodeTexte and DecodeTexte mirror each other over
 * Windows-1252 bytes. Bad digits or dates raise base::EConvertError, while moving and deleting
 * report failure by returning false, possibly with part of the work done. The wait-cursor counter
 * is the only state kept between calls.
 */
#include "Outils.h"

#include "Utilisateur.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace {

// Number of Sablier(true) calls still open; it stops at 0, so a surplus Sablier(false) does not
// cancel a later request.
int compteurSablier = 0;

int chiffre(QChar c) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw base::EConvertError(QStringLiteral("'%1' n'est pas un chiffre").arg(c));
    return c.unicode() - '0';
}

// The digit that stands for a letter of an account number: A-I 1-9, J-R 1-9, S-Z 2-9.
QChar chiffreRIB(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'I')
        return QChar(u'1' + (u - 'A'));
    if (u >= 'J' && u <= 'R')
        return QChar(u'1' + (u - 'J'));
    if (u >= 'S' && u <= 'Z')
        return QChar(u'2' + (u - 'S'));
    return c;
}

bool toutChiffres(const QString& texte) {
    if (texte.isEmpty())
        return false;
    for (QChar c : texte) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QByteArray enWindows1252(const QString& texte) {
    QStringEncoder encodeur("windows-1252");
    return encodeur.encode(texte);
}

QString depuisWindows1252(const QByteArray& octets) {
    QStringDecoder decodeur("windows-1252");
    return decodeur.decode(octets);
}

int valeurHexa(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool dansLeDossier(const QString& chemin, const QString& dossier) {
    // The added slash keeps /a/bc from counting as inside /a/b. Both paths must already be
    // absolute and clean, as the comparison is purely textual.
    return chemin == dossier || chemin.startsWith(dossier + QLatin1Char('/'));
}

} // namespace

void Sablier(bool actif) {
    if (actif)
        ++compteurSablier;
    else if (compteurSablier > 0)
        --compteurSablier;
    Utilisateur().MontreSablier(compteurSablier > 0);
}

int CompteurSablier() {
    return compteurSablier;
}

QString CompleteAGauche(const QString& texte, QChar remplissage, int longueur) {
    // Text already long enough is cut on the right: 123 at length 2 gives 12. The qMax matters
    // because left() with a negative length returns the whole string.
    if (texte.size() >= longueur)
        return texte.left(qMax(longueur, 0));
    return RepeteCar(remplissage, longueur - texte.size()) + texte;
}

QString RepeteCar(QChar caractere, int nombre) {
    return nombre > 0 ? QString(nombre, caractere) : QString();
}

int NbCarDebut(const QString& texte, QChar caractere) {
    int n = 0;
    while (n < texte.size() && texte.at(n) == caractere)
        ++n;
    return n;
}

QString CleRIB(const QString& banque, const QString& guichet, const QString& compte) {
    QString numero = compte.toUpper();
    // Only the first 11 characters are converted; a letter further on makes chiffre throw below.
    for (int i = 0; i < qMin(numero.size(), 11); ++i)
        numero[i] = chiffreRIB(numero.at(i));
    int reste = 0;
    // The remainder is taken digit by digit, since the whole number would overflow an int. Bank 0,
    // branch 0 and account 1 give 00100, remainder 3, key 94; a remainder of 0 gives 97.
    for (QChar c : banque + guichet + numero + QStringLiteral("00"))
        reste = (reste * 10 + chiffre(c)) % 97;
    return CompleteAGauche(QString::number(97 - reste), QLatin1Char('0'), 2);
}

QString SansAntislashFinal(const QString& chemin) {
    // Removes a single separator; the size test keeps the root / from becoming empty.
    if (chemin.size() > 1 && (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QLatin1Char('\\'))))
        return chemin.chopped(1);
    if (chemin == QStringLiteral("\\"))
        return QString();
    return chemin;
}

void ExtraitJeton(QString& texte, QChar separateur, QString& jeton) {
    const qsizetype position = texte.indexOf(separateur);
    // Without a separator the rest is the last token and texte ends up empty. Splitting a;b on ;
    // gives a and leaves b. texte and jeton must be distinct strings.
    if (position < 0) {
        jeton = texte;
        texte.clear();
        return;
    }
    jeton = texte.left(position);
    texte = texte.mid(position + 1);
}

double StrEnReel(const QString& texte, double defaut) {
    QString nombre = texte.trimmed();
    nombre.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    return ok && std::isfinite(valeur) ? valeur : defaut;
}

QString PremiereMajuscule(const QString& texte) {
    if (texte.isEmpty())
        return texte;
    QString resultat = texte;
    const char16_t premier = resultat.at(0).unicode();
    if (premier >= 'a' && premier <= 'z')
        resultat[0] = QChar(premier - 'a' + 'A');
    return resultat;
}

QDate DateAAAAMMJJ(const QString& texte) {
    const QString annee = texte.mid(0, 4), mois = texte.mid(4, 2), jour = texte.mid(6, 2);
    if (toutChiffres(annee) && toutChiffres(mois) && toutChiffres(jour)) {
        // Digits alone are not enough: 20230229 gets this far and fails isValid.
        const QDate date(annee.toInt(), mois.toInt(), jour.toInt());
        if (date.isValid())
            return date;
    }
    throw base::EConvertError(QStringLiteral("'%1' n'est pas une date correcte").arg(texte));
}

QString VarDateEnStr(const QVariant& valeur) {
    if (valeur.isNull())
        return QString();
    return valeur.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

std::int64_t TailleFichiersRep(const QString& dossier) {
    std::int64_t total = 0;
    const QFileInfoList entrees =
        QDir(dossier).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entree : entrees)
        total += entree.size();
    return total;
}

bool DeplaceRepertoire(const QString& source, const QString& destination) {
    const QString depart = QDir::cleanPath(QFileInfo(SansAntislashFinal(source)).absoluteFilePath());
    const QString arrivee = QDir::cleanPath(QFileInfo(SansAntislashFinal(destination)).absoluteFilePath());
    // With a destination equal to the source or inside it, the recursion would move a folder into
    // itself.
    if (dansLeDossier(arrivee, depart))
        return false;
    if (!QDir().mkpath(arrivee))
        return false;
    const QFileInfoList entrees =
        QDir(depart).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entree : entrees) {
        const QString cible = arrivee + QLatin1Char('/') + entree.fileName();
        // A link to a folder is moved as a link, not entered.
        if (entree.isDir() && !entree.isSymLink()) {
            if (!DeplaceRepertoire(entree.absoluteFilePath(), cible))
                return false;
            continue;
        }
        // exists() follows links and is false for a dangling one, so isSymLink is asked too. The
        // old entry must go first because QFile::rename does not overwrite.
        const QFileInfo existant(cible);
        if ((existant.exists() || existant.isSymLink()) && !QFile::remove(cible))
            return false;
        if (!QFile::rename(entree.absoluteFilePath(), cible))
            return false;
    }
    return QDir().rmdir(depart);
}

bool SupprimeRepertoire(const QString& dossier) {
    const QString chemin = SansAntislashFinal(dossier);
    const QFileInfo info(chemin);
    // Tested on the path without its final slash: the link itself is deleted and its target's
    // contents are kept.
    if (info.isSymLink())
        return QFile::remove(chemin);
    if (!info.isDir())
        return false;
    const QFileInfoList entrees =
        QDir(chemin).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entree : entrees) {
        const bool supprime = entree.isDir() && !entree.isSymLink()
                                  ? SupprimeRepertoire(entree.absoluteFilePath())
                                  : QFile::remove(entree.absoluteFilePath());
        if (!supprime)
            return false;
    }
    return QDir().rmdir(chemin);
}

double ArrondiMontant(int mode, double montant) {
    // nearbyint follows the current rounding mode, by default ties to even: mode 1 turns 2.5 into
    // 2 and 3.5 into 4, mode 2 turns 25 into 20 and 35 into 40.
    switch (mode) {
    case 1:
        return std::nearbyint(montant);
    case 2:
        return std::nearbyint(montant / 10.0) * 10.0;
    case 3:
        return std::nearbyint(montant / 100.0) * 100.0;
    default:
        return montant;
    }
}

QString CodeTexte(const QString& cle, const QString& texte) {
    const QByteArray octetsCle = enWindows1252(cle);
    const QByteArray octets = enWindows1252(texte);
    QString resultat;
    resultat.reserve(octets.size() * 2);
    for (qsizetype i = 0; i < octets.size(); ++i) {
        unsigned b = static_cast<unsigned char>(octets.at(i));
        // The key repeats over the bytes; the test also keeps the modulo from dividing by 0. Key A
        // (0x41) and text B (0x42) give 03.
        if (!octetsCle.isEmpty())
            b ^= static_cast<unsigned char>(octetsCle.at(i % octetsCle.size()));
        resultat += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return resultat;
}

QString DecodeTexte(const QString& cle, const QString& hexa) {
    const QByteArray octetsCle = enWindows1252(cle);
    QByteArray octets;
    const qsizetype n = hexa.size() / 2;
    octets.reserve(n);
    for (qsizetype k = 0; k < n; ++k) {
        const int fort = valeurHexa(hexa.at(2 * k)), faible = valeurHexa(hexa.at(2 * k + 1));
        // A pair with a non-hexadecimal digit counts as 32 and still goes through the key. The
        // same XOR restores a byte: 03 with key A gives B.
        unsigned b = fort < 0 || faible < 0 ? 32u : unsigned(fort * 16 + faible);
        if (!octetsCle.isEmpty())
            b ^= static_cast<unsigned char>(octetsCle.at(k % octetsCle.size()));
        octets.append(static_cast<char>(b & 0xFF));
    }
    return depuisWindows1252(octets);
}

QString RepTemporaire() {
    QString rep = QDir::tempPath();
    if (!rep.endsWith(QLatin1Char('/')))
        rep += QLatin1Char('/');
    return rep;
}

bool SupprimeFichiers(const QString& masque) {
    const QFileInfo info(masque);
    QString motif = info.fileName();
    // Qt's *.* requires a dot in the name and would miss README.
    if (motif == QStringLiteral("*.*"))
        motif = QStringLiteral("*");
    const QDir dossier(info.absolutePath());
    const QFileInfoList trouves =
        dossier.entryInfoList({motif}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (trouves.isEmpty())
        return false;
    for (const QFileInfo& trouve : trouves) {
        // Folders are skipped but count as matches, so a mask that finds only folders returns
        // true.
        if (trouve.isDir() && !trouve.isSymLink())
            continue;
        if (!QFile::remove(dossier.filePath(trouve.fileName())))
            return false;
    }
    return true;
}

int NbJours(const QDate& premier, const QDate& dernier) {
    if (!premier.isValid() || !dernier.isValid())
        return 0;
    // Both ends count: 1 to 3 March gives 3, the same day twice gives 1, and reversed dates are
    // held at 0.
    return static_cast<int>(qMax<qint64>(0, premier.daysTo(dernier) + 1));
}
