#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The companion program of that name beside the running program (an absolute path, never looked
// up in the search path).
QString CheminCompagnon(const QString& Nom);
// Whether that companion is there and can be run.
bool CompagnonPresent(const QString& Nom);
// Starts the companion by its absolute path, without arguments and without waiting; false when it
// could not be started.
bool LanceCompagnon(const QString& Nom);

// The web address to open: only an http or https address with a host; empty for anything else
// (another scheme, a local file, a relative or malformed address).
std::optional<QUrl> AdresseWebSure(const QString& Adresse);

// The mail link to the address with that subject: only a plain address (one "@", no blank, no
// characters that would add recipients, headers or parameters); empty for anything else.
std::optional<QUrl> LienMailSur(const QString& Adresse, const QString& Sujet);
