#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The reader of OFX statement files (1.x SGML and 2.x XML), over libofx. libofx decides whether the
// file is well formed; the values of every statement line are read again from the file's own text,
// checked, and kept as written: the posting date is the date part of DTPOSTED (no time-zone shift),
// the amount is TRNAMT with a point or a comma as decimal separator. Texts honour the file's charset
// header (Windows-1252 or UTF-8; without one, UTF-8 when valid, else Windows-1252).
namespace ofx {

struct TOFXTransaction {
    QDate Dt;
    double Mt = 0;     // signed: below zero leaves the account
    QString Libelle;   // MEMO
    QString Tiers;     // NAME, or the PAYEE block's NAME
    QString Devise;    // the transaction's CURRENCY, else the statement's CURDEF
    QString NumCheque; // CHECKNUM
};

// One bank or card statement of the file.
class TOFXAccount {
public:
    QString CodeBanque;  // BANKID (empty for a card)
    QString CodeGuichet; // BRANCHID
    QString NumCompte;   // ACCTID
    QString Devise;      // CURDEF
    std::vector<TOFXTransaction> Transactions;

    int GetTransactionCount() const { return static_cast<int>(Transactions.size()); }
    const TOFXTransaction& GetTransactionByIndex(int i) const {
        return Transactions.at(static_cast<size_t>(i));
    }
};

class TOFXReader {
public:
    void SetFileName(const QString& nomFichier) { nomFichier_ = nomFichier; }
    // Reads the file; false with a French message in GetOFXErrorMsg when it is refused.
    bool Execute();

    int GetAccountCount() const { return static_cast<int>(comptes_.size()); }
    const TOFXAccount& GetAccountByIndex(int i) const { return comptes_.at(static_cast<size_t>(i)); }
    const QString& GetOFXErrorMsg() const { return erreur_; }

private:
    bool Refuse(const QString& raison);

    QString nomFichier_;
    std::vector<TOFXAccount> comptes_;
    QString erreur_;
};

} // namespace ofx
