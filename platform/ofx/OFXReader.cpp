/*
 * Imports the bank and card statements of an OFX file, checking its own reading against libofx.
 * The text is decoded once and cut into nested blocks of statements and transactions, from which
 * the values are taken. libofx parses the same file separately, and its callbacks do no more than
 * count transactions per account. A statement is accepted when both counts agree. The import is
 * all or nothing: a problem goes through Refuse(), which drops the accounts gathered so far and
 * sets the error text.
 */
#include "ofx/OFXReader.h"

#include "ini/Windows1252.h"

#include <libofx/libofx.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace ofx {

namespace {

// The file's text in its declared charset: CHARSET:1252 (SGML header) or a windows-1252/ISO-8859
// encoding (XML declaration); otherwise UTF-8 when valid, else Windows-1252.
QString DecodeOFX(const QByteArray& octets) {
    // The declaration stands at the head of the file, so 512 bytes are searched, in upper case to
    // match any spelling. Reading them as Latin-1 works whatever the real charset is.
    const QByteArray debut = octets.left(512).toUpper();
    static const QRegularExpression declare1252(
        QStringLiteral("CHARSET:\\s*(1252|ISO-?8859-1|WINDOWS-1252)|ENCODING=\"(WINDOWS-1252|ISO-8859-1)\""));
    if (declare1252.match(QString::fromLatin1(debut)).hasMatch())
        return ini::DecodeWindows1252(octets);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(octets);
    return utf8.hasError() ? ini::DecodeWindows1252(octets) : texte;
}

// "&amp;" has to come last: "&amp;lt;" stands for the text "&lt;", and replacing the ampersand
// first would turn it into "<".
QString Entites(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The value of the first element `tag` of the block: the text after its opening tag, up to the next
// tag or the end of the line.
QString Valeur(QStringView bloc, QStringView tag) {
    // The closing ">" is part of the search, so a longer tag with the same beginning does not
    // match. A missing element and an empty one both give an empty string.
    const QString ouvre = QStringLiteral("<%1>").arg(tag);
    const qsizetype debut = bloc.indexOf(ouvre, 0, Qt::CaseInsensitive);
    if (debut < 0)
        return {};
    const QStringView reste = bloc.mid(debut + ouvre.size());
    const auto fin = std::find_if(reste.begin(), reste.end(),
                                  [](QChar c) { return c == u'<' || c == u'\r' || c == u'\n'; });
    return Entites(reste.first(fin - reste.begin()).trimmed().toString());
}

// The next place of `motif` at or after `depuis`, searched again only once the last place found is
// passed, so that a scan of the whole text stays linear.
class Prochain {
public:
    Prochain(QStringView texte, QString motif) : texte_(texte), motif_(std::move(motif)) {}
    // Calls must pass positions that do not decrease, because a remembered place is returned as
    // long as it is not behind `depuis`. Once nothing is found, -1 is kept and the text is not
    // searched again.
    qsizetype Depuis(qsizetype depuis) {
        if (!cherche_ || (pos_ >= 0 && pos_ < depuis))
            pos_ = texte_.indexOf(motif_, depuis, Qt::CaseInsensitive);
        cherche_ = true;
        return pos_;
    }

private:
    // A view, not a copy: the text has to outlive this object.
    QStringView texte_;
    QString motif_;
    qsizetype pos_ = -1;
    bool cherche_ = false;
};

// The blocks that open with <tag>, each up to its closing tag or the next block's opening tag.
std::vector<QStringView> Blocs(QStringView texte, QStringView tag, QStringView finListe = {}) {
    std::vector<QStringView> blocs;
    Prochain ouvre(texte, QStringLiteral("<%1>").arg(tag));
    std::vector<Prochain> fermetures{Prochain(texte, QStringLiteral("</%1>").arg(tag))};
    if (!finListe.isEmpty())
        fermetures.emplace_back(texte, QStringLiteral("</%1>").arg(finListe));
    // The tag's length plus "<" and ">": 9 for STMTTRN.
    const qsizetype longueurOuvre = tag.size() + 2;
    for (qsizetype debut = ouvre.Depuis(0); debut >= 0;) {
        const qsizetype contenu = debut + longueurOuvre;
        // The next opening tag is looked up before the block is closed because it bounds a block
        // without a closing tag, which SGML files allow. With content at 109, a closing tag at 250
        // and the next opening at 300, the block is the 141 characters from 109.
        debut = ouvre.Depuis(contenu);
        qsizetype fin = debut >= 0 ? debut : texte.size();
        // The nearest closing tag wins. That of `finListe` matters for the last block of a list:
        // without its own closing tag it would run on into what follows the list.
        for (Prochain& f : fermetures)
            if (const qsizetype p = f.Depuis(contenu); p >= 0)
                fin = std::min(fin, p);
        blocs.push_back(texte.mid(contenu, fin - contenu));
    }
    return blocs;
}

// DTPOSTED as written: YYYYMMDD, then an optional time, fraction and time-zone bracket.
std::optional<QDate> LitDate(const QString& texte) {
    // The time and zone are checked for shape and then dropped, with no conversion:
    // "20240305120000[-5:EST]" gives 5 March 2024. A date such as 20240230 fits the pattern and is
    // turned down by QDate below.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2}(\\d{2}(\\d{2}(\\.\\d{1,6})?)?)?)?"
                       "(\\s*\\[\\s*[+-]?\\d{1,2}(\\.\\d+)?(:[A-Za-z ]*)?\\])?$"));
    const auto m = re.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate dt(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return dt.isValid() ? std::optional(dt) : std::nullopt;
}

// TRNAMT: a sign, digits and one decimal point or comma.
std::optional<double> LitMontant(const QString& texte) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!re.match(texte).hasMatch())
        return std::nullopt;
    QString s = texte;
    s.replace(u',', u'.');
    bool ok = false;
    const double mt = s.toDouble(&ok);
    return ok ? std::optional(mt) : std::nullopt;
}

