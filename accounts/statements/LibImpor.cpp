/*
 * Stages bank statement lines, read from a QIF file or taken from an already parsed OFX account,
 * as rows of the Impoper table. Both loaders follow the same path inside one transaction: delete
 * the leftover "*" rows, insert the new lines flagged "*", turn that flag to "D", commit. The QIF
 * side first decodes and splits the file, then LecteurQIF collects every record in memory, so a
 * bad date or amount stops the load before the first insert. Both sides meet in
 * EcritLignesImpoper. The table and queries are shared through dmImport, so CreeDmImport must run
 * before they are used.
 */
#include "LibImpor.h"

#include "GardeAttente.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DmImport.h"
#include "db/Database.h"
#include "ini/Windows1252.h"
#include "ofx/OFXReader.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/WaitDlg.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <span>

namespace {

const QString kFlagChargement = QStringLiteral("*");
const QString kFlagCharge = QStringLiteral("D");

// A failed load: the box (if any) is already shown, the result tells why.
struct EchecChargement {
    // Negative code that w_ChargeImpoperQIF returns unchanged. The struct does not derive from
    // std::exception, so handlers for database errors do not catch it.
    int resultat;
};

// The QIF record being read.
struct EnregQIF {
    QDate dt;
    double mt = 0;
    QString paimnt{};
    QString tiers{};
    QString nature{};
};

// One statement line, whichever reader it comes from.
struct LigneReleve {
    QDate dt;
    double mt = 0; // signed: below zero leaves the account
    QString paimnt;
    QString tiers;
    QString nature;
    QString devise;
};

// At most `taille` UTF-16 units of the text, cut between two characters.
QString Coupe(const QString& texte, int taille) {
    // A size of zero or less means no limit, and the text is returned whole.
    if (taille <= 0 || texte.size() <= taille)
        return texte;
    // Cutting at a raw index could separate a letter from its combining accent or split a
    // surrogate pair. For "Cafe" followed by a combining acute (5 units) and a size of 4, position
    // 4 is inside the last character, so the cut moves back to 3 and gives "Caf". The result may
    // thus be shorter than the size asked.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    limites.setPosition(taille);
    return texte.left(limites.isAtBoundary() ? taille : qMax<qsizetype>(0, limites.toPreviousBoundary()));
}

// Inserts the lines as "*" rows in one statement, numbered in order from the staging counter;
// texts are cut to their field widths.
void EcritLignesImpoper(const QString& Typimport, int Cpte, std::span<const LigneReleve> lignes) {
    // Returning here keeps an empty load from using up a staging code.
    if (lignes.empty())
        return;
    TableImpoper& t = dmImport->tImpoper;
    // The first call takes one code, the second moves the counter to the last code of the batch.
    // With 3 lines and a first code of 41, the counter is set to 43 and the rows get 41, 42 and
    // 43.
    int code = w_NouvCodeImpoper(-1);
    if (lignes.size() > 1)
        w_NouvCodeImpoper(code + static_cast<int>(lignes.size()) - 1);
    // Each line becomes an inner array whose positions 0 to 7 must match the "value ->> n" list of
    // the statement and its last eight columns. An invalid date is sent as a JSON null. The sign
    // of the amount goes into the direction: -12.5 is stored as a debit of 12.5, and zero counts
    // as a credit.
    QJsonArray rangees;
    for (const LigneReleve& l : lignes)
        rangees.append(QJsonArray{code++,
                                  l.dt.isValid() ? QJsonValue(l.dt.toString(Qt::ISODate)) : QJsonValue(),
                                  Coupe(l.paimnt, t.Paimnt->Size()), Coupe(l.tiers, t.Tiers->Size()),
                                  Coupe(l.nature, t.Nature->Size()), Coupe(l.devise, t.Devise->Size()),
                                  l.mt < 0 ? kSensDebit : kSensCredit, qAbs(l.mt)});
    // The whole batch travels as one JSON parameter, so the number of bound values stays the same
    // whatever the number of lines. "order by key" inserts in array order, which is the order of
    // the codes.
    t.GetDatabase().ExecSQL(
        QStringLiteral(
            "insert into Impoper (Typimport, Flag, Ecri, Genre, Type, Cpte, Etat, Nrventil, Ventil, "
            "Code, Dt, Paimnt, Tiers, Nature, Devise, Sens, Mt) select ?, ?, 0, ?, ?, ?, ?, 0, 0, "
            "value ->> 0, value ->> 1, value ->> 2, value ->> 3, value ->> 4, value ->> 5, "
            "value ->> 6, value ->> 7 from json_each(?) order by key"),
        {Typimport, kFlagChargement, kGenreOperation, kTypeNormal, Cpte, kEtatEffective,
         QString::fromUtf8(QJsonDocument(rangees).toJson(QJsonDocument::Compact))});
}

void BasculeChargement() {
    // The two flags are the only parameters given, with no account or kind. That is why the
    // loaders purge old "*" rows first: otherwise rows of an interrupted load could be turned to
    // "D" along with the new ones.
    db::Query& q = dmImport->qBasculeFlag;
    q.ParamByName(QStringLiteral("flagchargement")).SetAsString(kFlagChargement);
    q.ParamByName(QStringLiteral("flagdemande")).SetAsString(kFlagCharge);
    q.ExecSQL();
}

// Zero lines is a normal end, not a failure: the load is already committed and the caller returns
// 0.
void AnnonceFinChargement(int nbLignes) {
    if (nbLignes > 0)
        MsgInformationFmt(nullptr,
                          QStringLiteral("Importation des opérations bancaires terminée avec succès.\r\n%d "
                                         "opérations chargées."),
                          {nbLignes});
    else
        MsgInformation(nullptr, QStringLiteral("Aucune opération bancaire chargée."));
}

// Valid UTF-8 (with or without its mark) is read as such, anything else as Windows-1252.
QString DecodeTexte(const QByteArray& octets) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray corps = octets.startsWith(bom) ? octets.mid(bom.size()) : octets;
    // Stateless makes a sequence cut off at the end of the data count as an error, so such a file
    // also falls back to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(corps);
    if (!utf8.hasError())
        return texte;
    return ini::DecodeWindows1252(octets);
}

