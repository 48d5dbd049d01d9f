/*
 * Replaces a combo's items with the labels w_LibsCodiv returns, fetched before the old ones go.
 */
#include "ComboCodiv.h"

#include "dossier/DmDossier.h"

#include <QComboBox>

void w_RemplitComboCodiv(QComboBox* Combo, const QString& Cle) {
    const QStringList libelles = w_LibsCodiv(Cle);
    Combo->clear();
    Combo->setCurrentText(QString());
    Combo->addItems(libelles);
}
