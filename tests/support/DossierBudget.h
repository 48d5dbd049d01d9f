/*
 * Prepares a dossier whose budget lines can be predicted, and reads those lines back. Tests put
 * categories, budgets and operations into the tables with plain SQL, then have TLignesBudget build
 * the lines and look them up by category or type. The clock, the currencies and the two accounts
 * are set before each test, on top of the open dossier of the base class. Internal errors are read
 * from the reports that the base class collects.
 */
#pragma once

#include "DossierDevises.h"

#include "base/Errors.h"
#include "budget/LibBudg.h"
#include "budget/LignesBudget.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "services/Dates.h"

#include <QDate>
#include <QStringList>

#include <vector>

// An open dossier in EUR with an account of each currency (1 EUR, 2 USD at 0.9 EUR) and budgets
// written straight into the tables; today is 15 May 2024.
class SurDossierBudget : public SurDossierOuvert {
protected:
    void SetUp() override {
        // Must come first: it creates dmDossier and opens the tables used below.
        SurDossierOuvert::SetUp();
        DefinitHorloge([] { return QDate(2024, 5, 15); });
        // The base class posted the record in CHF, so it is edited rather than appended.
        dmDossier->tDossier.Edit();
        dmDossier->tDossier.Devise->SetAsString(QStringLiteral("EUR"));
        dmDossier->tDossier.Post();
        AjouteDevise(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("EUR"), 2);
        AjouteDevise(QStringLiteral("USD"), QStringLiteral("Dollar US"), QStringLiteral("USD"), 2);
        w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), QDate(2024, 1, 1), 0.9, 1.1);
        Sql("insert into Compte (Code, Lib, Type, Devise) values (1, 'Courant', 'B', 'EUR')");
        Sql("insert into Compte (Code, Lib, Type, Devise) values (2, 'Dollars', 'B', 'USD')");
    }

    void TearDown() override {
        DefinitHorloge({});
        SurDossierOuvert::TearDown();
    }

    void Sql(const char* sql, const QVariantList& params = {}) const {
        dossier_.Base().ExecSQL(QString::fromUtf8(sql), params);
    }

    // The parent code is written as given, without a check that such a category exists; 0 is
    // stored when none is named.
    void Rub(int code, const QString& lib, const QString& categ, int parent = 0) const {
        Sql("insert into Rubrique (Code, Lib, Categ, RubParent) values (?, ?, ?, ?)",
            {code, lib, categ, parent});
    }

    // The reference period is the whole of 2023, the year before the fixed date. Budget(3) is
    // labelled "Budget 3", with "B3" as its short name.
    void Budget(int code, bool autoCalc = true, int arrondi = 0,
                const QString& devise = QStringLiteral("EUR")) const {
        Sql("insert into Budget (Code, Lib, Abrev, Devise, AnneeRef, DtDeb, DtFin, Nbmois, Arrondi, Auto, "
            "Derlig) "
            "values (?, ?, ?, ?, 2023, '2023-01-01', '2023-12-31', 12, ?, ?, 0)",
            {code, QStringLiteral("Budget %1").arg(code), QStringLiteral("B%1").arg(code), devise, arrondi,
             autoCalc ? kBudgetAuto : kBudgetManuel});
    }

    // A register operation with one split per (category, direction, amount); the dossier-currency
    // amounts are the amounts, signed (the tests keep to the euro account for them).
    struct Ventil {
        int rub;
        // "D" makes the dossier-currency amount negative; any other direction leaves it positive.
        const char* sens;
        double mt;
    };
    void Oper(const QDate& dt, std::vector<Ventil> ventils, int cpte = 1, const char* genre = "O",
              const char* etat = "E") {
        const int code = ++derOper_;
        // The operation itself always carries direction D and amount 0; the real amounts are only
        // in its splits. Its own code also serves as the split code that links the two tables.
        Sql("insert into Ecri (Code, Cpte, Dt, Genre, Type, Etat, Sens, Mt, Nrventil, Ventil) "
            "values (?, ?, ?, ?, 'N', ?, 'D', 0, ?, ?)",
            {code, cpte, dt, QString::fromLatin1(genre), QString::fromLatin1(etat), int(ventils.size()),
             code});
        int nr = 0;
        // Splits are numbered from 1. A split {5, "D", 40} is stored with Mt 40 and Mtdvd -40;
        // with "C" both are 40.
        for (const Ventil& v : ventils)
            Sql("insert into Ventil (Code, Nr, Rubrique, Sens, Mt, Mtdvd) values (?, ?, ?, ?, ?, ?)",
                {code, ++nr, v.rub, QString::fromLatin1(v.sens), v.mt, (*v.sens == 'D' ? -v.mt : v.mt)});
    }

    // Builds the lines anew on each call, so changes made to the tables in between are seen.
    static std::vector<TLigneBudget> Lignes(int budget) { return TLignesBudget(budget).Lignes; }

    // Returns a reference into the caller's vector, so keep that vector in a variable: with
    // LigneRub(Lignes(1), 5) the reference dies at the end of the statement. The first match wins.
    static const TLigneBudget& LigneRub(const std::vector<TLigneBudget>& lignes, int rub,
                                        const QString& type = kLigRubrique) {
        for (const TLigneBudget& l : lignes)
            if (l.Rubrique == rub && l.Type == type)
                return l;
        throw std::runtime_error("no line of category " + std::to_string(rub));
    }

    static const TLigneBudget& LigneType(const std::vector<TLigneBudget>& lignes, const QString& type) {
        for (const TLigneBudget& l : lignes)
            if (l.Type == type)
                return l;
        // Throwing makes the test fail with the missing type named, instead of returning a line
        // that does not exist.
        throw std::runtime_error("no line of type " + type.toStdString());
    }

    static int Derlig(int budget) {
        db::Reader r(BaseBudget(), QStringLiteral("select Derlig from Budget where Code = ?"), {budget});
        // -1 means that there is no such budget, as distinct from the 0 that Budget() writes.
        return r.Next() ? r.AsInteger(0) : -1;
    }

    // The labels of the lines, trimmed, in line order; each line's number must be its place.
    static QStringList Libelles(int budget) {
        QStringList libs;
        int attendu = 0;
        for (const TLigneBudget& l : Lignes(budget)) {
            // Numbers must run 1, 2, 3 without gaps. A mismatch is recorded but the labels are
            // still returned.
            EXPECT_EQ(l.Nrlig, ++attendu) << l.Lib.toStdString();
            libs << l.Lib.trimmed();
        }
        return libs;
    }

    // Runs the call, which must report one internal error and abandon: its "module/routine/step"
    // and its message.
    template <class Appel> QStringList ErreurInterneDe(Appel appel) {
        const qsizetype avant = rapports_.size();
        EXPECT_THROW(appel(), base::EAbort);
        // With no new report, or several, the empty list makes the caller's comparison fail.
        if (rapports_.size() != avant + 1)
            return {};
        // Both positions are read with at(), so a report must have at least six lines.
        return {rapports_.last().at(2), rapports_.last().at(5)};
    }

private:
    int derOper_ = 0;
};
