// Works on a dossier until it is killed: opens it, saves a few operations on account 1, closes it
// with compression, and again. After each save returns, its amount is appended to the journal file,
// so that whoever kills it knows which operations were committed.
//
// Usage: dossier_kill_helper <dossier folder> <journal file> <settings folder> <run number>
// The amounts of run n are n * 100000 + 1, + 2...: unique over the runs. With "ouvre" for the run
// number, it opens the dossier once (upgrading an older one) and closes it.
// With a fifth argument, the path of an archive: opens the dossier once and backs it up into that
// archive again and again, appending the backup's number to the journal after each one.

#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "dossier/MigreDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "dossier/Sauvegarde.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/MsgDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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

// Backs the open dossier up into the archive until killed.
[[noreturn]] void Sauvegarde(const QString& archive, QFile& journal) {
    TOptionsSauvegarde options;
    options.RepDest = QFileInfo(archive).absolutePath();
    options.NomFic = QFileInfo(archive).fileName();
    options.Libelle = QStringLiteral("Sauvegarde tuée");
    for (;;) {
        options.DateSvg = QDateTime::currentDateTime();
        w_SauvegardeDossierOuvert(options);
        journal.write(QByteArray::number(dmDossier->tDossier.NbSvg->AsInteger()) + '\n');
        journal.flush();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s <dossier> <journal> <settings> <run> [archive]\n", argv[0]);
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
        if (argc == 6) {
            w_OuvreDossier(rep, true);
            Sauvegarde(QString::fromLocal8Bit(argv[5]), journal);
        }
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
