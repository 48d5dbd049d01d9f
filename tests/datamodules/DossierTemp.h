#pragma once

#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "db/Database.h"
#include "db/Session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A dossier built from the schema dictionary in a fresh folder.
class DossierTemp {
public:
    DossierTemp() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        CreeTables(QStringLiteral(LEDGORA_DATA_DIR "/Modele"), QStringLiteral("Ldgr60"), dir_.path());
    }
    ~DossierTemp() { db::Session::instance().CloseDatabase(dir_.path()); }

    QString Rep() const { return dir_.path(); }
    db::Database& Base() const { return db::Session::instance().DatabaseFor(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// Each test gets a new dossier, made the dossier database; every module is freed after the test.
class SurDossier : public ::testing::Test {
protected:
    void SetUp() override { Ouvre(dossier_); }
    void TearDown() override {
        LibereDataModules();
        db::Session::instance().DeleteAlias(dbnLedgora);
    }

    // Points the dossier database at another dossier; the modules must be freed first.
    static void Ouvre(const DossierTemp& dossier) {
        db::Session::instance().SetAlias(dbnLedgora, dossier.Rep());
    }

    DossierTemp dossier_;
};
