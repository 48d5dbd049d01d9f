// Works on a dossier until it is killed: opens it, saves a few operations on account 1, closes it
// with compression, and again. After each save returns, its amount is appended to the journal file,
// so that whoever kills it knows which operations were committed.
//
// Usage: dossier_kill_helper <dossier folder> <journal file> <settings folder> <run number>
// The amounts of run n are n * 100000 + 1, + 2...: unique over the runs. With "ouvre" for the run
// number, it opens the dossier once (upgrading an older one) and closes it.

#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "dossier/MigreDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/MsgDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>

namespace {

constexpr int kOperationsParSession = 3;

void Enregistre(int montant) {
    TEcriOper ecri;
    ecri.Initialise();
    ecri.Genre = QStringLiteral("O");
    ecri.Type = QStringLiteral("N");
    ecri.Cpte = 1;
    ecri.Dt = QDate(2024, 5, 10);
    ecri.Etat = QStringLiteral("E");
    ecri.Sens = QStringLiteral("C");
    ecri.Devise = QStringLiteral("EUR");
    ecri.MtDevise = montant;
    ecri.Enregistre();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <dossier> <journal> <settings> <run>\n", argv[0]);
        return 2;
    }
    const QString rep = QString::fromLocal8Bit(argv[1]);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[3]));
    DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
    DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
    if (QByteArray(argv[4]) == "ouvre") {
        try {
            w_OuvreDossier(rep, true);
            w_FermeDossier();
            return 0;
        } catch (const base::Exception& erreur) {
            std::fprintf(stderr, "%s\n", erreur.message().toLocal8Bit().constData());
            return 1;
        }
    }
    QFile journal(QString::fromLocal8Bit(argv[2]));
    int montant = QByteArray(argv[4]).toInt() * 100000;
    if (!journal.open(QIODevice::Append))
        return 2;
    try {
        for (;;) {
            w_OuvreDossier(rep, true);
            dmDossier->Prefs->CompComp = true;
            for (int i = 0; i < kOperationsParSession; ++i) {
                Enregistre(++montant);
                journal.write(QByteArray::number(montant) + '\n');
                journal.flush(); // a killed process loses nothing written: no sync needed
            }
            w_FermeDossier();
        }
    } catch (const base::Exception& erreur) {
        std::fprintf(stderr, "%s\n", erreur.message().toLocal8Bit().constData());
        return 1;
    }
}
