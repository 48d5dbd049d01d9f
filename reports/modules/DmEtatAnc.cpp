/*
 * Prepares what a report prints from: loads the criteria, settles sort keys, currency and rate,
 * opens the data, and gathers datasets and variables. Init does this from a definition file, while
 * Actualise closes and rebuilds with the criteria already in memory. InitVariables relies on the
 * currency and rate set by ConstruitRequetes, and has to run before Sources, which hands over
 * Variables as they stand. The period functions at the end keep no state and share one convention:
 * type 1 counts years, other types count months.
 */
#include "DmEtatAnc.h"

#include "data/DataModule.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "ecri/LibEcri.h"
#include "services/Dates.h"
#include "services/Outils.h"

#include <QLocale>

#include <tuple>

// These strings put the field before the equals sign and its label after it, the reverse of the
// lines in Champs.
TdmEtatsAnc::TdmEtatsAnc()
    : frxdbdsDossier(
          QStringLiteral("Dossier"), tDossier,
          {QStringLiteral("Nom=Nom"), QStringLiteral("Prenom=Prénom"), QStringLiteral("Lib=Libellé"),
           QStringLiteral("ID=Numéro interne"), QStringLiteral("Adr1=Adresse 1"),
           QStringLiteral("Adr2=Adresse 2"), QStringLiteral("Adr3=Adresse 3"),
           QStringLiteral("Cp=Code postal"), QStringLiteral("Ville=Ville"), QStringLiteral("Tel=Téléphone"),
           QStringLiteral("Rmq=Notes"), QStringLiteral("Devise=Devise"),
           QStringLiteral("DtCreat=Date de création"), QStringLiteral("DtModif=Date de modification"),
           QStringLiteral("TmpOuv=Temps d'ouverture"), QStringLiteral("NbOuv=Nombre d'ouvertures"),
           QStringLiteral("DtSvg=Date de dernière sauvegarde"),
           QStringLiteral("NbSvg=Nombre de sauvegardes")}) {
    tDossier.SetDatabaseName(dbnLedgora);
    tDossier.SetTableName(QStringLiteral("Dossier"));
}

TdmEtatsAnc::~TdmEtatsAnc() = default;

// Champs must be filled before ConstruitRequetes, which checks the loaded sort keys against it.
void TdmEtatsAnc::Init(const QString& FichierDefinition) {
    Champs = ListeChamps().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    Champs.sort();
    InitPagesCriteres();
    SablierActif sablier;
    Criteres.Charge(FichierDefinition);
    ConstruitRequetes();
    OuvreDonnees();
}

void TdmEtatsAnc::Actualise() {
    SablierActif sablier;
    FermeDonnees();
    ConstruitRequetes();
    OuvreDonnees();
}

void TdmEtatsAnc::FermeDonnees() {
    tDossier.Close();
}

void TdmEtatsAnc::OuvreDonnees() {
    tDossier.Open();
}

void TdmEtatsAnc::InitPagesCriteres() {
    // Clears every flag, so pages shown by MontrePages before this call would be lost.
    PagesCriteres.fill(false);
    MontrePages({PageCriteres::Devise});
}

void TdmEtatsAnc::MontrePages(const QList<PageCriteres>& Pages) {
    for (PageCriteres page : Pages)
        PagesCriteres[static_cast<size_t>(page)] = true;
}

// Keeps only the sort expressions found after the equals sign of a Champs line, in their saved
// order: "A,B,C" becomes "A,C" when the report has no field B. If none remain, the default sort
// applies. An empty currency becomes the dossier's, and the rate is the one for today, not for the
// report's dates.
void TdmEtatsAnc::ConstruitRequetes() {
    QStringList cles;
    for (const QString& expression : Criteres.CleTri.split(u',', Qt::SkipEmptyParts))
        for (const QString& ligne : Champs)
            if (ligne.endsWith(u'=' + expression)) {
                cles << expression;
                break;
            }
    Criteres.CleTri = cles.isEmpty() ? TriParDefaut() : cles.join(u',');
    if (Criteres.Devise.isEmpty())
        Criteres.Devise = w_DeviseDossier();
    NbDecimales = 10;
    TauxDevise = w_TauxChange(w_DeviseDossier(), Criteres.Devise, QDate::currentDate());
}

