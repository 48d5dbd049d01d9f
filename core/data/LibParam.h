#pragma once

#include <QString>

#include <functional>
#include <optional>

// The parameter store of the dossier (table Param, one row per upper-cased key). Both routines
// create the parameter module when needed and work inside the caller's transaction when one is open.

// Writes the row of the key: edits it when it exists, appends it otherwise. Code and Type are stored
// upper-cased; Lib is written only when the row is appended; each value not given is set to Null.
// A key or a text value longer than its field is refused (EDBEngineError InvalidValue), never cut.
void w_EcritParam(const QString& Code, const QString& TypeParam, const QString& Lib,
                  std::optional<double> Vn1 = std::nullopt, std::optional<double> Vn2 = std::nullopt,
                  const std::optional<QString>& Alpha1 = std::nullopt,
                  const std::optional<QString>& Alpha2 = std::nullopt);

// Writes the row of the key as w_EcritParam does with no type and no value but Vn1, which is
// Suivant(the row's Vn1 before, std::nullopt when there is no row), found with one search; returns
// the value written. An exception from Suivant leaves the row as it was.
double w_AvanceParam(const QString& Code, const QString& Lib,
                     const std::function<double(std::optional<double>)>& Suivant);

// Reads the row of the key into each output given (a Null number reads 0, a Null text reads ""),
// and returns true; returns false and leaves every output untouched when there is no such row.
bool w_LitParam(const QString& Code, double* Vn1 = nullptr, double* Vn2 = nullptr, QString* Alpha1 = nullptr,
                QString* Alpha2 = nullptr);
