#pragma once

#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A dossier of every table of the schema dictionary in a fresh folder: a copy of the empty dossier
// the build makes from the dictionary.
class DossierTemp {
public:
    DossierTemp() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        const QDir vide(QStringLiteral(LEDGORA_DOSSIER_VIDE));
        const QStringList fichiers = vide.entryList(QDir::Files);
        if (fichiers.isEmpty())
            throw std::runtime_error("no empty dossier in " LEDGORA_DOSSIER_VIDE);
        for (const QString& fichier : fichiers)
            if (!QFile::copy(vide.filePath(fichier), QDir(dir_.path()).filePath(fichier)))
                throw std::runtime_error("cannot copy " + fichier.toStdString());
        // Building from the dictionary leaves its password in the session.
        db::Session::instance().AddPassword(MotPasseTables2());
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