void TdmEtatsAnc::InitVariables() {
    Variables.clear();
    Variables.insert(QStringLiteral("Devise état"),
                     w_RechDvseCode(Criteres.Devise) ? dmDossier->tDevise.Lib->AsString() : QString());
    if (Page(PageCriteres::Operations)) {
        const auto texte = [](const std::optional<QDate>& d) {
            return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
        };
        const std::optional<QDate>& deb = Criteres.OperDtDeb;
        const std::optional<QDate>& fin = Criteres.OperDtFin;
        // A missing bound is stored as an empty string, so the variable exists either way but is
        // not always a date.
        Variables.insert(QStringLiteral("Date début"), deb ? QVariant(*deb) : QVariant(QString()));
        Variables.insert(QStringLiteral("Date fin"), fin ? QVariant(*fin) : QVariant(QString()));
        QString plage = QStringLiteral("Toutes les dates");
        if (deb && fin)
            plage = QStringLiteral("Du %1 au %2").arg(texte(deb), texte(fin));
        else if (deb)
            plage = QStringLiteral("A partir du %1").arg(texte(deb));
        else if (fin)
            plage = QStringLiteral("Jusqu'au %1").arg(texte(fin));
        Variables.insert(QStringLiteral("Plage de date"), plage);
    }
    if (Page(PageCriteres::Comptes)) {
        // The balances must be computed first; each is then converted with TauxDevise and rounded
        // last.
        CalculeSoldesDepart();
        Variables.insert(QStringLiteral("Solde réel départ"),
                         w_Arrondi(NbDecimales, SoldeReelDepart * TauxDevise));
        Variables.insert(QStringLiteral("Solde banque départ"),
                         w_Arrondi(NbDecimales, SoldeBanqueDepart * TauxDevise));
        Variables.insert(QStringLiteral("Solde différé départ"),
                         w_Arrondi(NbDecimales, SoldeDiffereDepart * TauxDevise));
    }
}

void TdmEtatsAnc::CalculeSoldesDepart() {
    // Without a start date the limit is the first day of year 1, a valid date earlier than any
    // realistic operation.
    const QDate limite = Criteres.OperDtDeb ? *Criteres.OperDtDeb : QDate(1, 1, 1);
    w_TotalSoldesAvantDate(&Criteres.Comptes, SoldeReelDepart, SoldeBanqueDepart, limite, SoldeDiffereDepart);
}

namespace {

// The date of the query's only field (Null when nothing matched), read and closed again.
QVariant DateRequete(db::Query& Requete) {
    Requete.Open();
    const QVariant date = Requete.Eof() ? QVariant() : Requete.Fields(0).Value();
    Requete.Close();
    return date;
}

} // namespace

// Takes each bound from the criteria, or runs its query when the criterion is missing. Returns
// false when a needed query gives no date or when the start falls after the end. DtDeb and DtFin
// may already have been changed by then, so use them only on true.
bool TdmEtatsAnc::BornesPeriodes(db::Query& PremDt, db::Query& DernDt, QDate& DtDeb, QDate& DtFin) const {
    for (auto [critere, requete, date] : {std::tuple{&Criteres.OperDtDeb, &PremDt, &DtDeb},
                                          std::tuple{&Criteres.OperDtFin, &DernDt, &DtFin}}) {
        if (*critere) {
            *date = **critere;
            continue;
        }
        const QVariant lue = DateRequete(*requete);
        if (lue.isNull())
            return false;
        *date = lue.toDate();
    }
    return DtDeb <= DtFin;
}

report::Sources TdmEtatsAnc::Sources() const {
    report::Sources s;
    s.datasets = JeuxEtat();
    // The dossier dataset is added by address, so this object must outlive any use of the result.
    s.datasets.append(&frxdbdsDossier);
    s.variables = Variables;
    return s;
}

// Counts both end periods and ignores the days: November 2023 to February 2024 gives 12 + 2 - 11 +
// 1 = 4 months.
int TdmEtatsAnc::NbPeriodes(int TypePeriode, const QDate& DtDeb, const QDate& DtFin) {
    if (TypePeriode == 1)
        return DtFin.year() - DtDeb.year() + 1;
    return (DtFin.year() - DtDeb.year()) * 12 + DtFin.month() - DtDeb.month() + 1;
}

// Zero-based, so the last period has index NbPeriodes - 1: February 2024 counted from November
// 2023 is 3. A date in a period before DtDeb gives a negative index.
int TdmEtatsAnc::IndicePeriode(int TypePeriode, const QDate& Dt, const QDate& DtDeb) {
    if (TypePeriode == 1)
        return Dt.year() - DtDeb.year();
    return (Dt.year() - DtDeb.year()) * 12 + Dt.month() - DtDeb.month();
}

// Reverses IndicePeriode for indexes from 0 up. Mois is 0 for yearly periods, which have no month.
void TdmEtatsAnc::AnneeMoisPeriode(int Indice, int TypePeriode, const QDate& DtDeb, int& Annee, int& Mois) {
    if (TypePeriode == 1) {
        Annee = DtDeb.year() + Indice;
        Mois = 0;
        return;
    }
    Annee = DtDeb.year() + Indice / 12;
    Mois = DtDeb.month() + Indice % 12;
    // Index 3 from November 2023 gives month 14, hence February 2024. One correction is enough, as
    // the sum is at most 12 + 11 = 23.
    if (Mois > 12) {
        Mois -= 12;
        ++Annee;
    }
}

QString TdmEtatsAnc::LibPeriode(int Indice, int TypePeriode, const QDate& DtDeb) {
    int annee = 0, mois = 0;
    AnneeMoisPeriode(Indice, TypePeriode, DtDeb, annee, mois);
    if (TypePeriode == 1)
        return QString::number(annee);
    return NomMois(mois, true) + u' ' + QString::number(annee);
}
