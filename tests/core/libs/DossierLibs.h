#pragma once

#include "DossierTemp.h"

#include "base/Errors.h"
#include "db/Table.h"
#include "services/MsgDlg.h"

#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

#include "PrintQString.h"

// A field name and its value, for rows written by the tests.
using Valeurs = std::initializer_list<std::pair<const char*, QVariant>>;

// A new dossier made the dossier database, with the internal-error reports of the code under test
// caught instead of shown.
class SurDossierLibs : public SurDossier {
protected:
    void SetUp() override {
        SurDossier::SetUp();
        rapporteur_ =
            DefinitAfficheurErreurInterne([this](const QStringList& lignes) { rapports_ << lignes; });
    }

    void TearDown() override {
        DefinitAfficheurErreurInterne(rapporteur_);
        SurDossier::TearDown();
    }

    // Appends a row through a cursor of its own.
    static void Ajoute(const QString& table, Valeurs valeurs) {
        db::Table t;
        t.SetDatabaseName(dbnLedgora);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [champ, valeur] : valeurs)
            t.FieldByName(QString::fromLatin1(champ)).SetValue(valeur);
        t.Post();
    }

    // Changes the fields of the rows whose Code is this one, through a cursor of its own.
    static void Modifie(const QString& table, int code, Valeurs valeurs) {
        db::Table t;
        t.SetDatabaseName(dbnLedgora);
        t.SetTableName(table);
        t.Open();
        ASSERT_TRUE(t.Locate(QStringLiteral("Code"), {code})) << table.toStdString() << " " << code;
        t.Edit();
        for (const auto& [champ, valeur] : valeurs)
            t.FieldByName(QString::fromLatin1(champ)).SetValue(valeur);
        t.Post();
    }

    // Runs the call, which must report one internal error and abandon; checks the report's
    // "module/routine/step" line and its message lines.
    template <class Appel>
    void AttendErreurInterne(Appel appel, const QString& origine, const QStringList& message) {
        const qsizetype avant = rapports_.size();
        EXPECT_THROW(appel(), base::EAbort);
        ASSERT_EQ(rapports_.size(), avant + 1);
        const QStringList& lignes = rapports_.last();
        EXPECT_EQ(lignes.at(2), origine);
        EXPECT_EQ(lignes.at(5), message.join(QLatin1Char('\n')));
    }

    QList<QStringList> rapports_; // the lines of each internal-error report

private:
    AfficheurErreurInterne rapporteur_;
};
