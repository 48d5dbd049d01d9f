/*
 * Searches, numbers and checks reminder notes; the search and the due-date check create the notes
 * module first, then work on its shared table or query.
 */
#include "libs/LibAideMem.h"

#include "data/Compteurs.h"
#include "data/DmAideMemoire.h"
#include "data/OutilsLib.h"

#include <QDateTime>

bool w_RechAideMemLib(const QString& Lib) {
    CreeDmAideMemoire();
    return RechSurIndex(dmAideMemoire->tAideMem, QStringLiteral("I_Lib"), Lib);
}

int w_NouvCodeAideMem(int Force) {
    return NouvCode(Compteur::AideMemoire, Force);
}

bool w_AideMemEchus() {
    CreeDmAideMemoire();
    db::Query& q = dmAideMemoire->qAideMemEch;
    q.ParamByName(QStringLiteral("dtjour")).SetAsDateTime(QDateTime::currentDateTime());
    q.Open();
    // Read before Close, while the result is still open.
    const bool echus = !q.IsEmpty();
    q.Close();
    return echus;
}
