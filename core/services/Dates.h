#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Today's date; replaceable so that tests fix the day (an empty function restores the system clock).
QDate Aujourdhui();
void DefinitHorloge(std::function<QDate()> horloge);

int AnneeDate(const QDate& date);
int MoisDate(const QDate& date);
int JourDate(const QDate& date);

// The month's French name (long or short); month in 1-12.
QString NomMois(int mois, bool court);
// The date's French weekday name.
QString NomJour(const QDate& date);
// The number of the month's last day (28 to 31).
int DernierJourMois(int annee, int mois);

// Shifts a date. Unit 0: days, keeping the time of day; 1: months, same day or the target month's last
// day; 2: months, always on the last day; 3: years (29 February becomes 28 February). Units 1 to 3
// drop the time of day; any other unit returns the date unchanged.
QDateTime AjouteDate(int nombre, int unite, const QDateTime& date);
QDate AjouteDate(int nombre, int unite, const QDate& date);

// Today's year div 100, plus 1.
int SiecleCourant();

// The bounds of a numbered period preset; a missing bound is std::nullopt. A code that is not a whole
// number counts as 0.
void BornesPeriode(const QString& code, std::optional<QDate>& debut, std::optional<QDate>& fin);
