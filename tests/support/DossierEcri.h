/*
 * Supports tests of transaction objects from preparation to verification. One group of helpers
 * fills accounts, payment methods, categories and classes through the data modules, and another
 * fills a TEcri object and its temporary splits in memory or in the temporary table. After the
 * code under test has run, the last group reads the results back: balances, single values, rows,
 * or the whole dossier as text. The date, currencies and rates are set afresh for each test, on
 * top of the open dossier of the base class.
 */
#pragma once

#include "DossierDevises.h"

#include "data/Compteurs.h"
#include "data/DmClasse.h"
#include "data/DmCompte.h"
#include "data/DmEcri.h"
#include "data/DmPaiement.h"
#include "data/DmRubrique.h"
#include "db/Query.h"
#include "dossier/Devises.h"
#include "dossier/PrefDossier.h"
#include "ecri/Ecri.h"
#include "services/Dates.h"

#include <QCoreApplication>

#include <map>

#include "PrintQString.h"

// The stored figures of an account.
struct Soldes {
    double reel = 0;
    double bqe = 0;
    double diff = 0;
    int nboper = 0;
    // Compares the doubles exactly, without tolerance, so expected balances must equal the stored
    // figures to the last bit.
    bool operator==(const Soldes&) const = default;
};

// GoogleTest finds this function by argument type and uses it in failure messages; it must stay in
// the same namespace as Soldes.
inline void PrintTo(const Soldes& s, std::ostream* os) {
    *os << "{reel " << s.reel << ", bqe " << s.bqe << ", diff " << s.diff << ", nboper " << s.nboper << "}";
}

// An open dossier for the transaction objects: dossier and local currency EUR, accounts in EUR and
// USD, today fixed at 15 May 2024, the default preferences (cheque format -7).
class SurDossierEcri : public SurDossierOuvert {
protected:
    // Being static, it can be used in the clock function of SetUp without a capture.
    static inline const QDate kAujourdhui{2024, 5, 15};

