#pragma once

#include <QString>

// The codes stored in the rows of operations (Ecri, and the Sens of their split lines), of
// schedule occurrences (Echeanc) and of accounts (Compte), named once for every file that reads
// or writes them.

// Ecri.Genre: what the row is.
inline const QString kGenreOperation = QStringLiteral("O"); // an operation of the register
inline const QString kGenrePlanifiee = QStringLiteral("P"); // the template of a planned operation
inline const QString kGenreModele = QStringLiteral("M");    // the template of an operation model

// Ecri.Type: a row of its own or one side of a transfer.
inline const QString kTypeNormal = QStringLiteral("N");
inline const QString kTypeVirement = QStringLiteral("V");

// Ecri.Etat: effective, deferred (debited at Dtdeb) or cancelled.
inline const QString kEtatEffective = QStringLiteral("E");
inline const QString kEtatDifferee = QStringLiteral("D");
inline const QString kEtatAnnulee = QStringLiteral("A");

// Ecri.Sens and Ventiltmp.Sens: debit or credit.
inline const QString kSensDebit = QStringLiteral("D");
inline const QString kSensCredit = QStringLiteral("C");

// Echeanc.Etat of a schedule occurrence: future, due, or entered as an operation.
inline const QString kEchFuture = QStringLiteral("F");
inline const QString kEchDue = QStringLiteral("E");
inline const QString kEchSaisie = QStringLiteral("S");

// Compte.Type of a bank account.
inline const QString kCompteBanque = QStringLiteral("B");