// Blanks and control characters off both ends.
QString Epure(const QString& s) {
    // Unlike QString::trimmed, this leaves a no-break space (U+00A0) in place, since only codes up
    // to U+0020 are removed.
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s.at(debut).unicode() <= u' ')
        ++debut;
    while (fin > debut && s.at(fin - 1).unicode() <= u' ')
        --fin;
    return s.mid(debut, fin - debut);
}

const QRegularExpression& FinDeLigne() {
    // "\r\n" has to come first in the alternation, else each Windows line end would split twice
    // and the line numbers shown in error boxes would be wrong.
    static const QRegularExpression fin(QStringLiteral("\r\n|\n|\r"));
    return fin;
}

enum class SectionQIF { Operations, Ignoree };

// The section a "!" line opens; nullopt for option lines, which leave the section as it is.
std::optional<SectionQIF> SectionDeLigne(const QString& ligne) {
    // Case is ignored. Option lines are recognised by their beginning, but a section must match in
    // full: "!Type:Bank" opens operations, while "!Account" or an unknown type opens a section to
    // skip.
    const QString haut = ligne.toUpper();
    if (haut.startsWith(QStringLiteral("!OPTION")) || haut.startsWith(QStringLiteral("!CLEAR")))
        return std::nullopt;
    static const QStringList operations{QStringLiteral("!TYPE:BANK"), QStringLiteral("!TYPE:CCARD"),
                                        QStringLiteral("!TYPE:CASH"), QStringLiteral("!TYPE:OTH A")};
    return operations.contains(haut) ? SectionQIF::Operations : SectionQIF::Ignoree;
}