    void SetUp() override {
        // Must come first, since it creates dmDossier and posts the record that is edited below.
        SurDossierOuvert::SetUp();
        DefinitHorloge([] { return kAujourdhui; });
        TableDossier& d = dmDossier->tDossier;
        d.Edit();
        d.Prenom->SetAsString(QStringLiteral("Jeanne"));
        d.Devise->SetAsString(QStringLiteral("EUR"));
        d.Post();
        // The base class leaves the preferences unset; they belong to dmDossier and go with it.
        dmDossier->Prefs = std::make_unique<TPrefDossier>();
        AjouteDevise(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("EUR"), 2);
        AjouteDevise(QStringLiteral("USD"), QStringLiteral("Dollar US"), QStringLiteral("USD"), 2);
        AjouteDevise(QStringLiteral("FRF"), QStringLiteral("Franc"), QStringLiteral("FRF"), 2);
        w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), QDate(2024, 1, 1), 0.9, 1.1);
        // The fixed conversion rate of the franc, 6.55957 to the euro, with its rounded inverse: 1
        // / 6.55957 = 0.15244902.
        w_EnregTauxChange(QStringLiteral("FRF"), QStringLiteral("EUR"), QDate(2000, 1, 1), 0.15244902,
                          6.55957);
    }

    void TearDown() override {
        // Takes the fixed date back before the base class deletes the dossier.
        DefinitHorloge({});
        SurDossierOuvert::TearDown();
    }

    // A new bank account; its balances start at the opening balance.
    static int Compte(const QString& devise = QStringLiteral("EUR"), double soldeInit = 0, int numchq1 = 1,
                      int numchq2 = 1) {
        // Called on every use, so a test can begin with an account without preparing the module
        // itself.
        CreeDmCompte();
        TableCompte& c = dmCompte->tCpte;
        c.Last();
        // Numbers follow the last row: 1 in an empty table, then 2 and so on. The code is returned
        // because the other helpers and the queries need it.
        const int code = c.IsEmpty() ? 1 : c.Code->AsInteger() + 1;
        c.Append();
        c.Code->SetAsInteger(code);
        c.Lib->SetAsString(QStringLiteral("Compte %1").arg(code));
        c.Abrev->SetAsString(QStringLiteral("C%1").arg(code));
        c.Type->SetAsString(QStringLiteral("B"));
        c.Devise->SetAsString(devise);
        c.Soldeinit->SetAsFloat(soldeInit);
        // All three balances start from the same figure and the operation counts at 0, as for an
        // account with no operations yet.
        c.Soldereel->SetAsFloat(soldeInit);
        c.Soldebqe->SetAsFloat(soldeInit);
        c.Soldediff->SetAsFloat(soldeInit);
        c.Nboper->SetAsInteger(0);
        c.Nboperarch->SetAsInteger(0);
        c.Dernecr->SetAsInteger(0);
        c.Numchq1->SetAsInteger(numchq1);
        c.Numchq2->SetAsInteger(numchq2);
        c.Post();
        return code;
    }

    // The code comes from the caller here and in the two helpers below, whereas Compte numbers its
    // own rows.
    static void Paiement(int code, const QString& lib, const QString& chqauto) {
        CreeDmPaiement();
        TablePaiemnt& p = dmPaiement->tPaiement;
        p.Append();
        p.Code->SetAsInteger(code);
        p.Lib->SetAsString(lib);
        p.Chqauto->SetAsString(chqauto);
        p.Post();
    }

    static void Rubrique(int code, const QString& lib, const QString& nature = QString()) {
        CreeDmRubrique();
        TableRubrique& r = dmRubrique->tRub;
        r.Append();
        r.Code->SetAsInteger(code);
        r.Lib->SetAsString(lib);
        r.Nature->SetAsString(nature);
        // Every category made here is of kind "D"; a test that needs another must change the row
        // itself.
        r.Categ->SetAsString(QStringLiteral("D"));
        r.Post();
    }

    static void Classe(int code, const QString& lib) {
        CreeDmClasse();
        TableClasse& c = dmClasse->tClasse;
        c.Append();
        c.Code->SetAsInteger(code);
        c.Lib->SetAsString(lib);
        c.Post();
    }

    // Adds a line to the object's temporary split set (a new set when it has none).
    static void LigneTmp(TEcri& ecri, int rubrique, const QString& sens, double mt, QVariant classe = {}) {
        // Zero or less means that the object has no set yet. The new code is kept in the object,
        // so later calls add to the same set.
        if (ecri.VentilTmp <= 0)
            ecri.VentilTmp = w_NouvCodeVentilTmp(-1);
        // dmEcri is not created here, so it must exist before the first call.
        TableVentiltmp& t = dmEcri->tVentiltmp;
        t.Append();
        t.Code->SetAsInteger(ecri.VentilTmp);
        // The row number is taken from the record count of the table, not from a counter kept in
        // the object.
        t.Nr->SetAsInteger(t.RecordCount() + 1);
        t.Rubrique->SetAsInteger(rubrique);
        t.Classe->SetValue(classe);
        t.Sens->SetAsString(sens);
        t.Mt->SetAsFloat(mt);
        // The amount is stored twice, in Mt and in the column of its direction: "D" with 25 sets
        // Mt and Mtdeb to 25 and does not touch Mtcred. Any direction other than "D" counts as a
        // credit.
        if (sens == QLatin1String("D"))
            t.Mtdeb->SetAsFloat(mt);
        else
            t.Mtcred->SetAsFloat(mt);
        t.Post();
    }

    // Fills an object for a new operation of the register.
    template <class T>
    static void Oper(T& ecri, int cpte, const QString& sens, double mt,
                     const QString& etat = QStringLiteral("E"),
                     const QString& devise = QStringLiteral("EUR")) {
        // Comes first, so that the values below are set on a reset object and not wiped by it.
        ecri.Initialise();
        ecri.Genre = QStringLiteral("O");
        ecri.Type = QStringLiteral("N");
        ecri.Cpte = cpte;
        // Five days before the fixed date, so the operation lies in the past.
        ecri.Dt = QDate(2024, 5, 10);
        ecri.Etat = etat;
        ecri.Sens = sens;
        ecri.Devise = devise;
        // Only the amount in the operation's currency is given; Mt and Cours stay as Initialise
        // left them.
        ecri.MtDevise = mt;
    }

    // Fills an object for a new transfer from debit account cpteD to credit account cpteC.
    template <class T> static void Virement(T& ecri, int cpteD, int cpteC, double mt) {
        // Must precede the transfer fields, because it resets the object. It also makes the debit
        // account the object's own account, with direction "D" and currency EUR.
        Oper(ecri, cpteD, QStringLiteral("D"), mt);
        ecri.Type = QStringLiteral("V");
        ecri.CpteD = cpteD;
        ecri.CpteC = cpteC;
        // A rate of 1 on both sides suits two accounts in EUR; a test with a USD account sets its
        // own rate afterwards.
        ecri.CoursD = 1;
        ecri.CoursC = 1;
    }

    // The rows of a statement, each value as the engine gives it; :p0, :p1... are the parameters.
    static QList<QVariantList> Lignes(const QString& sql, const QVariantList& params = {}) {
        db::Query q;
        q.SetDatabaseName(dbnLedgora);
        q.SetSQL({sql});
        // The position in the list gives the name: params {7, "E"} fill :p0 with 7 and :p1 with
        // "E". The values are set before the query is opened.
        for (int i = 0; i < params.size(); ++i)
            q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(params.at(i));
        q.Open();
        QList<QVariantList> lignes;
        for (q.First(); !q.Eof(); q.Next()) {
            QVariantList ligne;
            // Values keep the column order of the select, so a caller reads them as
            // lignes[row][column].
            for (int i = 0; i < q.FieldCount(); ++i)
                ligne << q.Fields(i).Value();
            lignes << ligne;
        }
        q.Close();
        return lignes;
    }

    static QVariant Valeur(const QString& sql, const QVariantList& params = {}) {
        const QList<QVariantList> lignes = Lignes(sql, params);
        // An invalid QVariant stands for a statement without rows; converted with toInt() it
        // becomes 0.
        return lignes.isEmpty() ? QVariant() : lignes.first().value(0);
    }

    static int Nombre(const QString& table) {
        // The name is placed in the text of the statement because SQL does not accept a table name
        // as a parameter.
        return Valeur(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

    static Soldes SoldesCpte(int cpte) {
        const QVariantList l =
            Lignes(QStringLiteral("select Soldereel, Soldebqe, Soldediff, Nboper from Compte "
                                  "where Code = :p0"),
                   {cpte})
                .value(0);
        // An unknown account gives an empty row, and each missing value converts to 0. It
        // therefore looks the same as an account whose figures are all zero.
        return {l.value(0).toDouble(), l.value(1).toDouble(), l.value(2).toDouble(), l.value(3).toInt()};
    }

    // Every row of every table of the dossier, as text, in storage order.
    static std::map<QString, QStringList> Contenu() {
        std::map<QString, QStringList> contenu;
        // Needs dmEcri, whose table gives access to the database. Two results taken before and
        // after a call can be compared to show that it changed nothing.
        for (const QString& table : dmEcri->tEcri.GetDatabase().TableNames()) {
            // Keys are in lower case, so look tables up that way. The entry is made before any row
            // is read, so an empty table appears too.
            QStringList& lignes = contenu[table.toLower()];
            for (const QVariantList& ligne :
                 Lignes(QStringLiteral("select * from %1 order by rowid").arg(table))) {
                QStringList valeurs;
                // An invalid value is written as <null> to tell it from an empty text: the values
                // 1, invalid and "" give "1|<null>|".
                for (const QVariant& v : ligne)
                    valeurs << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
                lignes << valeurs.join(u'|');
            }
        }
        return contenu;
    }

    // The fields of a transaction object, as text.
    static QStringList Champs(const TEcri& e) {
        auto d = [](const std::optional<QDate>& date) {
            return date ? date->toString(Qt::ISODate) : QStringLiteral("<null>");
        };
        // The order is fixed, so two objects can be compared position by position. Doubles are
        // written with 17 digits, enough for different values to give different texts. A field
        // added to TEcri is compared only once it is listed here.
        return {QString::number(e.Code),
                QString::number(e.CodeDemande),
                QString::number(e.Cpte),
                QString::number(e.Nr),
                e.Dt.toString(Qt::ISODate),
                e.Genre,
                e.Type,
                e.Etat,
                e.Devise,
                e.Sens,
                QString::number(e.Mt, 'g', 17),
                QString::number(e.MtDevise, 'g', 17),
                QString::number(e.Cours, 'g', 17),
                QString::number(e.Nrventil),
                QString::number(e.Ventil),
                e.Paimnt,
                e.Tiers,
                e.Nature,
                d(e.Dtpoint),
                d(e.Dtdeb),
                QString::number(e.VentilTmp),
                QString::number(e.CodeD),
                QString::number(e.CodeC),
                QString::number(e.CpteD),
                QString::number(e.CpteC),
                QString::number(e.NrD),
                QString::number(e.NrC),
                QString::number(e.MtD, 'g', 17),
                QString::number(e.MtC, 'g', 17),
                QString::number(e.CoursD, 'g', 17),
                QString::number(e.CoursC, 'g', 17),
                d(e.DtpointD),
                d(e.DtpointC)};
    }

    // The step code of each internal-error report ("DmEcrit/TEcri.Charge/10").
    QStringList Etapes() const {
        QStringList etapes;
        // A report with fewer than three lines gives an empty step instead of failing, and an
        // empty list means that nothing was reported.
        for (const QStringList& rapport : rapports_)
            etapes << rapport.value(2);
        return etapes;
    }
};
