/*
 * Fills a dossier folder with random but repeatable test data: the tables are created first, then
 * rows go straight into SQLite through prepared inserts inside one transaction. Operations are
 * written before the accounts, because an account's balances and counts build up while its
 * operations are drawn; the Param counters come last, from the codes given out. Random draws come
 * from one seeded generator, so their order is part of the result: adding, removing or moving one
 * changes the rows that follow. Finished dossiers are kept per set of options for the life of the
 * process, and a test that writes works on a copy.
 */
#include "DossierGenerator.h"

#include "data/DBModel.h"
#include "db/Database.h"
#include "db/Session.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace generator {
namespace {

// Reads the message from the connection, so it must run before another call on that connection
// replaces it. Without a connection the text is just "sqlite".
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "sqlite"));
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, sql);
}

// One prepared insert, bound by position and run again for each row.
class Insert {
public:
    // SQLite keeps its own copy of the SQL, so the caller may pass a temporary string, as CopyList
    // does. When preparing fails the statement stays null, so the exception leaves nothing to
    // finalize.
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            Fail(db, sql);
    }
    // Has to run before the connection closes. The inserts of FillTables end with that function,
    // ahead of CloseDatabase in Generate.
    ~Insert() { sqlite3_finalize(stmt_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& Int(int i, qint64 v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Insert& Real(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    // The UTF-8 bytes die at the end of this method while the row runs later, hence
    // SQLITE_TRANSIENT, which makes SQLite copy them at once.
    Insert& Text(int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Carries the value over with its SQLite type, so a copied column keeps its integers, reals,
    // texts and nulls as they were.
    Insert& Value(int i, sqlite3_value* v) {
        sqlite3_bind_value(stmt_, i, v);
        return *this;
    }
    // An invalid date is stored as NULL; Write passes QDate() to say that there is no date.
    Insert& Date(int i, const QDate& d) {
        if (d.isValid())
            return Text(i, d.toString(Qt::ISODate));
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    // The reset makes the statement ready for the next row but keeps its bindings: a parameter
    // that is not bound again would silently repeat the value of the row before.
    void Run() {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            Fail(db_, "insert");
        sqlite3_reset(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The payment methods of the operations, with their abbreviations.
constexpr std::pair<const char*, const char*> kPaiements[] = {
    {"Chèque", "CHQ"}, {"Carte", "CB"}, {"Prélèvement", "PRLV"}, {"Virement", "VIR"}};

// Rounds to five decimals, so that long sums do not gather binary noise: 0.1 + 0.2 comes back as
// 0.3 and not 0.30000000000000004.
double Round5(double value) {
    return std::round(value * 100000.0) / 100000.0;
}

// The running figures of one account. The three balances start from initial; reel then adds the
// operations in state E, bqe those of them that are reconciled, and diff those in state E or D.
// count leaves out the operations in state A, while lastNr numbers them too.
struct Account {
    double initial = 0;
    double reel = 0;
    double bqe = 0;
    double diff = 0;
    int count = 0;
    int lastNr = 0;
};

// Draws the operations and keeps the account figures in step with the rows it inserts. Account
// code n sits at accounts_[n - 1]. The options are held by reference and must outlive the writer.
class Writer {
public:
    Writer(sqlite3* db, const Options& options)
        : options_(options), random_(options.seed), ecri_(db, kEcri), ventil_(db, kVentil),
          viremnt_(db, "INSERT INTO Viremnt (EcriD, EcriC) VALUES (?1, ?2)"), accounts_(options.accounts) {}

    void Operations() {
        const QDate start(2000, 1, 1);
        const int days = static_cast<int>(start.daysTo(QDate(2025, 12, 31)));
        // The opening balance, from 0.00 to 5000.00, is drawn for all accounts before the first
        // operation and is the starting point of the three others.
        for (Account& account : accounts_)
            account.initial = account.reel = account.bqe = account.diff = Pick(0, 500000) / 100.0;
        // i counts Ecri rows, not turns of the loop, since a transfer writes two. The product with
        // days is made in 64 bits because it would pass the int range from about 226,000
        // operations on.
        for (int i = 0; i < options_.operations;) {
            // Dates move forward with the operations, a few days back and forth.
            const int day =
                static_cast<int>(static_cast<qint64>(i) * days / options_.operations) + Pick(-3, 3);
            // The shift could leave the period at either end, so the day is clamped to it. With
            // 10000 operations, number 5000 falls on day 4748 of 9496, which is 2012-12-31, give
            // or take three days.
            const QDate dt = start.addDays(std::clamp(day, 0, days));
            const int kind = Pick(0, 19);
            // A transfer needs two accounts and room for two rows. Otherwise a kind of 0 becomes a
            // plain operation, so the table ends with exactly options.operations rows.
            if (kind == 0 && options_.accounts > 1 && i + 1 < options_.operations) {
                Transfer(dt);
                i += 2;
            } else {
                Operation(dt, kind == 1);
                ++i;
            }
        }
    }

    // The balances and last codes are complete once Operations has returned. LastVentil stays 0 if
    // no operation was split.
    const std::vector<Account>& Accounts() const { return accounts_; }
    int LastEcri() const { return code_; }
    int LastVentil() const { return ventilCode_; }

private:
    // ?7 and ?8 serve twice: Mt takes the amount without sign, Mtdvd the same amount signed by
    // Sens. A D of 12.50 gives Mt 12.5 and Mtdvd -12.5.
    static constexpr const char* kEcri = "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, "
                                         "Sens, Mt, Nrventil, Ventil, Paimnt, "
                                         "Tiers, Nature, Dtpoint, Dtdeb, Mtdvd) VALUES (?1, ?2, ?3, ?4, 'O', "
                                         "?5, ?6, 'EUR', ?7, ?8, ?9, ?10, ?11, "
                                         "?12, ?13, ?14, ?15, CASE ?7 WHEN 'D' THEN -?8 ELSE ?8 END)";
    // Code is the number of the split, shared by its lines, and Nr the rank of the line in it.
    static constexpr const char* kVentil = "INSERT INTO Ventil (Code, Nr, Rubrique, Classe, Sens, Mt, "
                                           "Nature, Mtdvd) VALUES (?1, ?2, ?3, 0, ?4, ?5, "
                                           "?6, CASE ?4 WHEN 'D' THEN -?5 ELSE ?5 END)";

    // Both bounds are included, and low must not exceed high. The C++ standard leaves the
    // algorithm of the distribution open, so another standard library may draw other rows from the
    // same seed.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // One operation before it gets its code and number. mt has no sign, sens gives the direction;
    // lines and ventil are 0 unless the operation is split.
    struct Row {
        int cpte;
        QDate dt;
        QString type;
        QString etat;
        QString sens;
        double mt;
        int lines;
        int ventil;
        QString paimnt;
        QString tiers;
        QString nature;
    };

    // Inserts the row, then adds it to the figures of its account. On return code_ is the code of
    // the row just written, which Transfer relies on.
    void Write(const Row& row) {
        Account& account = accounts_[static_cast<std::size_t>(row.cpte - 1)];
        // Six in ten operations in state E are reconciled. The draw is skipped for the other
        // states, so a change of state also shifts the draws after it.
        const bool reconciled = row.etat == QLatin1String("E") && Pick(0, 9) < 6;
        // A reconciliation date lies 1 to 40 days after the operation, so it may fall early in
        // 2026; an operation in state D gets its second date 30 days later.
        ecri_.Int(1, ++code_)
            .Int(2, row.cpte)
            .Int(3, ++account.lastNr)
            .Date(4, row.dt)
            .Text(5, row.type)
            .Text(6, row.etat)
            .Text(7, row.sens)
            .Real(8, row.mt)
            .Int(9, row.lines)
            .Int(10, row.ventil)
            .Text(11, row.paimnt)
            .Text(12, row.tiers)
            .Text(13, row.nature)
            .Date(14, reconciled ? row.dt.addDays(Pick(1, 40)) : QDate())
            .Date(15, row.etat == QLatin1String("D") ? row.dt.addDays(30) : QDate());
        ecri_.Run();
        // A row in state A uses up a code and an account number but touches neither the balances
        // nor the count.
        if (row.etat == QLatin1String("A"))
            return;
        const double signed_ = row.sens == QLatin1String("D") ? -row.mt : row.mt;
        if (row.etat == QLatin1String("E")) {
            account.reel = Round5(account.reel + signed_);
            if (reconciled)
                account.bqe = Round5(account.bqe + signed_);
        }
        account.diff = Round5(account.diff + signed_);
        ++account.count;
    }

    // Out of twenty draws, 0 to 16 give E, 17 and 18 give D, and 19 gives A.
    QString Etat() {
        const int p = Pick(0, 19);
        return p < 17 ? QStringLiteral("E") : p < 19 ? QStringLiteral("D") : QStringLiteral("A");
    }

    // Operations hold their payee by name, so this wording must stay the same as the Lib that
    // Payees writes.
    QString Tiers() { return QStringLiteral("Tiers numéro %1").arg(Pick(1, options_.payees)); }

    void Operation(const QDate& dt, bool split) {
        // Braces evaluate their items from left to right, which fixes the order of the draws; the
        // arguments of a function call would not. code_ + 1 is the code that Write will give to
        // this row.
        Row row{Pick(1, options_.accounts),
                dt,
                QStringLiteral("N"),
                Etat(),
                Pick(0, 9) < 7 ? QStringLiteral("D") : QStringLiteral("C"),
                Pick(100, 200000) / 100.0,
                0,
                0,
                QString::fromUtf8(kPaiements[Pick(0, 3)].first),
                Tiers(),
                QStringLiteral("Opération %1").arg(code_ + 1)};
        // The lines go in first, because the operation's own row needs the number of the split and
        // its count of lines.
        if (split) {
            row.ventil = ++ventilCode_;
            row.lines = Pick(2, 4);
            double rest = row.mt;
            for (int nr = 1; nr <= row.lines; ++nr) {
                // Each line takes half of what is left, cut down to the cent, and the last one
                // takes the remainder, so the lines add up to the operation. 10.01 in three lines
                // gives 5.00, 2.50 and 2.51; the smallest amount, 1.00, in four lines gives 0.50,
                // 0.25, 0.12 and 0.13.
                const double mt = nr == row.lines ? Round5(rest) : std::floor(rest * 100 / 2) / 100;
                rest = Round5(rest - mt);
                ventil_.Int(1, row.ventil)
                    .Int(2, nr)
                    .Int(3, Pick(1, options_.categories))
                    .Text(4, row.sens)
                    .Real(5, mt)
                    .Text(6, QStringLiteral("Ligne %1").arg(nr));
                ventil_.Run();
            }
        }
        Write(row);
    }

    void Transfer(const QDate& dt) {
        const int from = Pick(1, options_.accounts);
        // Draws among the other accounts, then steps over the source. With 12 accounts and from =
        // 5, a draw of 4 stays 4, 5 becomes 6 and 11 becomes 12.
        int to = Pick(1, options_.accounts - 1);
        to += to >= from ? 1 : 0;
        const double mt = Pick(1000, 500000) / 100.0;
        // Both rows share one state, so a transfer is never cancelled on one side alone. Write
        // still draws their reconciliation separately.
        const QString etat = Etat();
        const QString nature = QStringLiteral("Virement %1").arg(code_ + 1);
        Write({from, dt, QStringLiteral("V"), etat, QStringLiteral("D"), mt, 0, 0, QStringLiteral("Virement"),
               QString(), nature});
        Write({to, dt, QStringLiteral("V"), etat, QStringLiteral("C"), mt, 0, 0, QStringLiteral("Virement"),
               QString(), nature});
        // The two writes just above took consecutive codes, the debit first; a row inserted
        // between them would break this link.
        viremnt_.Int(1, code_ - 1).Int(2, code_);
        viremnt_.Run();
    }

    const Options& options_;
    std::mt19937 random_;
    Insert ecri_;
    Insert ventil_;
    Insert viremnt_;
    std::vector<Account> accounts_;
    int code_ = 0;
    int ventilCode_ = 0;
};

// The number of categories on each level of the tree.
std::vector<int> CategoryLevels(const Options& options) {
    // Needs at least one level, as the number of categories is divided by this sum. For 60
    // categories on 3 levels it is 21, which gives 2 at the top, then 8, and the remaining 50 on
    // the last level.
    int weights = 0; // 1 + 4 + 16 + ... over the levels
    for (int level = 0, weight = 1; level < options.categoryLevels; ++level, weight *= 4)
        weights += weight;
    // With fewer categories than the sum the division gives 0, so one top category is kept: 10
    // categories on 3 levels become 1, 4 and 5.
    const int top = std::max(1, options.categories / weights);
    std::vector<int> levels;
    int placed = 0;
    for (int level = 0, weight = 1; level + 1 < options.categoryLevels; ++level, weight *= 4) {
        levels.push_back(std::min(top * weight, options.categories - placed));
        placed += levels.back();
    }
    // The remainder makes the levels add up to options.categories, so the codes run from 1 to that
    // number without a gap.
    levels.push_back(options.categories - placed);
    return levels;
}

// The category tree, level by level: the categories of a level go round the ones of the level above
// as their parents, whose kind (expense or income) they take.
void Categories(sqlite3* db, const Options& options) {
    Insert rubrique(db, "INSERT INTO Rubrique (Code, Lib, Abrev, Categ, Affect, RubParent) VALUES (?1, ?2, "
                        "?3, ?4, 0, ?5)");
    // Slot 0 is a filler, so that the kind of a category is found at its own code.
    std::vector<QString> categs(1);
    int code = 0;
    int above = 0; // the first code of the level above, less one
    int aboveCount = 0;
    for (int count : CategoryLevels(options)) {
        const int first = code;
        for (int i = 0; i < count; ++i) {
            ++code;
            // With levels of 2, 8 and 50, codes 3, 4 and 5 get parents 1, 2 and 1, and codes 11 to
            // 18 get parents 3 to 10. A top category has parent 0.
            const int parent = aboveCount ? above + 1 + i % aboveCount : 0;
            // At the top, codes 4, 8 and so on are R and the others D, so a tree with fewer than
            // four top categories holds no R at all.
            categs.push_back(parent     ? categs[static_cast<std::size_t>(parent)]
                             : code % 4 ? QStringLiteral("D")
                                        : QStringLiteral("R"));
            rubrique.Int(1, code)
                .Text(2, QStringLiteral("Catégorie %1").arg(code))
                .Text(3, QStringLiteral("C%1").arg(code))
                .Text(4, categs.back())
                .Int(5, parent);
            rubrique.Run();
        }
        above = first;
        aboveCount = count;
    }
}

void Payees(sqlite3* db, const Options& options) {
    Insert tiers(db, "INSERT INTO Tiers (Code, Lib, Abrev, Ville, Rub) VALUES (?1, ?2, ?3, 'PARIS', ?4)");
    for (int code = 1; code <= options.payees; ++code) {
        // The category stays within 1 to options.categories: with 60 of them, payee 59 gets 60 and
        // payee 60 gets 1. Without categories it is 0.
        tiers.Int(1, code)
            .Text(2, QStringLiteral("Tiers numéro %1").arg(code))
            .Text(3, QStringLiteral("T%1").arg(code))
            .Int(4, options.categories ? 1 + code % options.categories : 0);
        tiers.Run();
    }
}

void PaymentMethods(sqlite3* db) {
    Insert paiemnt(db, "INSERT INTO Paiemnt (Code, Lib, Abrev, Chqauto) VALUES (?1, ?2, ?3, ?4)");
    int code = 0;
    for (const auto& [lib, abrev] : kPaiements) {
        ++code;
        // Codes follow the order of kPaiements, whose labels the operations use as well, and the
        // first method alone has Chqauto set.
        paiemnt.Int(1, code)
            .Text(2, QString::fromUtf8(lib))
            .Text(3, QString::fromUtf8(abrev))
            .Text(4, code == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        paiemnt.Run();
    }
}

// Copies the columns of the rows of a list of the program folder (a file holding one table of its
// name) that the condition keeps.
void CopyList(sqlite3* db, const QString& table, const QString& columns, const QString& condition) {
    sqlite3* list = nullptr;
    const QByteArray path =
        QDir(QStringLiteral(LEDGORA_DATA_DIR)).filePath(table + QStringLiteral(".db")).toUtf8();
    // Set before the opening, because SQLite usually hands out a connection even when opening
    // fails, and that one must be closed too. Fail has read its message by then.
    const auto closing = qScopeGuard([&list] { sqlite3_close(list); });
    if (sqlite3_open_v2(path.constData(), &list, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fail(list, path.constData());
    // Names and conditions cannot be bound as parameters, so they become part of the SQL text and
    // must come from constants in this code.
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, table, condition).toUtf8();
    sqlite3_stmt* rows = nullptr;
    // Declared after the closing guard and so run before it: the statement has to be finalized
    // before its connection closes.
    const auto finalizing = qScopeGuard([&rows] { sqlite3_finalize(rows); });
    if (sqlite3_prepare_v2(list, select.constData(), -1, &rows, nullptr) != SQLITE_OK)
        Fail(list, select.constData());
    const int count = sqlite3_column_count(rows);
    QStringList places;
    for (int i = 1; i <= count; ++i)
        places << QStringLiteral("?%1").arg(i);
    Insert insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns, places.join(QStringLiteral(", ")))
                          .toUtf8()
                          .constData());
    int step;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        // Columns are numbered from 0 when read and from 1 when bound.
        for (int i = 0; i < count; ++i)
            insert.Value(i + 1, sqlite3_column_value(rows, i));
        insert.Run();
    }
    // The loop also stops on a read error, which must not pass for the end of the list.
    if (step != SQLITE_DONE)
        Fail(list, select.constData());
}

// The rows, through the dossier database's own connection (its collations and text rules).
void FillTables(sqlite3* db, const Options& options) {
    // Outside a transaction SQLite would commit each insert on its own, which is far slower.
    Exec(db, "BEGIN");
    // The dossier's currency and the counter-value's, with their rates, as a new dossier has them.
    CopyList(db, QStringLiteral("Devise"), QStringLiteral("Code, Lib, Abrev, Pays, Zoneuro, Nbdec, Symb"),
             QStringLiteral("Code COLLATE BINARY IN ('EUR', 'FRF')"));
    // Both sides of a rate are limited to the two currencies copied above. BINARY is built into
    // SQLite, so the plain connection of CopyList needs no collation registered for it.
    CopyList(db, QStringLiteral("Changedv"), QStringLiteral("Devise1, Devise2, Dtmaj, Cours"),
             QStringLiteral(
                 "Devise1 COLLATE BINARY IN ('EUR', 'FRF') AND Devise2 COLLATE BINARY IN ('EUR', 'FRF')"));
    Categories(db, options);
    if (options.payeeList)
        Payees(db, options);
    if (options.paymentMethods)
        PaymentMethods(db);
    Writer writer(db, options);
    writer.Operations();
    Insert compte(
        db,
        "INSERT INTO Compte (Code, Lib, Abrev, Type, Devise, Soldeinit, Soldereel, Soldebqe, Soldediff, "
        "Nboper, Nboperarch, Dernecr, Numchq1, Numchq2, Verrouille, Clos, Aff, Classeur) VALUES (?1, ?2, ?3, "
        "'B', 'EUR', ?4, ?5, ?6, ?7, ?8, 0, ?9, 1, 1, 0, 0, 1, 0)");
    // An account that drew no operation gets its row too, with its balances equal to the opening
    // one.
    for (int code = 1; code <= options.accounts; ++code) {
        const Account& a = writer.Accounts()[static_cast<std::size_t>(code - 1)];
        compte.Int(1, code)
            .Text(2, QStringLiteral("Compte %1").arg(code))
            .Text(3, QStringLiteral("CPT%1").arg(code))
            .Real(4, a.initial)
            .Real(5, a.reel)
            .Real(6, a.bqe)
            .Real(7, a.diff)
            .Int(8, a.count)
            .Int(9, a.lastNr);
        compte.Run();
    }
    Insert param(db, "INSERT INTO Param (Code, Type, Lib, Vn1) VALUES (?1, '', ?2, ?3)");
    // The last code used in each table. Those of the payees and payment methods are added below
    // just when their lists were filled.
    std::map<QString, int> counters = {{QStringLiteral("DER_CODE_ECRI"), writer.LastEcri()},
                                       {QStringLiteral("DER_CODE_CPTE"), options.accounts},
                                       {QStringLiteral("DER_CODE_RUB"), options.categories},
                                       {QStringLiteral("DER_CODE_VENTIL"), writer.LastVentil()}};
    if (options.payeeList)
        counters[QStringLiteral("DER_CODE_TIERS")] = options.payees;
    if (options.paymentMethods)
        counters[QStringLiteral("DER_CODE_PAIEMENT")] = static_cast<int>(std::size(kPaiements));
    for (const auto& [key, value] : counters) {
        param.Text(1, key).Text(2, QStringLiteral("Dernier code")).Real(3, value);
        param.Run();
    }
    Exec(db, "COMMIT");
}

} // namespace

void Generate(const QString& folder, const Options& options) {
    CreeTables(QStringLiteral(LEDGORA_DATA_DIR "/Modele"), QStringLiteral("Ldgr60"), folder);
    db::Database& database = db::Session::instance().DatabaseFor(folder);
    database.ExecSQL(QStringLiteral(
        "INSERT INTO Dossier (Nom, Prenom, Devise, Ver) VALUES ('Martin', 'Jeanne', 'EUR', '06.02')"));
    database.ExecSQL(QStringLiteral("SELECT count(*) FROM Ecri")); // Tables.db is the main file
    FillTables(database.Handle(), options);
    // Closes the database so that the folder can be copied or opened afresh by a test.
    db::Session::instance().CloseDatabase(folder);
}

QString SharedDossier(const Options& options) {
    // The key compares all the fields of Options, so two calls share a folder when every option is
    // equal. The static map deletes the folders when the process ends.
    static std::map<Options, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[options];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            throw std::runtime_error("no temporary folder");
        Generate(dir->path(), options);
    }
    return dir->path();
}

// Takes the files directly in the folder, not its subfolders. The two folders must differ, since a
// target is removed before its source is copied.
void CopyDossier(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = QDir(to).filePath(name);
        // QFile::copy refuses to overwrite, so an existing file has to go first.
        QFile::remove(target);
        if (!QFile::copy(source.filePath(name), target))
            throw std::runtime_error("cannot copy " + name.toStdString());
    }
}

} // namespace generator
