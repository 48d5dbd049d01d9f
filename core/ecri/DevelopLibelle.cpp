/*
 * Expands a label template in one pass from left to right, copying text outside angle brackets and
 * replacing each bracketed token by the dossier's name, the payee or part of a date. Fixed tokens
 * are tried first, then operation-date tokens, and last current-date tokens, which are rewritten
 * into their operation-date form and looked up in the same table. A token that no step recognises
 * comes out unchanged, brackets included.
 */
#include "ecri/DevelopLibelle.h"

#include "dossier/DmDossier.h"
#include "services/Dates.h"

namespace {

// Shifts only A to Z, so an accented capital passes unchanged: "DÉC" gives "dÉc".
QString MinusculesAZ(QString texte) {
    for (QChar& c : texte)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return texte;
}

QString MajusculesAZ(QString texte) {
    for (QChar& c : texte)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return texte;
}

// Pads but does not cut: 7 gives "07" and 12 stays "12".
QString DeuxChiffres(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The replacement of a date token written for the operation date ("o"/"O" before ">" or "->");
// false when the text is no date token.
bool DeveloppeDate(const QString& jeton, const QDate& d, QString& texte) {
    const QString jour = NomJour(d);
    const QString mois = NomMois(d.month(), false);
    const QString moisCourt = NomMois(d.month(), true);
    const struct {
        const char* jeton;
        QString texte;
    } jetons[] = {
        {"<do>", d.toString(QStringLiteral("dd/MM/yyyy"))},
        {"<jo>", DeuxChiffres(d.day())},
        {"<jo->", QString::number(d.day())},
        {"<njo>", MinusculesAZ(jour)},
        {"<Njo>", jour},
        {"<NJO>", MajusculesAZ(jour)},
        {"<mo>", DeuxChiffres(d.month())},
        {"<mo->", QString::number(d.month())},
        {"<nmo>", MinusculesAZ(mois)},
        {"<Nmo>", mois},
        {"<NMO>", MajusculesAZ(mois)},
        {"<nmo->", MinusculesAZ(moisCourt)},
        {"<Nmo->", moisCourt},
        {"<NMO->", MajusculesAZ(moisCourt)},
        {"<ao>", QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))},
        {"<ao->", DeuxChiffres(d.year() % 100)},
    };
    for (const auto& j : jetons) {
        if (jeton == QLatin1String(j.jeton)) {
            texte = j.texte;
            return true;
        }
    }
    return false;
}

QString NomDossier() {
    if (!dmDossier)
        return QString();
    return dmDossier->tDossier.Prenom->AsString() + u' ' + dmDossier->tDossier.Nom->AsString();
}

// The replacement of one bracketed token; the token itself when it is none of the known ones.
QString Developpe(const QString& jeton, const QString& tiers, const QDate& dt) {
    if (jeton == QLatin1String("<dos>"))
        return NomDossier();
    if (jeton == QLatin1String("<tie>"))
        return tiers;
    if (jeton == QLatin1String("<TIE>"))
        return MajusculesAZ(tiers);
    QString texte;
    if (DeveloppeDate(jeton, dt, texte))
        return texte;
    // A current-date token is the operation-date token with "c" for "o" before its end.
    const qsizetype marque = jeton.endsWith(QLatin1String("->")) ? jeton.size() - 3 : jeton.size() - 2;
    // The marker sits at index 2 in both "<jc>" and "<jc->". Short texts such as "<>", "<->" or
    // "<c>" give 0 or 1 and are refused.
    if (marque > 1 && (jeton.at(marque) == u'c' || jeton.at(marque) == u'C')) {
        QString equivalent = jeton;
        equivalent[marque] = jeton.at(marque) == u'c' ? u'o' : u'O';
        if (DeveloppeDate(equivalent, Aujourdhui(), texte))
            return texte;
    }
    return jeton;
}

} // namespace

QString w_DevelopLibelle(const QString& Modele, const QString& Tiers, const QDate& Dt) {
    QString resultat;
    qsizetype i = 0;
    while (i < Modele.size()) {
        const QChar c = Modele.at(i);
        if (c != u'<') {
            resultat += c;
            ++i;
            continue;
        }
        // The first ">" ends the token even if another "<" comes before it: "<x<do>" is one
        // unknown token and is kept whole.
        const qsizetype fin = Modele.indexOf(u'>', i);
        if (fin < 0) {
            resultat += Modele.mid(i);
            break;
        }
        // The replacement goes straight to the result and the scan resumes after ">", so brackets
        // inside a payee's name are not expanded in turn.
        resultat += Developpe(Modele.mid(i, fin - i + 1), Tiers, Dt);
        i = fin + 1;
    }
    return resultat;
}
