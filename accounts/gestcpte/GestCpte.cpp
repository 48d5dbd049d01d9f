#include "GestCpte.h"

#include "LdgrRes.h"
#include "Voisins.h"

#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/Codes.h"
#include "grid/KlevDBGrid.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>

namespace {

constexpr int kImageGestionnaire = 20;
constexpr int kLargeurInitiale = 620;
constexpr int kHauteurInitiale = 360;

// The balances shown, each with the stored balance it converts.
const std::pair<const char*, const char*> kSoldes[] = {
    {"SoldeReelAff", "Soldereel"}, {"SoldeBqeAff", "Soldebqe"}, {"SoldeDiffAff", "Soldediff"}};

} // namespace

TfGestCpte::TfGestCpte(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fGestCpte"));
    Tag = GenreFenetre::GestCpte;
    setWindowTitle(QStringLiteral("Gestionnaire de comptes"));
    lTitre->setText(QStringLiteral("Gestionnaire de comptes"));
    if (dmLdgrRes() && kImageGestionnaire < dmLdgrRes()->ilBoutons.size())
        setWindowIcon(dmLdgrRes()->ilBoutons.at(kImageGestionnaire));

    tCpte.SetIndexName(QStringLiteral("I_Lib"));
    for (const auto& [affiche, stocke] : kSoldes)
        tCpte.AddCalculatedField(QLatin1String(affiche), db::FieldType::Float);
    tCpte.OnCalcFields = [this](db::DataSet&) { tCpteCalcFields(); };

    sdbgCpte = new TKlevDBGrid(this);
    sdbgCpte->setObjectName(QStringLiteral("sdbgCpte"));
    sdbgCpte->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
    const Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignVCenter;
    sdbgCpte->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 185);
    sdbgCpte->AddColumn(QStringLiteral("Abrev"), QStringLiteral("Abréviation"), 85);
    sdbgCpte->AddColumn(QStringLiteral("SoldeReelAff"), QStringLiteral("Solde réel"), 95, aDroite);
    sdbgCpte->AddColumn(QStringLiteral("SoldeBqeAff"), QStringLiteral("Solde banque"), 95, aDroite);
    sdbgCpte->AddColumn(QStringLiteral("SoldeDiffAff"), QStringLiteral("Solde différé"), 95, aDroite);
    sdbgCpte->SetDataSet(&tCpte);
    layout()->addWidget(sdbgCpte);

    // The window's size until Dossier.dsk gives it one.
    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

TfGestCpte::~TfGestCpte() {
    if (fGestCpte == this)
        fGestCpte = nullptr;
}

TKlevDBGrid* TfGestCpte::GetGrille(int) const {
    return sdbgCpte;
}

void TfGestCpte::FiltreComptes() {
    tCpte.Close();
    QString filtre = QStringLiteral("Type = '%1'").arg(kCompteBanque);
    if (dmDossier && dmDossier->Prefs && !dmDossier->Prefs->GestCptesAffCptesVerr)
        filtre += QStringLiteral(" and Verrouille = 0");
    tCpte.SetFilter(filtre);
    tCpte.SetFiltered(true);
    ChargeFormats();
    tCpte.Open();
}

void TfGestCpte::ChargeFormats() {
    deviseDossier_ = w_DeviseDossier();
    jour_ = QDate::currentDate();
    const QString format = dmDossier ? dmDossier->FormatMontantDossier : QString();
    for (const auto& [affiche, stocke] : kSoldes)
        tCpte.FieldByName(QLatin1String(affiche)).SetDisplayFormat(format);
}

// Each balance in the dossier's currency at today's rate; no value when the rate is missing.
void TfGestCpte::tCpteCalcFields() {
    // The blank record of an empty list has no currency to convert from.
    const std::optional<double> taux =
        tCpte.Devise->IsNull() ? std::nullopt
                               : w_TauxChangeAffichage(tCpte.Devise->AsString(), deviseDossier_, jour_);
    for (const auto& [affiche, stocke] : kSoldes) {
        db::Field& champ = tCpte.FieldByName(QLatin1String(affiche));
        if (taux)
            champ.SetAsFloat(tCpte.FieldByName(QLatin1String(stocke)).AsFloat() * *taux);
        else
            champ.Clear();
    }
}

void TfGestCpte::FormShow() {
    TfAncMDI::FormShow();
    FiltreComptes();
    SousFenetre()->move(0, 0);
    AppliqueOptionsAff();
}

void TfGestCpte::FormActivate() {
    TfAncMDI::FormActivate();
    if (QWidget* principale = FenetrePrincipale()) {
        if (auto* action = principale->findChild<QAction*>(QStringLiteral("aAffichageGestCptes")))
            action->setChecked(true);
    }
}

void TfGestCpte::ActualiseFenetre() {
    TfAncMDI::ActualiseFenetre();
    if (!tCpte.Active())
        return;
    ChargeFormats();
    tCpte.Refresh();
}

void TfGestCpte::MenuEditionNouvOper() {
    if (const auto& saisie = FenetresVoisines().NouvOper)
        saisie(FenetrePrincipale(), tCpte.IsEmpty() ? 0 : tCpteCode->AsInteger());
}

void TfGestCpte::MenuEditionVirement() {
    if (const auto& saisie = FenetresVoisines().NouvVirement)
        saisie(FenetrePrincipale(), tCpte.IsEmpty() ? 0 : tCpteCode->AsInteger());
}

void TfGestCpte::FormDestroy() {
    TfAncMDI::FormDestroy();
    tCpte.Close();
}

void TfGestCpte::closeEvent(QCloseEvent* evenement) {
    TfAncMDI::closeEvent(evenement);
    evenement->ignore();
    if (MsgQuestion(this,
                    QStringLiteral("La fermeture du gestionnaire de comptes va entrainer la fermeture du "
                                   "dossier.\r\r\nConfirmez-vous la fermeture du dossier ?")) == IDYES &&
        FermeDossier)
        // Closing the dossier frees this window: not from inside its own close handler.
        QMetaObject::invokeMethod(QCoreApplication::instance(), FermeDossier, Qt::QueuedConnection);
}
