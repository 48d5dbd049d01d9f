#include "data/TablePasswords.h"

#include "ui/Settings.h"

namespace {

QString MotPasseReglage(const QString& nom, const QString& integre) {
    const QString valeur = ui::RegReadString(ui::ProgramKey(), nom, QString());
    // An empty password would leave the tables unprotected: the built-in value stands in for it.
    return valeur.isEmpty() ? integre : valeur;
}

} // namespace

QString MotPasseTables1() {
    return MotPasseReglage(QStringLiteral("TablePassword1"), MotPasseTables1Integre());
}

QString MotPasseTables2() {
    return MotPasseReglage(QStringLiteral("TablePassword2"), MotPasseTables2Integre());
}
