#pragma once

#include "ecri/EcriOper.h"

#include <QDate>
#include <QString>

#include <optional>

// A new operation in euros of the account, entered and kept as the register's own.
inline void OperationEssai(int cpte, const QDate& dt, const QString& sens, double mt, const QString& tiers,
                           const QString& paimnt = {}, const QString& nature = {},
                           std::optional<QDate> dtpoint = {}) {
    TEcriOper oper(0);
    oper.SetCode(0);
    oper.Dt = dt;
    oper.Cpte = cpte;
    oper.Sens = sens;
    oper.MtDevise = mt;
    oper.Devise = QStringLiteral("EUR");
    oper.Etat = QStringLiteral("E");
    oper.Type = QStringLiteral("N");
    oper.Tiers = tiers;
    oper.Paimnt = paimnt;
    oper.Nature = nature;
    oper.Dtpoint = dtpoint;
    oper.Enregistre();
}
