#pragma once

#include "ApplicationTest.h"
#include "data/TablePasswords.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QDir>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Fresh settings and a temporary folder for each test of the dossier library; the dossiers root
// folder is made and set, the tables' password is known, message boxes are recorded and answered
// OK. The dossier left open and the hooks are taken back after each test.
class CadreDossier : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ApplicationTest(); }

    void SetUp() override {
        ASSERT_TRUE(reglages_.isValid() && temp_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        QDir().mkpath(Racine());
        DefinitRepDossiers(Racine());
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            Boite(demande);
            return IDOK;
        });
        db::Session::instance().RemoveAllPasswords();
        db::Session::instance().AddPassword(MotPasseTables2());
    }

    void TearDown() override {
        if (dmDossier)
            w_FermeDossier();
        DefinitAfficheurBoite({});
        DefinitHorlogeDossier({});
        DefinitRepDossiers(QString());
    }

    // The temporary folder of the test.
    QString Temp() const { return temp_.path(); }
    // The dossiers root folder: the temporary folder unless a test places it inside.
    virtual QString Racine() const { return Temp(); }
    // Called for each message box.
    virtual void Boite(const DemandeBoite& demande) { boites_ << demande; }
    // The texts of the boxes shown, one a line.
    QString TextesBoites() const {
        QStringList textes;
        for (const DemandeBoite& boite : boites_)
            textes << boite.texte;
        return textes.join(u'\n');
    }

    QList<DemandeBoite> boites_;

private:
    QTemporaryDir reglages_;
    QTemporaryDir temp_;
};
