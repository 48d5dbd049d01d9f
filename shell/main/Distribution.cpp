/*
 * Reads the optional distribution file and hands the two names to the program's setters. Both
 * names hold their defaults before the file is opened, so a missing or unreadable file still
 * reaches the same two calls.
 */
#include "Distribution.h"

#include "Globals.h"
#include "base/Errors.h"
#include "ini/IniFile.h"

#include <QFileInfo>
#include <QtDebug>

namespace {

const QString kSection = QStringLiteral("Distribution");
const QString kNomApplicationParDefaut = QStringLiteral("ZVQ Ledgora 6.5d");

} // namespace

QString FichierDistribution() {
    return RepApplication() + QStringLiteral("/Ledgora.dst");
}

void LitDistribution() {
    QString nomApplication = kNomApplicationParDefaut;
    QString nomDistribution;
    const QString fichier = FichierDistribution();
    if (QFileInfo::exists(fichier)) {
        try {
            const ini::IniFile distribution(fichier);
            // The built-in name goes in as the default, so a missing key leaves it unchanged.
            nomApplication =
                distribution.ReadString(kSection, QStringLiteral("ApplicationName"), nomApplication);
            nomDistribution = distribution.ReadString(kSection, QStringLiteral("DistributionName"), {});
        } catch (const base::Exception& e) {
            // An unreadable file counts as absent, as missing keys do; the start goes on.
            qWarning().noquote() << e.message();
        }
    }
    DefinitNomApplication(nomApplication);
    DefinitNomDistribution(nomDistribution);
}
