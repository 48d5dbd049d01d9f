#pragma once

#include "data/DataModule.h"
#include "data/DataModules.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace bench {

// A dossier in a temporary folder, filled by `remplit`, open as the dossier database through its
// module (record, currencies and rates tables); closed and removed on leaving.
class DossierOuvert {
public:
    explicit DossierOuvert(const std::function<void(const QString& rep)>& remplit) {
        remplit(dir_.path());
        db::Session::instance().SetAlias(dbnLedgora, dir_.path());
        dmDossier = new TdmDossier();
        dmDossier->CheminDossier = dir_.path();
        dmDossier->Prefs = std::make_unique<TPrefDossier>();
        dmDossier->tDossier.Open();
        dmDossier->tDevise.Open();
        dmDossier->tChangedv.Open();
    }
    ~DossierOuvert() {
        LibereDataModules();
        delete std::exchange(dmDossier, nullptr);
        db::Session::instance().DeleteAlias(dbnLedgora);
        db::Session::instance().CloseDatabase(dir_.path());
    }
    DossierOuvert(const DossierOuvert&) = delete;
    DossierOuvert& operator=(const DossierOuvert&) = delete;

    db::Database& Base() { return db::Session::instance().DatabaseFor(dir_.path()); }

private:
    QTemporaryDir dir_;
};

} // namespace bench
