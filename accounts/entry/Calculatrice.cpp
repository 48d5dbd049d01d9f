/*
 * Starts the companion program "devizo", but only when it is present.
 */
#include "Calculatrice.h"

#include "Externes.h"

void LanceCalculatrice() {
    const QString calculatrice = QStringLiteral("devizo");
    if (CompagnonPresent(calculatrice))
        LanceCompagnon(calculatrice);
}
