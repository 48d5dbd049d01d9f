/*
 * Checks the date helpers: names and parts, adding units to a date, and turning a preset period
 * code into two optional bounds. The periods and the current century depend on today, so their
 * tests put a fixed day in place of the clock before each call. The other tests pass their dates
 * in and need no fixture.
 */
#include "Dates.h"

#include <gtest/gtest.h>

namespace {

class Aujourdhui : public ::testing::Test {
protected:
    // The day is captured by value because the clock function outlives this call.
    void fixe(const QDate& jour) {
        DefinitHorloge([jour] { return jour; });
    }
    // The clock is shared by the whole program, so an empty function takes the place of the fixed
    // one; otherwise the day would leak into later tests.
    void TearDown() override { DefinitHorloge({}); }
};

std::optional<QDate> d(int a, int m, int j) {
    return QDate(a, m, j);
}

} // namespace

TEST(Dates, NamesAndParts) {
    EXPECT_EQ(NomMois(2, false), "Février");
    EXPECT_EQ(NomMois(2, true), "Fév");
    EXPECT_EQ(NomMois(12, true), "Déc");
    EXPECT_EQ(NomMois(9, true), "Sept");
    EXPECT_EQ(NomJour(QDate(2004, 2, 29)), "Dimanche");
    EXPECT_EQ(NomJour(QDate(2004, 3, 6)), "Samedi");
    EXPECT_EQ(NomJour(QDate(2004, 3, 1)), "Lundi");
    EXPECT_EQ(DernierJourMois(2004, 2), 29);
    EXPECT_EQ(DernierJourMois(2003, 2), 28);
    EXPECT_EQ(DernierJourMois(2003, 12), 31);
    const QDate jour(2004, 7, 14);
    EXPECT_EQ(AnneeDate(jour), 2004);
    EXPECT_EQ(MoisDate(jour), 7);
    EXPECT_EQ(JourDate(jour), 14);
}

TEST(AjouteDate, UnitsAndMonthArithmetic) {
    // Unit 0 is days, 1 months, 2 months ending on the last day of the month reached, 3 years;
    // other units change nothing. A day the target month lacks falls back to its last one: 31
    // January 2003 plus one month gives 28 February. Negative counts cross years: December 2003
    // less 13 months is November 2002.
    const std::tuple<QDate, int, int, QDate> cas[] = {
        {QDate(2003, 1, 31), 1, 1, QDate(2003, 2, 28)},   {QDate(2004, 1, 31), 1, 1, QDate(2004, 2, 29)},
        {QDate(2003, 1, 15), 1, 2, QDate(2003, 2, 28)},   {QDate(2003, 12, 15), 1, 1, QDate(2004, 1, 15)},
        {QDate(2004, 1, 15), -1, 1, QDate(2003, 12, 15)}, {QDate(2003, 12, 15), -13, 1, QDate(2002, 11, 15)},
        {QDate(2004, 3, 10), -5, 1, QDate(2003, 10, 10)}, {QDate(2004, 3, 31), -25, 2, QDate(2002, 2, 28)},
        {QDate(2004, 2, 29), 1, 3, QDate(2005, 2, 28)},   {QDate(2004, 2, 29), 4, 3, QDate(2008, 2, 29)},
        {QDate(2004, 2, 29), -1, 0, QDate(2004, 2, 28)},  {QDate(2004, 2, 29), 3, 4, QDate(2004, 2, 29)},
        {QDate(2004, 2, 29), 3, 255, QDate(2004, 2, 29)}};
    for (const auto& [depart, nombre, unite, attendu] : cas)
        EXPECT_EQ(AjouteDate(nombre, unite, depart), attendu)
            << depart.toString().toStdString() << " " << nombre << " " << unite;
}

TEST(AjouteDate, TimeOfDayKeptOnlyForDays) {
    const QDateTime moment(QDate(2004, 3, 10), QTime(14, 30, 5));
    EXPECT_EQ(AjouteDate(2, 0, moment), QDateTime(QDate(2004, 3, 12), QTime(14, 30, 5)));
    // Adding zero months still clears the time, so this isn't a neutral call; an unknown unit,
    // below, leaves even the time alone.
    EXPECT_EQ(AjouteDate(0, 1, moment), QDateTime(QDate(2004, 3, 10), QTime(0, 0)));
    EXPECT_EQ(AjouteDate(1, 3, moment), QDateTime(QDate(2005, 3, 10), QTime(0, 0)));
    EXPECT_EQ(AjouteDate(1, 9, moment), moment);
}

TEST_F(Aujourdhui, PresetPeriods) {
    fixe(QDate(2004, 3, 17));
    // An empty bound means open on that side. Codes 6 and 11 count 30 days from today: 17 March
    // back to 16 February, or on to 16 April. Codes 7 to 10 run between month ends, 2, 3, 6 and 12
    // months apart.
    const std::tuple<QString, std::optional<QDate>, std::optional<QDate>> cas[] = {
        {"0", {}, {}},
        {"1", {}, d(2004, 3, 17)},
        {"2", d(2004, 3, 1), d(2004, 3, 31)},
        {"3", d(2004, 1, 1), d(2004, 12, 31)},
        {"4", d(2004, 2, 1), d(2004, 2, 29)},
        {"5", d(2003, 1, 1), d(2003, 12, 31)},
        {"6", d(2004, 2, 16), d(2004, 3, 17)},
        {"7", d(2004, 1, 31), d(2004, 3, 31)},
        {"8", d(2003, 12, 31), d(2004, 3, 31)},
        {"9", d(2003, 9, 30), d(2004, 3, 31)},
        {"10", d(2003, 3, 31), d(2004, 3, 31)},
        {"11", d(2004, 3, 17), d(2004, 4, 16)},
        {"", {}, {}},
        {"abc", {}, {}},
        {"2.5", {}, {}},
        {"-1", {}, {}},
        {"12", {}, {}}};
    for (const auto& [code, debutAttendu, finAttendue] : cas) {
        // Both bounds start filled, so that an unknown code has to clear them rather than just
        // leave them.
        std::optional<QDate> debut = QDate(1999, 1, 1), fin = QDate(1999, 1, 1);
        BornesPeriode(code, debut, fin);
        EXPECT_EQ(debut, debutAttendu) << code.toStdString();
        EXPECT_EQ(fin, finAttendue) << code.toStdString();
    }
}

TEST_F(Aujourdhui, PresetsAcrossTheYearAndShortMonths) {
    std::optional<QDate> debut, fin;
    fixe(QDate(2004, 1, 10));
    BornesPeriode("4", debut, fin);
    EXPECT_EQ(debut, d(2003, 12, 1));
    EXPECT_EQ(fin, d(2003, 12, 31));
    fixe(QDate(2004, 4, 2));
    BornesPeriode("7", debut, fin);
    // Two months back from 30 April is moved to the true month end, 29 February in a leap year.
    EXPECT_EQ(debut, d(2004, 2, 29));
    EXPECT_EQ(fin, d(2004, 4, 30));
    EXPECT_EQ(SiecleCourant(), 21);
    fixe(QDate(1999, 12, 31));
    EXPECT_EQ(SiecleCourant(), 20);
}