// Narrower than SectionDeLigne: cash and other-asset headers are read as operations but do not
// satisfy the strict check.
bool EstEnteteStricte(const QString& ligne) {
    const QString haut = ligne.toUpper();
    return haut == QStringLiteral("!TYPE:BANK") || haut == QStringLiteral("!TYPE:CCARD");
}

QChar PremierCaractere(const QString& s, QChar defaut) {
    return s.isEmpty() ? defaut : s.at(0);
}

// Reads one file: Traite fills enreg_ line by line, "^" moves it to lues_, and Enregistre writes
// the lot at the end. It opens no transaction around the whole load; the caller must hold one, so
// that rows already written disappear when EchecChargement is thrown.
class LecteurQIF {
public:
    LecteurQIF(const QString& Typimport, int Cpte, const QString& Devise, const QString& FormatDate,
               QChar separDecimal, QChar separMilliers)
        : typimport_(Typimport), cpte_(Cpte), devise_(Devise), formatDate_(FormatDate),
          separDecimal_(separDecimal), separMilliers_(separMilliers) {}

    // Stages the lines; throws EchecChargement after its box.
    int Charge(const QStringList& lignes, bool ControleStrict) {
        qsizetype i = 0;
        if (ControleStrict) {
            // Lines before the header are skipped, not refused. The index stays on the header, so
            // the loop below still handles it as a section line and numbers keep counting from the
            // top of the file.
            while (i < lignes.size() && !EstEnteteStricte(Epure(lignes.at(i))))
                ++i;
            if (i == lignes.size()) {
                MsgErreur(nullptr, QStringLiteral("Le format du fichier QIF importé ne semble pas correct. "
                                                  "Vérifier que celui-ci commence bien par les caractères "
                                                  "!Type:Bank ou !Type:CCard ou décocher la case 'Contrôle "
                                                  "strict du format'."));
                throw EchecChargement{kQifErreurEntete};
            }
        }
        for (; i < lignes.size(); ++i) {
            Traite(Epure(lignes.at(i)), static_cast<int>(i + 1));
            if (i % 256 == 0)
                PositionWaitDlg(static_cast<int>(i));
        }
        // A last record without its closing "^" never reaches lues_ and is therefore not loaded.
        Enregistre();
        return static_cast<int>(lues_.size());
    }

private:
    void Traite(const QString& ligne, int numLigne) {
        if (ligne.isEmpty())
            return;
        const QChar code = ligne.at(0);
        const QString reste = Epure(ligne.mid(1));
        // Lists that are not operations are passed over whole: their codes mean other things there.
        if (section_ == SectionQIF::Ignoree && code != u'!' && code != u'^')
            return;
        if (code == u'!') {
            if (const auto section = SectionDeLigne(ligne))
                section_ = *section;
        } else if (code == u'D') {
            const auto dt = LitDateImport(reste, formatDate_);
            if (!dt) {
                MsgErreurFmt(nullptr,
                             QStringLiteral("Date incorrecte ligne %d du fichier importé.\r\r\nDate lue: "
                                            "'%s'\r\r\nVérifiez le format de date sélectionné"),
                             {numLigne, reste});
                throw EchecChargement{kQifErreurDate};
            }
            enreg_.dt = *dt;
        } else if (code == u'T') {
            // Codes without a branch here are ignored. When a code comes twice in a record, the
            // last one wins.
            enreg_.mt = LitMontant(reste, numLigne);
        } else if (code == u'N') {
            enreg_.paimnt = reste;
        } else if (code == u'P') {
            enreg_.tiers = reste;
        } else if (code == u'M') {
            enreg_.nature = reste;
        } else if (code == u'^') {
            if (section_ == SectionQIF::Operations)
                Ecrit(numLigne);
            // Starting afresh keeps a payee or memo from leaking into the next transaction when
            // that one lacks the line.
            enreg_ = EnregQIF{.dt = aujourdhui_};
        }
    }

