#pragma once

#include <QString>

// The dossier password's stored form (the field Motpasse of the dossier record): empty when the
// dossier has no password, otherwise a salted slow hash of the password (Argon2id, about a hundred
// characters), never the password itself. Dossiers of older versions hold a scrambled form instead
// (at most 20 hexadecimal digits), which is still recognised; it is replaced by a hash the next
// time the password is written.
//
// Passwords are trimmed, then compared exactly (upper and lower case distinct).

// The stored form of a password: empty for an empty password. Throws base::Exception when the hash
// cannot be made (memory).
QString w_CodeMotPasseDossier(const QString& MotPasse);

// Whether the typed password is the one of the stored form (either kind). An empty stored form
// accepts only an empty password.
bool w_VerifieMotPasseDossier(const QString& Stocke, const QString& Saisi);

// Whether the stored form protects the dossier.
bool w_DossierAMotPasse(const QString& Stocke);

// Whether the stored form is the scrambled one of older versions (to be written again as a hash).
bool w_MotPasseAncienneForme(const QString& Stocke);

// The key of the older scrambled form: the setting "DossierPasswordKey" of the program key, or the
// built-in value when it is absent or empty.
QString CleMotPasseDossierIntegree();
QString CleMotPasseDossier();
