#pragma once

#include "DossierTemp.h"

#include "dossier/DmDossier.h"
#include "services/MsgDlg.h"

#include <QStringList>

#include <utility>

// A new dossier open through its module (record, currencies and rates tables), with the boxes and
// the internal-error reports of the code under test caught instead of shown.
class SurDossierOuvert : public SurDossier {
protected:
    void SetUp() override {
        SurDossier::SetUp();
        avertisseur_ = DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            avertissements_ << demande.texte;
            return IDOK;
        });
        rapporteur_ =
            DefinitAfficheurErreurInterne([this](const QStringList& lignes) { rapports_ << lignes; });
        dmDossier = new TdmDossier();
        dmDossier->CheminDossier = dossier_.Rep();
        dmDossier->tDossier.Open();
        dmDossier->tDossier.Append();
        dmDossier->tDossier.Nom->SetAsString(QStringLiteral("Martin"));
        dmDossier->tDossier.Devise->SetAsString(QStringLiteral("CHF"));
        dmDossier->tDossier.Post();
        dmDossier->tDevise.Open();
        dmDossier->tChangedv.Open();
    }

    void TearDown() override {
        delete std::exchange(dmDossier, nullptr);
        DefinitAfficheurErreurInterne(rapporteur_);
        DefinitAfficheurBoite(avertisseur_);
        SurDossier::TearDown();
    }

    static void AjouteDevise(const QString& code, const QString& lib, const QString& abrev, int nbdec) {
        TableDevise& t = dmDossier->tDevise;
        t.Append();
        t.Code->SetAsString(code);
        t.Lib->SetAsString(lib);
        t.Abrev->SetAsString(abrev);
        t.Nbdec->SetAsInteger(nbdec);
        t.Post();
    }

    QStringList avertissements_;  // the text of each box shown
    QList<QStringList> rapports_; // the lines of each internal-error report

private:
    AfficheurBoite avertisseur_;
    AfficheurErreurInterne rapporteur_;
};
