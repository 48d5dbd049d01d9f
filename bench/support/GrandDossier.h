#pragma once

#include "DossierGenerator.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace bench {

// A copy of the shared generated dossier of these options (or of `operations` operations), opened
// the way the program opens a dossier, under fresh settings and a temporary dossiers root; message
// boxes are answered OK.
class GrandDossier {
public:
    explicit GrandDossier(int operations) : GrandDossier(generator::Options{.operations = operations}) {}
    explicit GrandDossier(const generator::Options& options)
        : GrandDossier(generator::SharedDossier(options)) {}
    // A copy of the dossier in that folder (a shared generated dossier a bench completed).
    explicit GrandDossier(const QString& source) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        db::Session::instance().AddPassword(MotPasseTables2());
        DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
        const QString rep = racine_.filePath(QStringLiteral("Grand.vqw"));
        QDir().mkpath(rep);
        generator::CopyDossier(source, rep);
        w_OuvreDossier(rep, true);
    }
    ~GrandDossier() { w_FermeDossier(); }
    GrandDossier(const GrandDossier&) = delete;
    GrandDossier& operator=(const GrandDossier&) = delete;

    sqlite3* Handle() { return dmDossier->dbLedgora().Handle(); }
    // The dossiers root folder, for files a bench writes beside the dossier.
    QString Racine() const { return racine_.path(); }

private:
    QTemporaryDir reglages_, racine_;
};

} // namespace bench