// What libofx made of the file: the transaction count of each account number.
struct Analyse {
    std::map<QString, int> nbTransactions;
};

int SurCompte(const OfxAccountData data, void* analyse) {
    if (data.account_number_valid)
        static_cast<Analyse*>(analyse)->nbTransactions.try_emplace(QString::fromUtf8(data.account_number), 0);
    return 0;
}

int SurTransaction(const OfxTransactionData data, void* analyse) {
    // The map creates a missing entry at 0 before the increment, so the order of the account and
    // transaction callbacks does not matter.
    if (data.account_ptr && data.account_ptr->account_number_valid)
        ++static_cast<Analyse*>(analyse)->nbTransactions[QString::fromUtf8(data.account_ptr->account_number)];
    return 0;
}

} // namespace

// Returns false so that callers can leave Execute() with it in one statement.
bool TOFXReader::Refuse(const QString& raison) {
    comptes_.clear();
    erreur_ = QStringLiteral("Le fichier OFX '%1' ne peut pas être importé : %2").arg(nomFichier_, raison);
    return false;
}

bool TOFXReader::Execute() {
    comptes_.clear();
    erreur_.clear();
    QFile fichier(nomFichier_);
    if (!fichier.open(QIODevice::ReadOnly))
        return Refuse(QStringLiteral("impossible d'ouvrir le fichier."));
    // The blocks below are views into this string, so it has to live, unchanged, until the end of
    // the method.
    const QString texte = DecodeOFX(fichier.readAll());
    fichier.close();

    Analyse analyse;
    LibofxContextPtr contexte = libofx_get_new_context();
    // The callbacks have to be registered before the file is processed. They receive the address
    // of `analyse`, which outlives the context.
    ofx_set_account_cb(contexte, SurCompte, &analyse);
    ofx_set_transaction_cb(contexte, SurTransaction, &analyse);
    const QByteArray chemin = QFile::encodeName(nomFichier_);
    libofx_proc_file(contexte, chemin.constData(), OFX);
    libofx_free_context(contexte);

    // The search includes the "<", so STMTRS does not match inside CCSTMTRS and card statements
    // need their own pass. Bank statements come first in the result.
    std::vector<QStringView> releves = Blocs(texte, u"STMTRS");
    for (QStringView carte : Blocs(texte, u"CCSTMTRS"))
        releves.push_back(carte);
    if (releves.empty())
        return Refuse(QStringLiteral("il ne contient aucun relevé de compte bancaire ou de carte."));
    for (QStringView releve : releves) {
        TOFXAccount compte;
        compte.CodeBanque = Valeur(releve, u"BANKID");
        compte.CodeGuichet = Valeur(releve, u"BRANCHID");
        compte.NumCompte = Valeur(releve, u"ACCTID");
        compte.Devise = Valeur(releve, u"CURDEF").toUpper();
        // The number is also what pairs the statement with the count from libofx, so it cannot be
        // missing.
        if (compte.NumCompte.isEmpty())
            return Refuse(QStringLiteral("un relevé ne porte pas de numéro de compte."));
        // Counts from 1, for the error messages.
        int numero = 0;
        for (QStringView bloc : Blocs(releve, u"STMTTRN", u"BANKTRANLIST")) {
            ++numero;
            TOFXTransaction t;
            const QString dt = Valeur(bloc, u"DTPOSTED");
            const QString mt = Valeur(bloc, u"TRNAMT");
            const auto date = LitDate(dt);
            const auto montant = LitMontant(mt);
            if (!date)
                return Refuse(QStringLiteral("date incorrecte '%1' à l'opération %2 du compte %3.")
                                  .arg(dt)
                                  .arg(numero)
                                  .arg(compte.NumCompte));
            if (!montant)
                return Refuse(QStringLiteral("montant incorrect '%1' à l'opération %2 du compte %3.")
                                  .arg(mt)
                                  .arg(numero)
                                  .arg(compte.NumCompte));
            t.Dt = *date;
            t.Mt = *montant;
            t.Libelle = Valeur(bloc, u"MEMO");
            t.Tiers = Valeur(bloc, u"NAME");
            t.NumCheque = Valeur(bloc, u"CHECKNUM");
            // A transaction's own CURRENCY block overrides the statement's currency. If neither
            // names one, the file is refused, so each transaction kept has a currency.
            const std::vector<QStringView> devises = Blocs(bloc, u"CURRENCY");
            const QString devise = devises.empty() ? QString() : Valeur(devises.front(), u"CURSYM");
            t.Devise = devise.isEmpty() ? compte.Devise : devise.toUpper();
            if (t.Devise.isEmpty())
                return Refuse(
                    QStringLiteral("la devise du compte %1 n'est pas indiquée.").arg(compte.NumCompte));
            compte.Transactions.push_back(t);
        }
        // libofx cuts long account numbers to its own width.
        const auto lu =
            std::find_if(analyse.nbTransactions.begin(), analyse.nbTransactions.end(), [&](const auto& e) {
                // A shortened number is a prefix of the full one: "12345" matches "1234567". Empty
                // keys are skipped because every text starts with an empty one.
                return !e.first.isEmpty() && compte.NumCompte.startsWith(e.first);
            });
        // An account unknown to libofx or a different count, say 12 blocks here and 11 there,
        // means the two readings disagree, and the whole file is refused.
        if (lu == analyse.nbTransactions.end() || lu->second != compte.GetTransactionCount())
            return Refuse(QStringLiteral("sa structure n'est pas celle d'un fichier OFX valide (compte %1).")
                              .arg(compte.NumCompte));
        comptes_.push_back(std::move(compte));
    }
    return true;
}

} // namespace ofx
