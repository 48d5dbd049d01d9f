/*
 * Supplies the current day, names dates in French, shifts them by days, months or years, and turns
 * period codes into bounds. Month arithmetic goes through the first of the target month, a day no
 * month lacks, and only then picks the day, so a short month cannot yield an invalid date.
 * SiecleCourant and BornesPeriode read the day through Aujourdhui, so a function installed with
 * DefinitHorloge governs them too.
 */
#include "Dates.h"

#include <array>

namespace {

std::function<QDate()>& horloge() {
    static std::function<QDate()> h;
    return h;
}

const std::array<const char*, 12> kMoisLongs = {"Janvier",   "Février", "Mars",     "Avril",
                                                "Mai",       "Juin",    "Juillet",  "Août",
                                                "Septembre", "Octobre", "Novembre", "Décembre"};
const std::array<const char*, 12> kMoisCourts = {"Janv", "Fév",  "Mars", "Avril", "Mai", "Juin",
                                                 "Juil", "Août", "Sept", "Oct",   "Nov", "Déc"};
const std::array<const char*, 7> kJours = {"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                           "Jeudi",    "Vendredi", "Samedi"};

// Division rounded down, where C++ rounds towards zero: -1 by 12 gives -1, not 0. b must not be 0.
int divisionEntiere(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The first day of the month "nombre" months after the date's month.
QDate premierDuMoisDecale(const QDate& date, int nombre) {
    // Months are counted from 0 so that the division carries the year: January 2024 shifted by -1
    // gives t = -1, year 2023 and month -1 + 12 + 1 = 12.
    const int t = date.month() - 1 + nombre;
    const int annee = date.year() + divisionEntiere(t, 12);
    const int mois = t - divisionEntiere(t, 12) * 12 + 1;
    return QDate(annee, mois, 1);
}

QDate dernierJour(const QDate& premier) {
    return QDate(premier.year(), premier.month(), premier.daysInMonth());
}

} // namespace

QDate Aujourdhui() {
    return horloge() ? horloge()() : QDate::currentDate();
}

void DefinitHorloge(std::function<QDate()> h) {
    horloge() = std::move(h);
}

int AnneeDate(const QDate& date) {
    return date.year();
}
int MoisDate(const QDate& date) {
    return date.month();
}
int JourDate(const QDate& date) {
    return date.day();
}

QString NomMois(int mois, bool court) {
    if (mois < 1 || mois > 12)
        return QString();
    return QString::fromUtf8((court ? kMoisCourts : kMoisLongs)[mois - 1]);
}

QString NomJour(const QDate& date) {
    if (!date.isValid())
        return QString();
    // Qt numbers Monday 1 to Sunday 7; the modulo brings Sunday to 0, the head of kJours.
    return QString::fromUtf8(kJours[date.dayOfWeek() % 7]);
}

int DernierJourMois(int annee, int mois) {
    return QDate(annee, mois, 1).daysInMonth();
}

QDateTime AjouteDate(int nombre, int unite, const QDateTime& date) {
    // Days are handled here because the date overload has no time of day to keep.
    if (unite == 0)
        return date.addDays(nombre);
    if (unite > 3)
        return date;
    return QDateTime(AjouteDate(nombre, unite, date.date()), QTime(0, 0));
}

QDate AjouteDate(int nombre, int unite, const QDate& date) {
    if (!date.isValid())
        return date;
    switch (unite) {
    case 0:
        return date.addDays(nombre);
    case 1: {
        const QDate premier = premierDuMoisDecale(date, nombre);
        // 31 January 2024 plus 1 month: February has 29 days, so the day becomes 29.
        return QDate(premier.year(), premier.month(), qMin(date.day(), premier.daysInMonth()));
    }
    case 2:
        return dernierJour(premierDuMoisDecale(date, nombre));
    case 3: {
        const QDate premier(date.year() + nombre, date.month(), 1);
        return QDate(premier.year(), premier.month(), qMin(date.day(), premier.daysInMonth()));
    }
    default:
        return date;
    }
}

int SiecleCourant() {
    return Aujourdhui().year() / 100 + 1;
}

void BornesPeriode(const QString& code, std::optional<QDate>& debut, std::optional<QDate>& fin) {
    bool ok = false;
    const int numero = code.toInt(&ok);
    // Read once, so both bounds rest on the same day even if midnight passes during the call.
    const QDate aujourdhui = Aujourdhui();
    const QDate debutMois(aujourdhui.year(), aujourdhui.month(), 1);
    const QDate finMois = dernierJour(debutMois);
    debut.reset();
    fin.reset();
    // Zero and numbers without a case reach the default, which leaves both bounds reset.
    switch (ok ? numero : 0) {
    case 1:
        fin = aujourdhui;
        break;
    case 2:
        debut = debutMois;
        fin = finMois;
        break;
    case 3:
        debut = QDate(aujourdhui.year(), 1, 1);
        fin = QDate(aujourdhui.year(), 12, 31);
        break;
    case 4:
        debut = premierDuMoisDecale(aujourdhui, -1);
        fin = dernierJour(*debut);
        break;
    case 5:
        debut = QDate(aujourdhui.year() - 1, 1, 1);
        fin = QDate(aujourdhui.year() - 1, 12, 31);
        break;
    case 6:
        debut = aujourdhui.addDays(-30);
        fin = aujourdhui;
        break;
    case 7:
    case 8:
    case 9:
    case 10: {
        static const int kMois[] = {2, 3, 6, 12};
        fin = finMois;
        // The shift starts from the month's last day: on 15 May 2024, code 8 goes back 3 months
        // and gives 29 February to 31 May.
        debut = AjouteDate(-kMois[numero - 7], 1, finMois);
        break;
    }
    case 11:
        debut = aujourdhui;
        fin = aujourdhui.addDays(30);
        break;
    default:
        break;
    }
}
