// Statement files of 5 000 and 50 000 lines loaded into the staging table of a generated dossier of
// 100 000 operations (a QIF file and an OFX file), beside the bare work: reading and parsing the file
// (the OFX file through libofx) and inserting the same rows with one prepared statement in one
// transaction (goal: within 2x); and
// the matching of the staged lines with the register, beside the same candidate query run once per
// line with bare SQLite (its growth from 5 000 to 50 000 lines shows the cost per line).

#include "DossierGenerator.h"
#include "LibImpor.h"
#include "support/BenchReport.h"
#include "support/DossierOuvert.h"

#include "data/DmImport.h"
#include "ofx/OFXReader.h"
#include "services/MsgDlg.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libofx/libofx.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kOperations = 100000;
// Both sides of each comparison work on this account: the program's calls receive it as an
// argument, and the bare insert and the bare query bind it.
constexpr int kCompte = 1;

// The i-th statement line: a date of the generated span, an amount in cents, a payee.
struct LigneReleve {
    QDate dt;
    qint64 centimes;
    QString tiers;
};

// The line depends on i alone, so a file can be written and read back with known values. For i = 2
// the date is 74 days after 2000-01-01, that is 2000-03-15, the amount is -(100 + 15838) = -15938
// cents and the payee is "Tiers 2". Odd lines are credits and even ones debits, from 1.00 to
// 900.99, never zero. The product i * 7919 fits a 32-bit int up to i = 271181, which bounds the
// size of a file.
LigneReleve Ligne(int i) {
    return {QDate(2000, 1, 1).addDays((i * 37) % 9000), (i % 2 ? 1 : -1) * (100 + (i * 7919) % 90000),
            QStringLiteral("Tiers %1").arg(i % 500)};
}

