/*
 * Gives the base search its date field, object name and help page.
 */
#include "RechEcri.h"

TfRechEcri::TfRechEcri(QWidget* parent) : TfAncRech(parent) {
    setObjectName(QStringLiteral("fRechEcri"));
    setHelpPage(bAide, QStringLiteral("Ecri_rech"));
}

QString TfRechEcri::ChampDate() const {
    return QStringLiteral("Dt");
}
