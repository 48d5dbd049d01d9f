/*
 * Turns a dossier password into the text that is stored, and checks an entry against that text.
 * The stored text has three forms: empty for no password, a short hexadecimal text of the older
 * form, or an Argon2 hash, which is the only non-empty form written here. Both directions trim the
 * entry, so outer blanks never count.
 */
#include "MotPasse.h"

#include "base/Errors.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include <sodium.h>

namespace {

const QString kPrefixeHash = QStringLiteral("$argon2");

void InitialiseSodium() {
    // Runs once; sodium_init returns 1 when the library is already initialised, hence the test for
    // >= 0.
    static const bool pret = sodium_init() >= 0;
    if (!pret)
        throw base::Exception(QStringLiteral("Impossible d'initialiser le chiffrement des mots de passe"));
}

} // namespace

QString CleMotPasseDossierIntegree() {
    return QStringLiteral("R4TV8KQ2ZM");
}

QString CleMotPasseDossier() {
    const QString valeur =
        ui::RegReadString(ui::ProgramKey(), QStringLiteral("DossierPasswordKey"), QString());
    return valeur.isEmpty() ? CleMotPasseDossierIntegree() : valeur;
}

QString w_CodeMotPasseDossier(const QString& MotPasse) {
    const QByteArray clair = MotPasse.trimmed().toUtf8();
    if (clair.isEmpty())
        return QString();
    InitialiseSodium();
    char hash[crypto_pwhash_STRBYTES];
    // The hash contains a random salt, so one password gives a different text each time; it can be
    // checked only with crypto_pwhash_str_verify, not by comparing texts.
    if (crypto_pwhash_str(hash, clair.constData(), static_cast<unsigned long long>(clair.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw base::Exception(
            QStringLiteral("Mémoire insuffisante pour enregistrer le mot de passe du dossier"));
    return QString::fromLatin1(hash);
}

bool w_MotPasseAncienneForme(const QString& Stocke) {
    if (Stocke.isEmpty() || Stocke.size() > 20 || Stocke.startsWith(kPrefixeHash))
        return false;
    // "1A2F" passes, while "12G4" fails at the G.
    for (const QChar c : Stocke) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

bool w_DossierAMotPasse(const QString& Stocke) {
    return !Stocke.isEmpty();
}

bool w_VerifieMotPasseDossier(const QString& Stocke, const QString& Saisi) {
    const QString saisi = Saisi.trimmed();
    if (!w_DossierAMotPasse(Stocke))
        return saisi.isEmpty();
    if (w_MotPasseAncienneForme(Stocke))
        return DecodeTexte(CleMotPasseDossier(), Stocke) == saisi;
    // A hash and its final zero fit in crypto_pwhash_STRBYTES, so a longer text cannot be one.
    if (Stocke.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    InitialiseSodium();
    const QByteArray hash = Stocke.toLatin1();
    const QByteArray clair = saisi.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clair.constData(),
                                    static_cast<unsigned long long>(clair.size())) == 0;
}
