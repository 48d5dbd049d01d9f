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
    const QByteArray debut = octets.left(512).toUpper();
    static const QRegularExpression declare1252(
        QStringLiteral("CHARSET:\\s*(1252|ISO-?8859-1|WINDOWS-1252)|ENCODING=\"(WINDOWS-1252|ISO-8859-1)\""));
    if (declare1252.match(QString::fromLatin1(debut)).hasMatch())
        return ini::DecodeWindows1252(octets);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(octets);
    return utf8.hasError() ? ini::DecodeWindows1252(octets) : texte;
}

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
QString Valeur(const QString& bloc, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1>([^<\\r\\n]*)").arg(tag),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(bloc);
    return m.hasMatch() ? Entites(m.captured(1).trimmed()) : QString();
}

// The blocks that open with <tag>, each up to its closing tag or the next block's opening tag.
QStringList Blocs(const QString& texte, const QString& tag, const QString& finListe = {}) {
    QStringList blocs;
    const QRegularExpression ouvre(QStringLiteral("<%1>").arg(tag),
                                   QRegularExpression::CaseInsensitiveOption);
    QString fermetures = QStringLiteral("</%1>|<%1>").arg(tag);
    if (!finListe.isEmpty())
        fermetures += QStringLiteral("|</%1>").arg(finListe);
    const QRegularExpression ferme(fermetures, QRegularExpression::CaseInsensitiveOption);
    auto it = ouvre.globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto fin = ferme.match(texte, m.capturedEnd());
        blocs << texte.mid(m.capturedEnd(), fin.hasMatch() ? fin.capturedStart() - m.capturedEnd() : -1);
    }
    return blocs;
}

// DTPOSTED as written: YYYYMMDD, then an optional time, fraction and time-zone bracket.
std::optional<QDate> LitDate(const QString& texte) {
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
    if (data.account_ptr && data.account_ptr->account_number_valid)
        ++static_cast<Analyse*>(analyse)->nbTransactions[QString::fromUtf8(data.account_ptr->account_number)];
    return 0;
}

} // namespace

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
    const QString texte = DecodeOFX(fichier.readAll());
    fichier.close();

    Analyse analyse;
    LibofxContextPtr contexte = libofx_get_new_context();
    ofx_set_account_cb(contexte, SurCompte, &analyse);
    ofx_set_transaction_cb(contexte, SurTransaction, &analyse);
    const QByteArray chemin = QFile::encodeName(nomFichier_);
    libofx_proc_file(contexte, chemin.constData(), OFX);
    libofx_free_context(contexte);

    QStringList releves = Blocs(texte, QStringLiteral("STMTRS"));
    releves << Blocs(texte, QStringLiteral("CCSTMTRS"));
    if (releves.isEmpty())
        return Refuse(QStringLiteral("il ne contient aucun relevé de compte bancaire ou de carte."));
    for (const QString& releve : releves) {
        TOFXAccount compte;
        compte.CodeBanque = Valeur(releve, QStringLiteral("BANKID"));
        compte.CodeGuichet = Valeur(releve, QStringLiteral("BRANCHID"));
        compte.NumCompte = Valeur(releve, QStringLiteral("ACCTID"));
        compte.Devise = Valeur(releve, QStringLiteral("CURDEF")).toUpper();
        if (compte.NumCompte.isEmpty())
            return Refuse(QStringLiteral("un relevé ne porte pas de numéro de compte."));
        int numero = 0;
        for (const QString& bloc : Blocs(releve, QStringLiteral("STMTTRN"), QStringLiteral("BANKTRANLIST"))) {
            ++numero;
            TOFXTransaction t;
            const QString dt = Valeur(bloc, QStringLiteral("DTPOSTED"));
            const QString mt = Valeur(bloc, QStringLiteral("TRNAMT"));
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
            t.Libelle = Valeur(bloc, QStringLiteral("MEMO"));
            t.Tiers = Valeur(bloc, QStringLiteral("NAME"));
            const QString devise =
                Valeur(Blocs(bloc, QStringLiteral("CURRENCY")).value(0), QStringLiteral("CURSYM"));
            t.Devise = devise.isEmpty() ? compte.Devise : devise.toUpper();
            if (t.Devise.isEmpty())
                return Refuse(
                    QStringLiteral("la devise du compte %1 n'est pas indiquée.").arg(compte.NumCompte));
            compte.Transactions.push_back(t);
        }
        // libofx cuts long account numbers to its own width.
        const auto lu =
            std::find_if(analyse.nbTransactions.begin(), analyse.nbTransactions.end(), [&](const auto& e) {
                return !e.first.isEmpty() && compte.NumCompte.startsWith(e.first);
            });
        if (lu == analyse.nbTransactions.end() || lu->second != compte.GetTransactionCount())
            return Refuse(QStringLiteral("sa structure n'est pas celle d'un fichier OFX valide (compte %1).")
                              .arg(compte.NumCompte));
        comptes_.push_back(std::move(compte));
    }
    return true;
}

} // namespace ofx
