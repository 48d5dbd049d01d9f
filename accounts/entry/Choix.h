#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

// What the entry dialogs open of the reference lists and of the companions: the payee, category and
// class choosers, the exchange-rate history of a currency, and the currency calculator. A chooser
// that is not there leaves its buttons disabled (ChoixDisponible).
enum class TChoix { Tiers, Rub, Classe, HistoTaux };
bool ChoixDisponible(TChoix Choix);

// The chosen payee label; nothing when cancelled.
std::optional<QString> ChoisitTiers(QWidget* Proprietaire, const QString& Preselection);
// The chosen category or class (code and label); nothing when cancelled.
std::optional<std::pair<int, QString>> ChoisitRub(QWidget* Proprietaire, int Preselection);
std::optional<std::pair<int, QString>> ChoisitClasse(QWidget* Proprietaire, int Preselection);
// The rate history of the currency, the date preset.
void AfficheHistoriqueTaux(QWidget* Proprietaire, const QString& Devise, const QDate& Dt);

// Starts the currency calculator by its absolute path; nothing when it is not installed.
void LanceCalculatrice();
