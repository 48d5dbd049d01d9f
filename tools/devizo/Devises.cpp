/*
 * Reads the currency rates file and formats amounts for display. LitDevises decodes the bytes,
 * splits them into lines and checks each field, stopping at the first bad line with an exception
 * that names it. Display formats go through AnalyseFormat both when the file is read and when an
 * amount is shown, so the two agree on what is valid.
 */
#include "Devises.h"

#include "base/Decimal.h"
#include "base/Errors.h"
#include "services/Outils.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace {

// The initial values apply to the parts a format leaves out: "%n" means no minimum width, two
// decimals and grouped thousands.
struct FormatLu {
    int largeur = 0;
    int decimales = 2;
    bool separeMilliers = true;
};

std::optional<FormatLu> AnalyseFormat(const QString& format) {
    // "%10.3f" gives width 10, three decimals and no grouping. The limit of two digits keeps both
    // numbers at 99 or less.
    static const QRegularExpression forme(QStringLiteral("^%(\\d{1,2})?(?:\\.(\\d{1,2}))?([nNfF])$"));
    const QRegularExpressionMatch trouve = forme.match(format);
    if (!trouve.hasMatch())
        return std::nullopt;
    FormatLu lu;
    if (trouve.hasCaptured(1))
        lu.largeur = trouve.captured(1).toInt();
    if (trouve.hasCaptured(2))
        lu.decimales = trouve.captured(2).toInt();
    lu.separeMilliers = trouve.captured(3).compare(QLatin1String("n"), Qt::CaseInsensitive) == 0;
    return lu;
}

// Never returns, so callers may use the checked value after the call without an else branch.
[[noreturn]] void RefuseLigne(const QString& fichier, int ligne, const QString& raison) {
    throw base::Exception(QStringLiteral("Le fichier de configuration '%1' est incorrect à la ligne %2 : %3.")
                              .arg(fichier)
                              .arg(ligne)
                              .arg(raison));
}

// The rate written with "." as decimal separator, whatever the locale.
std::optional<double> LitTaux(const QString& texte) {
    static const QRegularExpression nombre(QStringLiteral("^[+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!nombre.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double taux = texte.toDouble(&ok);
    if (!ok || !std::isfinite(taux))
        return std::nullopt;
    return taux;
}

QString TexteDuFichier(const QByteArray& octets) {
    // UTF-8 is tried first because it can be ruled out: a lone 0xE9, "é" in Windows-1252, is an
    // error there.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8(octets);
    if (!utf8.hasError())
        return texte;
    // Files written by hand on older systems are often in Windows-1252.
    QStringDecoder ancien("windows-1252");
    // Latin-1 serves when Qt has no decoder for that name.
    return ancien.isValid() ? ancien(octets) : QString::fromLatin1(octets);
}

} // namespace

QString FormatAffichageDefaut() {
    return QStringLiteral("%1.2n");
}

bool FormatAffichageValide(const QString& format) {
    return AnalyseFormat(format).has_value();
}

QString FormateAffichage(double montant, const QString& format) {
    // The default format is dereferenced unchecked, so it must remain one that AnalyseFormat
    // accepts.
    const FormatLu lu = AnalyseFormat(format).value_or(*AnalyseFormat(FormatAffichageDefaut()));
    const QString texte = std::isfinite(montant)
                              ? base::decimal::FixedFormat(montant, lu.decimales, lu.separeMilliers)
                              : base::decimal::NonFiniteText(montant);
    // Pads on the left up to the width and never cuts: "1,50" at width 8 gets four spaces, and a
    // longer text stays whole.
    return texte.size() >= lu.largeur ? texte : QString(lu.largeur - texte.size(), u' ') + texte;
}

QVector<TDevise> LitDevises(QIODevice& fichier, const QString& nomFichier) {
    const QByteArray octets = fichier.readAll();
    // readAll returns nothing both for an empty file and on a read error; only the error leaves
    // the device short of its end. An empty file is refused further down for having no currency.
    if (octets.isEmpty() && !fichier.atEnd())
        throw base::Exception(
            QStringLiteral("Ne peut lire le fichier de configuration '%1'").arg(nomFichier));

    const QString texte = TexteDuFichier(octets);
    QVector<TDevise> devises;
    // "\r\n" is tried first, so a Windows line end counts once and the line numbers in messages
    // stay right.
    const QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The limit counts currencies, not lines, and lines after the last one accepted are not
    // checked.
    for (int i = 0; i < lignes.size() && devises.size() < kNbMaxDevises; ++i) {
        QString reste = lignes.at(i);
        if (reste.trimmed().isEmpty())
            continue;
        QString code, nom, taux, format;
        // The order of these calls is the order of the columns, since each one continues with what
        // the previous left in reste.
        ExtraitJeton(reste, u';', code);
        ExtraitJeton(reste, u';', nom);
        ExtraitJeton(reste, u';', taux);
        ExtraitJeton(reste, u';', format);
        // Skipped blank lines are counted too, so the number matches what a text editor shows.
        const int numero = i + 1;
        if (code.trimmed().isEmpty())
            RefuseLigne(nomFichier, numero, QStringLiteral("le code de la devise manque"));
        if (taux.trimmed().isEmpty())
            RefuseLigne(nomFichier, numero, QStringLiteral("le taux de la devise manque"));
        const std::optional<double> valeur = LitTaux(taux.trimmed());
        if (!valeur)
            RefuseLigne(
                nomFichier, numero,
                QStringLiteral("le taux « %1 » n'est pas un nombre (le séparateur décimal est le point)")
                    .arg(taux.trimmed()));
        if (*valeur <= 0)
            RefuseLigne(nomFichier, numero, QStringLiteral("le taux doit être supérieur à zéro"));
        format = format.trimmed();
        // Unlike a bad rate, a missing or invalid format does not refuse the line; the currency
        // takes the default one.
        devises.append({code.trimmed(), nom.trimmed(), *valeur,
                        FormatAffichageValide(format) ? format : FormatAffichageDefaut()});
    }
    if (devises.isEmpty())
        throw base::Exception(
            QStringLiteral("Le fichier de configuration '%1' ne contient aucune devise.").arg(nomFichier));
    return devises;
}