    double LitMontant(const QString& reste, int numLigne) {
        QString normalise = w_NormaliseMontantQIF(reste, separDecimal_, separMilliers_);
        normalise.replace(separDecimal_, u'.');
        bool ok = false;
        const double mt = normalise.toDouble(&ok);
        // Both tests matter: the grammar returns an empty text for a bad amount, but lets a lone
        // decimal separator through, which only the conversion refuses.
        if (normalise.isEmpty() || !ok) {
            MsgErreurFmt(nullptr,
                         QStringLiteral("Montant incorrect ligne %d du fichier importé.\r\r\nMontant lu: "
                                        "'%s'\r\r\nChangez le caractère décimal sélectionné"),
                         {numLigne, reste});
            throw EchecChargement{kQifErreurMontant - numLigne};
        }
        return mt;
    }

    void Ecrit(int numLigne) {
        lues_.push_back({enreg_.dt, enreg_.mt, enreg_.paimnt, enreg_.tiers, enreg_.nature, devise_});
        numLignes_.push_back(numLigne);
    }

    // Writes the transactions read at once; when they cannot be, that work is undone and they are
    // written one by one with the same codes, so that the first that cannot be written is named.
    void Enregistre() {
        try {
            // This inner transaction is destroyed on leaving the try block, before the one-by-one
            // writing below starts.
            db::Transaction lot(dmImport->tImpoper.GetDatabase());
            EcritLignesImpoper(typimport_, cpte_, lues_);
            lot.Commit();
            return;
        } catch (const std::exception&) {
            // The failure comes again below, at its transaction.
        }
        // If the second of three transactions fails, the first is written, the box names
        // transaction 2 and the line of its "^", and the exception makes the caller's transaction
        // drop the first as well.
        for (size_t i = 0; i < lues_.size(); ++i) {
            try {
                EcritLignesImpoper(typimport_, cpte_, std::span(lues_).subspan(i, 1));
            } catch (const std::exception&) {
                MsgErreurFmt(nullptr,
                             QStringLiteral(
                                 "Erreur lors de l'enregistrement de la transaction %d, ligne %d du fichier"),
                             {static_cast<int>(i + 1), numLignes_.at(i)});
                throw EchecChargement{kQifErreurEcriture};
            }
        }
    }

    QString typimport_;
    int cpte_;
    QString devise_;
    QString formatDate_;
    QChar separDecimal_;
    QChar separMilliers_;
    // Operations is the starting state, so without the strict check a file with no "!" line is
    // still read.
    SectionQIF section_ = SectionQIF::Operations;
    QDate aujourdhui_ = Aujourdhui(); // the date of a transaction without "D" line
    // Must stay declared after aujourdhui_, because members are initialised in declaration order
    // and this one reads it.
    EnregQIF enreg_{.dt = aujourdhui_};
    std::vector<LigneReleve> lues_; // the transactions read, in file order
    // Kept in step with lues_: entry i of both describes the same transaction.
    std::vector<int> numLignes_;    // the line of each one's "^"
};

} // namespace

int w_NouvCodeImpoper(int Force) {
    return NouvCode(Compteur::Impoper, Force);
}

void w_PurgeImpoper() {
    CreeDmImport();
    db::Query& q = dmImport->qImpoperPurge;
    q.ParamByName(QStringLiteral("flag")).SetAsString(kFlagChargement);
    q.ExecSQL();
}

