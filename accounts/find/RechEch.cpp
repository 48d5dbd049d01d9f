/*
 * Adds a box for the label to the base search. Its state is read from the preferences when the
 * dialog shows, widens the row test to the field Lib, and is saved with the base's options.
 */
#include "RechEch.h"

#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QShowEvent>
#include <QVBoxLayout>

TfRechEch::TfRechEch(QWidget* parent) : TfAncRech(parent) {
    setObjectName(QStringLiteral("fRechEch"));
    cbRechLib = new QCheckBox(QStringLiteral("&Libellé de l'échéance"), GroupBox1);
    cbRechLib->setObjectName(QStringLiteral("cbRechLib"));
    cbRechLib->setAccessibleName(QStringLiteral("Libellé de l'échéance"));
    Groupe()->addWidget(cbRechLib);
    setHelpPage(bAide, QStringLiteral("Ech_rech"));
}

QString TfRechEch::ChampDate() const {
    return QStringLiteral("DtEch");
}

// Contient tests Lib on the row being read, so the field has to be named here.
QStringList TfRechEch::ChampsSupplementaires() const {
    return {QStringLiteral("Lib")};
}

void TfRechEch::showEvent(QShowEvent* evenement) {
    TfAncRech::showEvent(evenement);
    // A spontaneous show comes from the window system, such as a restore; reloading then would
    // undo the user's tick.
    if (!evenement->spontaneous() && dmDossier && dmDossier->Prefs)
        cbRechLib->setChecked(dmDossier->Prefs->RechEchLib);
}

bool TfRechEch::Correspond(const QString& Texte, const QString& ChampDate) {
    return TfAncRech::Correspond(Texte, ChampDate) ||
           (cbRechLib->isChecked() && Contient(QStringLiteral("Lib"), Texte));
}

void TfRechEch::SauveOptions() {
    TfAncRech::SauveOptions();
    if (dmDossier && dmDossier->Prefs)
        dmDossier->Prefs->RechEchLib = cbRechLib->isChecked();
}