// Works on the absolute value and puts the sign in front, because an amount such as -50 cents has
// a whole part of 0 and would lose its minus. The cents are padded to two digits: -105 with a
// comma gives "-1,05".
QString Montant(qint64 centimes, char separateur) {
    const qint64 a = std::llabs(centimes);
    return QStringLiteral("%1%2%3%4")
        .arg(centimes < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(QLatin1Char(separateur))
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The path returned is valid only while `rep` lives, since the temporary directory removes its
// files when destroyed. The local QFile closes on return, so the text is flushed before a caller
// opens it.
QString FichierQIF(const QTemporaryDir& rep, int n) {
    QString texte = QStringLiteral("!Type:Bank\r\n");
    for (int i = 0; i < n; ++i) {
        const LigneReleve l = Ligne(i);
        texte += QStringLiteral("D%1\r\nT%2\r\nP%3\r\n^\r\n")
                     .arg(l.dt.toString(QStringLiteral("dd/MM/yyyy")), Montant(l.centimes, ','), l.tiers);
    }
    const QString chemin = rep.filePath(QStringLiteral("releve%1.qif").arg(n));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("qif");
    f.write(texte.toUtf8());
    return chemin;
}

QString FichierOFX(const QTemporaryDir& rep, int n) {
    QString texte = QStringLiteral(
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:"
        "1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><"
        "CODE>0"
        "<SEVERITY>INFO</STATUS><DTSERVER>20250101<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>"
        "<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1"
        "<BRANCHID>2<ACCTID>3<ACCTTYPE>CHECKING</"
        "BANKACCTFROM><BANKTRANLIST><DTSTART>20000101<DTEND>20250101\r\n");
    for (int i = 0; i < n; ++i) {
        const LigneReleve l = Ligne(i);
        // The order of the tags from DTPOSTED to the closing STMTTRN is what the pattern in
        // LitOFXOctets matches; a change here has to be made there too. The line number serves as
        // FITID, which keeps it distinct within the file.
        texte +=
            QStringLiteral("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>%1<TRNAMT>%2<FITID>%3<NAME>%4</STMTTRN>\r\n")
                .arg(l.dt.toString(QStringLiteral("yyyyMMdd")), Montant(l.centimes, '.'))
                .arg(i)
                .arg(l.tiers);
    }
    texte +=
        QStringLiteral("</BANKTRANLIST><LEDGERBAL><BALAMT>0<DTASOF>20250101</LEDGERBAL></STMTRS></STMTTRNRS>"
                       "</BANKMSGSRSV1></OFX>\r\n");
    const QString chemin = rep.filePath(QStringLiteral("releve%1.ofx").arg(n));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("ofx");
    f.write(texte.toUtf8());
    return chemin;
}

class Dossier : public bench::DossierOuvert {
public:
    Dossier()
        : DossierOuvert([](const QString& rep) {
              generator::CopyDossier(generator::SharedDossier({.operations = kOperations}), rep);
          }) {
        // Message boxes are answered OK at once, so that no dialog waits for a user during a
        // measure.
        DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
        // The bare query of BM_Rapproche searches the same five days on each side of a line's
        // date; the two values have to change together.
        dmDossier->Prefs->Telematique.EcartDt = 5;
    }
    sqlite3* Handle() { return Base().Handle(); }
    // Called before each load and outside its timing, so that both sides start from an empty
    // staging table and InsereBrut can number its rows from the same code again.
    void Vide() { Base().ExecSQL(QStringLiteral("delete from Impoper")); }
};

// The caller owns the statement and must finalize it.
sqlite3_stmt* Prepare(sqlite3* h, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    return s;
}

void Exec(sqlite3* h, const char* sql) {
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
}

// The bare load: the rows inserted with one prepared statement in one transaction.
void InsereBrut(sqlite3* h, const std::vector<LigneReleve>& lignes) {
    // One transaction for the whole load: without it SQLite would commit each row separately, and
    // the commits would dominate the figure.
    Exec(h, "begin");
    sqlite3_stmt* s =
        Prepare(h, "insert into Impoper (Code, Typimport, Cpte, Dt, Type, Etat, Devise, Sens, Mt, "
                   "Nrventil, Ventil, Tiers, Flag, Ecri, Genre) values (?, 'T', ?, ?, 'N', 'E', "
                   "'EUR', ?, ?, 0, 0, ?, 'D', 0, 'O')");
    int code = 1000000;
    for (const LigneReleve& l : lignes) {
        const QByteArray dt = l.dt.toString(Qt::ISODate).toUtf8();
        const QByteArray tiers = l.tiers.toUtf8();
        sqlite3_bind_int(s, 1, ++code);
        sqlite3_bind_int(s, 2, kCompte);
        // The date and payee buffers die at the end of each turn while the statement keeps its
        // bindings, so SQLite is told to copy them. The "D" and "C" literals live for the whole
        // program and need no copy.
        sqlite3_bind_text(s, 3, dt.constData(), int(dt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, l.centimes < 0 ? "D" : "C", 1, SQLITE_STATIC);
        // The amount is stored unsigned, its direction being carried by Sens: -15938 cents becomes
        // "D" and 159.38.
        sqlite3_bind_double(s, 5, std::llabs(l.centimes) / 100.0);
        sqlite3_bind_text(s, 6, tiers.constData(), int(tiers.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h));
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec(h, "commit");
}

// Bare parsing of the QIF lines written above.
std::vector<LigneReleve> LitQIFBrut(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    std::vector<LigneReleve> lignes;
    // One record is filled field by field and pushed at each "^". It isn't cleared in between,
    // which works because FichierQIF writes a date, an amount and a payee in every record. The
    // "!Type:Bank" header and the empty piece after the last line break match no branch. Amounts
    // are rounded to cents, as "-159,38" times 100 may fall just beside -15938 in floating point.
    LigneReleve l{};
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        if (ligne.startsWith(u'D'))
            l.dt = QDate::fromString(ligne.mid(1), QStringLiteral("dd/MM/yyyy"));
        else if (ligne.startsWith(u'T'))
            l.centimes = qRound64(QString(ligne.mid(1)).replace(u',', u'.').toDouble() * 100);
        else if (ligne.startsWith(u'P'))
            l.tiers = ligne.mid(1);
        else if (ligne == QStringLiteral("^"))
            lignes.push_back(l);
    }
    return lignes;
}

// The OFX statement lines as libofx parses them (its C API's transaction callback collecting the
// same values): the fair bare side of reading an OFX file.
std::vector<LigneReleve> LitOFXLibofx(const QString& chemin) {
    std::vector<LigneReleve> lignes;
    LibofxContextPtr contexte = libofx_get_new_context();
    ofx_set_transaction_cb(
        contexte,
        [](const OfxTransactionData d, void* donnees) {
            // The lambda captures nothing, so that it converts to the C function pointer libofx
            // expects; the vector comes through the void pointer instead. A field not flagged
            // valid becomes a null date, a zero amount or an empty payee.
            static_cast<std::vector<LigneReleve>*>(donnees)->push_back(
                {d.date_posted_valid ? QDateTime::fromSecsSinceEpoch(d.date_posted).date() : QDate(),
                 d.amount_valid ? qRound64(d.amount * 100) : 0,
                 d.name_valid ? QString::fromUtf8(d.name) : QString()});
            return 0;
        },
        &lignes);
    const QByteArray nom = QFile::encodeName(chemin);
    libofx_proc_file(contexte, nom.constData(), OFX);
    libofx_free_context(contexte);
    return lignes;
}

// The OFX statement lines read from the bytes alone (no OFX parse): where the time goes besides parsing.
std::vector<LigneReleve> LitOFXOctets(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    // Built once and kept for later calls. From
    // "<DTPOSTED>20000315<TRNAMT>-159.38<FITID>2<NAME>Tiers 2</STMTTRN>" it captures the date, the
    // amount and the payee.
    static const QRegularExpression motif(
        QStringLiteral("<DTPOSTED>(\\d{8})<TRNAMT>([-0-9.]+)<FITID>\\d+<NAME>([^<]*)</STMTTRN>"));
    std::vector<LigneReleve> lignes;
    const QString texte = QString::fromUtf8(f.readAll());
    for (auto it = motif.globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        lignes.push_back({QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd")),
                          qRound64(m.captured(2).toDouble() * 100), m.captured(3)});
    }
    return lignes;
}

// The file is written and the dossier opened before the comparison, so neither is timed. Each side
// returns its own seconds, measured after the staging table is emptied.
void BM_ChargeQIF(benchmark::State& state) {
    QTemporaryDir rep;
    const QString fichier = FichierQIF(rep, static_cast<int>(state.range(0)));
    Dossier dossier;
    bench::Compare(
        state, "QIF load", 2.0,
        [&] {
            dossier.Vide();
            const auto debut = Clock::now();
            // The date format and the decimal comma have to agree with what FichierQIF writes.
            w_ChargeImpoperQIF(fichier, kTypimportTelematique, kCompte, QStringLiteral("EUR"),
                               QStringLiteral("DD/MM/YYYY"), QStringLiteral(","), QStringLiteral(" "), true);
            return Seconds(debut);
        },
        [&] {
            dossier.Vide();
            const auto debut = Clock::now();
            InsereBrut(dossier.Handle(), LitQIFBrut(fichier));
            return Seconds(debut);
        });
}

// Beside the libofx parse plus the inserts (the goal's bare), the same inserts after reading the
// bytes alone are printed as "OFX load, bare without OFX parse".
void BM_ChargeOFX(benchmark::State& state) {
    QTemporaryDir rep;
    const QString fichier = FichierOFX(rep, static_cast<int>(state.range(0)));
    Dossier dossier;
    double octets = 0;
    bench::Compare(
        state, "OFX read and load", 2.0,
        [&] {
            dossier.Vide();
            const auto debut = Clock::now();
            ofx::TOFXReader lecteur;
            lecteur.SetFileName(fichier);
            if (!lecteur.Execute())
                throw std::runtime_error(lecteur.GetOFXErrorMsg().toStdString());
            // The generated file holds a single statement, hence account 0.
            w_ChargeImpoperOFX(kTypimportTelematique, kCompte, lecteur.GetAccountByIndex(0));
            return Seconds(debut);
        },
        [&] {
            dossier.Vide();
            auto debut = Clock::now();
            // This first pass only adds to `octets`; the table is then emptied and the clock
            // restarted, so the figure returned covers the libofx pass alone.
            InsereBrut(dossier.Handle(), LitOFXOctets(fichier));
            octets += Seconds(debut);
            dossier.Vide();
            debut = Clock::now();
            InsereBrut(dossier.Handle(), LitOFXLibofx(fichier));
            return Seconds(debut);
        });
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_bytes_ms"] = octets / n * 1000;
    // Takes our time and the goal from the entry under the title given to Compare above, so the
    // two strings have to stay identical.
    bench::Measure& mesure = bench::Measures()["OFX read and load"][static_cast<long>(state.range(0))];
    bench::Measures()["OFX load, bare without OFX parse"][static_cast<long>(state.range(0))] = {
        mesure.ours_ms, octets / n * 1000, mesure.goal};
}

void BM_Rapproche(benchmark::State& state) {
    QTemporaryDir rep;
    const QString fichier = FichierQIF(rep, static_cast<int>(state.range(0)));
    const std::vector<LigneReleve> lignes = LitQIFBrut(fichier);
    Dossier dossier;
    dossier.Vide();
    // The staged lines are inserted once, untimed, and the bare side queries from the same
    // `lignes` in memory.
    InsereBrut(dossier.Handle(), lignes);
    bench::Compare(
        state, "matching", 2.0,
        [&] {
            const auto debut = Clock::now();
            w_RapprocheImpoperCpte(kCompte);
            return Seconds(debut);
        },
        [&] {
            sqlite3* h = dossier.Handle();
            const auto debut = Clock::now();
            Exec(h, "begin");
            sqlite3_stmt* s =
                Prepare(h, "select Code, Dt from Ecri where Genre = 'O' and Cpte = ?1 and Sens = ?2 "
                           "and Mt > ?3 and Mt < ?4 and Dt >= ?5 and Dt <= ?6 order by Code");
            for (const LigneReleve& l : lignes) {
                const double mt = std::llabs(l.centimes) / 100.0;
                const QByteArray deb = l.dt.addDays(-5).toString(Qt::ISODate).toUtf8();
                const QByteArray fin = l.dt.addDays(5).toString(Qt::ISODate).toUtf8();
                sqlite3_bind_int(s, 1, kCompte);
                sqlite3_bind_text(s, 2, l.centimes < 0 ? "D" : "C", 1, SQLITE_STATIC);
                // Amounts are compared as floating-point numbers, so equality is replaced by an
                // open interval of half a cent on each side: 80.19 accepts values between 80.185
                // and 80.195, which excludes the neighbouring cents.
                sqlite3_bind_double(s, 3, mt - 0.005);
                sqlite3_bind_double(s, 4, mt + 0.005);
                // ISO dates sort as text in date order, so the bounds work as strings: a line of
                // 2000-02-07 searches from 2000-02-02 to 2000-02-12, both included.
                sqlite3_bind_text(s, 5, deb.constData(), int(deb.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 6, fin.constData(), int(fin.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(s) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            Exec(h, "commit");
            return Seconds(debut);
        });
}

} // namespace

// The argument is the number of statement lines. Manual time makes the benchmark use the measured
// seconds, leaving out the emptying of the table between loads.
BENCHMARK(BM_ChargeQIF)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ChargeOFX)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Rapproche)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

LEDGORA_BENCHMARK_MAIN();