QString w_NormaliseMontantQIF(const QString& Texte, QChar SeparDecimal, QChar SeparMilliers) {
    const QChar insecable(0x00A0);
    // lit() hands every no-break space back as a plain space, so a no-break space chosen as
    // separator is folded to the same character.
    const QChar t = SeparMilliers == insecable ? QChar(u' ') : SeparMilliers;
    const QChar d = SeparDecimal;
    qsizetype pos = 0;
    bool apresDecimal = false;
    bool malForme = false;
    // Next character, nullopt past the end; a thousands separator is skipped before the decimal
    // separator and makes the amount malformed after it.
    auto lit = [&]() -> std::optional<QChar> {
        while (pos < Texte.size()) {
            const QChar c = Texte.at(pos++);
            if (c == insecable)
                return QChar(u' ');
            // Plain separators are dropped wherever they stand before the decimal one: with ","
            // for thousands, "1,2,34" reads as 1234.
            if (c != t)
                return c;
            if (apresDecimal)
                malForme = true;
        }
        return std::nullopt;
    };
    QString r;
    std::optional<QChar> c = lit();
    auto prendChiffres = [&]() {
        while (c && c->isDigit() && c->unicode() < 128) {
            r += *c;
            c = lit();
        }
    };
    auto prendDecimales = [&]() {
        r += d;
        // Set before the next read, since that read may already meet a thousands separator. With
        // "." as decimal and "," for thousands, "1.5,0" is refused.
        apresDecimal = true;
        c = lit();
        prendChiffres();
    };
    auto estChiffre = [&]() { return c && c->unicode() >= u'0' && c->unicode() <= u'9'; };
    if (c && (*c == u'+' || *c == u'-')) {
        r += *c;
        c = lit();
    }
    if (c && *c == d) {
        prendDecimales();
    } else if (estChiffre()) {
        prendChiffres();
        // lit() swallows plain separators, so this test is true only for a no-break space when the
        // separator is a space. Three digits must then follow: "1", no-break space, "234" gives
        // 1234, but with "23" the text is refused.
        while (c && *c == t && !r.isEmpty()) {
            c = lit();
            for (int n = 0; n < 3; ++n) {
                if (!estChiffre())
                    return {};
                r += *c;
                c = lit();
            }
        }
        if (c && *c == d)
            prendDecimales();
    } else {
        return {};
    }
    // A character left over, such as the "E" of "12,50E", means the text is more than an amount.
    if (c || malForme)
        return {};
    return r;
}

