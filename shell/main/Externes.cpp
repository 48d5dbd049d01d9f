/*
 * Finds and starts companion programs in the running program's own folder, and turns address text
 * into a QUrl after checking its form.
 */
#include "Externes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>

QString CheminCompagnon(const QString& Nom) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(Nom);
}

bool CompagnonPresent(const QString& Nom) {
    const QFileInfo fichier(CheminCompagnon(Nom));
    return fichier.isFile() && fichier.isExecutable();
}

bool LanceCompagnon(const QString& Nom) {
    const QString chemin = CheminCompagnon(Nom);
    if (!QFileInfo(chemin).isAbsolute())
        return false;
    // The companion's own folder becomes its working directory; the empty list means no arguments.
    return QProcess::startDetached(chemin, {}, QFileInfo(chemin).absolutePath());
}

std::optional<QUrl> AdresseWebSure(const QString& Adresse) {
    const QUrl url(Adresse.trimmed(), QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> LienMailSur(const QString& Adresse, const QString& Sujet) {
    static const QRegularExpression simple(
        QStringLiteral("^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    const QString adresse = Adresse.trimmed();
    if (!simple.match(adresse).hasMatch())
        return std::nullopt;
    QUrl lien;
    lien.setScheme(QStringLiteral("mailto"));
    lien.setPath(adresse);
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("Subject"), Sujet);
    // QUrlQuery keeps the subject as one item, separate from the address in the path.
    lien.setQuery(requete);
    return lien;
}
