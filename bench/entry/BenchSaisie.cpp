// Operations entered through the entry dialog's save path (fields filled, "Valider" pressed, no
// event loop), beside the same operations saved by TEcriOper.Enregistre. The counter "ratio" is
// dialog time / object time; the goal is 1.5 at most.

#include "EcriOper.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/MsgDlg.h"
#include "support/BenchWindows.h"
#include "support/DossierGenere.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time, in seconds: the part of the work that waits on no disk.
double Processeur() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A copy of a generated dossier without operations nor categories, open as the dossier database,
// with one account in its currency and the payment methods.
class Dossier : public bench::DossierGenere {
public:
    Dossier() : DossierGenere({.operations = 0, .accounts = 1, .categories = 0, .paymentMethods = true}) {}
};

double Montant(int i) {
    return 1.0 + (i * 37 % 100000) / 100.0;
}

QDate Dt(int i) {
    return QDate(2021, 1, 1).addDays((i * 13) % 1100);
}

void SaveThroughObjects(int n) {
    TEcriOper oper;
    for (int i = 0; i < n; ++i) {
        oper.Initialise();
        oper.Cpte = 1;
        oper.Dt = Dt(i);
        oper.Devise = QStringLiteral("EUR");
        oper.Sens = QStringLiteral("D");
        oper.MtDevise = Montant(i);
        oper.Paimnt = QStringLiteral("Carte");
        oper.Tiers = QStringLiteral("Tiers %1").arg(i % 500);
        oper.Nature = QStringLiteral("Opération %1").arg(i);
        oper.Enregistre();
    }
}

// The dialog's own path: its fields read, checked and reset after each save.
void SaveThroughDialog(int n) {
    TfEcriOper dialogue;
    dialogue.CpteDefaut = 1;
    dialogue.FormShow();
    for (int i = 0; i < n; ++i) {
        dialogue.sdeDt->setText(Dt(i).toString(QStringLiteral("dd/MM/yyyy")));
        dialogue.cbPaimnt->setEditText(QStringLiteral("Carte"));
        dialogue.cbTiers->setEditText(QStringLiteral("Tiers %1").arg(i % 500));
        dialogue.sneDeb->setText(
            QString::number(Montant(i), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        dialogue.mNature->setPlainText(QStringLiteral("Opération %1").arg(i));
        dialogue.bOKClick();
        if (dialogue.CodeEcriEnreg == 0)
            throw std::runtime_error("the dialog did not save");
        dialogue.CodeEcriEnreg = 0;
    }
}

void BM_SaisieOperations(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double dialogue = 0, objets = 0, cpuDialogue = 0, cpuObjets = 0;
        {
            Dossier dossier;
            const auto debut = Clock::now();
            const double cpu = Processeur();
            SaveThroughDialog(n);
            cpuDialogue = Processeur() - cpu;
            dialogue = Seconds(debut);
        }
        {
            Dossier dossier;
            const auto debut = Clock::now();
            const double cpu = Processeur();
            SaveThroughObjects(n);
            cpuObjets = Processeur() - cpu;
            objets = Seconds(debut);
        }
        state.counters["cpu_ratio"] = cpuDialogue / cpuObjets;
        state.SetIterationTime(dialogue);
        state.counters["bare_ms"] = objets * 1000;
        state.counters["ratio"] = dialogue / objets;
        state.counters["goal"] = 1.5;
    }
}

BENCHMARK(BM_SaisieOperations)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // A refusal would show a box: the run stops instead.
    DefinitAfficheurBoite(
        [](const DemandeBoite& boite) -> int { throw std::runtime_error(boite.texte.toStdString()); });
    return bench::RunWindowBenchmarks(argc, argv, {});
}