std::optional<QDate> LitDateImport(const QString& Texte, const QString& FormatDate) {
    const QString format = FormatDate.toUpper();
    const QString texte = Texte.trimmed();
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    QStringList parts;
    const bool compact = format == QStringLiteral("YYYYMMDD") || format == QStringLiteral("YYMMDD");
    // An empty text passes all_of, and is then refused by the length test.
    if (compact && std::all_of(texte.begin(), texte.end(), chiffre)) {
        // Month and day take four characters, the rest is the year: 4 digits for YYYYMMDD, 2 for
        // YYMMDD. "20240315" gives 2024, 03 and 15.
        const int largeurAnnee = format.size() - 4;
        if (texte.size() != format.size())
            return std::nullopt;
        parts = {texte.left(largeurAnnee), texte.mid(largeurAnnee, 2), texte.mid(largeurAnnee + 2, 2)};
    } else {
        // Requiring a digit at both ends refuses stray text around the date, which the splitting
        // below would otherwise pass over.
        if (texte.isEmpty() || !chiffre(texte.front()) || !chiffre(texte.back()))
            return std::nullopt;
        // The runs of digits, whatever separates them.
        for (auto c = texte.begin(); c != texte.end();) {
            const auto fin = std::find_if_not(c, texte.end(), chiffre);
            parts << QString(c, fin - c);
            c = std::find_if(fin, texte.end(), chiffre);
        }
        if (parts.size() != 3)
            return std::nullopt;
    }
    int iJour = 0, iMois = 1, iAnnee = 2;
    // Only the first letter of the format decides the order; its separators and year width are not
    // compared with the text. "1/2'24" is thus 1 February 2024 under DD/MM/YYYY.
    if (format.startsWith(u'Y'))
        iAnnee = 0, iMois = 1, iJour = 2;
    else if (format.startsWith(u'M'))
        iMois = 0, iJour = 1, iAnnee = 2;
    const QString annee = parts.at(iAnnee);
    if (parts.at(iJour).size() > 2 || parts.at(iMois).size() > 2 || (annee.size() != 4 && annee.size() > 2))
        return std::nullopt;
    int a = annee.toInt();
    // 24 becomes 2024, 79 becomes 2079 and 80 becomes 1980. A year written with four digits is
    // kept as it is.
    if (annee.size() <= 2)
        a += a < 80 ? 2000 : 1900;
    const QDate dt(a, parts.at(iMois).toInt(), parts.at(iJour).toInt());
    // Catches impossible dates such as 30 February, or a month of 15 when the wrong order was
    // chosen.
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

int w_ChargeImpoperQIF(const QString& NomFichier, const QString& Typimport, int Cpte, const QString& Devise,
                       const QString& FormatDate, const QString& SeparDecimal, const QString& SeparMilliers,
                       bool ControleStrict) {
    // The file is read and closed before the transaction starts, so one that cannot be opened
    // leaves the staging table untouched.
    QFile fichier(NomFichier);
    if (!fichier.open(QIODevice::ReadOnly)) {
        MsgErreurFmt(nullptr, QStringLiteral("Impossible d'accéder ou d'ouvrir le fichier '%s'"),
                     {NomFichier});
        return kQifErreurFichier;
    }
    const QStringList lignes = DecodeTexte(fichier.readAll()).split(FinDeLigne());
    fichier.close();

    CreeDmImport();
    FenetreAttente attente(QStringLiteral("Importation du fichier en cours..."),
                           static_cast<int>(lignes.size()));
    LecteurQIF lecteur(Typimport, Cpte, Devise, FormatDate, PremierCaractere(SeparDecimal, u','),
                       PremierCaractere(SeparMilliers, u' '));
    int nbLignes = 0;
    try {
        // Declared inside the try block so that it is destroyed, and the uncommitted work undone,
        // before a handler calls ResyncAfterRollback.
        db::Transaction transaction(dmImport->tImpoper.GetDatabase());
        w_PurgeImpoper();
        nbLignes = lecteur.Charge(lignes, ControleStrict);
        BasculeChargement();
        transaction.Commit();
    } catch (const EchecChargement& echec) {
        dmImport->tImpoper.ResyncAfterRollback();
        return echec.resultat;
    } catch (...) {
        dmImport->tImpoper.ResyncAfterRollback();
        // Database failures outside Enregistre, for instance in the purge or the commit, go on to
        // the caller as exceptions instead of becoming a result code.
        throw;
    }
    // The rows were inserted by direct SQL, not through the table object, so it is reread once
    // they are committed.
    dmImport->tImpoper.Refresh();
    AnnonceFinChargement(nbLignes);
    return nbLignes;
}

int w_ChargeImpoperOFX(const QString& Typimport, int Cpte, const ofx::TOFXAccount& Compte) {
    CreeDmImport();
    FenetreAttente attente(QStringLiteral("Importation du fichier en cours..."),
                           Compte.GetTransactionCount());
    int nbLignes = 0;
    try {
        db::Transaction transaction(dmImport->tImpoper.GetDatabase());
        w_PurgeImpoper();
        std::vector<LigneReleve> lignes;
        lignes.reserve(Compte.Transactions.size());
        for (const ofx::TOFXTransaction& t : Compte.Transactions)
            lignes.push_back({t.Dt, t.Mt, t.NumCheque, t.Tiers, t.Libelle, t.Devise});
        // An account without transactions inserts nothing and ends as a successful load of 0 rows.
        EcritLignesImpoper(Typimport, Cpte, lignes);
        nbLignes = static_cast<int>(lignes.size());
        PositionWaitDlg(nbLignes);
        BasculeChargement();
        transaction.Commit();
    } catch (const std::exception&) {
        dmImport->tImpoper.ResyncAfterRollback();
        return -1;
    }
    dmImport->tImpoper.Refresh();
    AnnonceFinChargement(nbLignes);
    return nbLignes;
}
