#include "OutilsDb.h"

#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"

namespace {

// The aliases of the open dossier and of the program folder.
const QString kAliasDossier = QStringLiteral("Ledgora32");
const QString kAliasProgramme = QStringLiteral("Ledgora32Bin");

// Gives the table back the state it had when this was made.
class EtatTable {
public:
    explicit EtatTable(db::Table& table)
        : table_(table), ouverte_(table.Active()), exclusive_(table.Exclusive()),
          signet_(ouverte_ ? table.GetBookmark() : db::NoBookmark) {}

    void restaure() {
        if (table_.Active())
            table_.Close();
        table_.SetExclusive(exclusive_);
        if (!ouverte_)
            return;
        table_.Open();
        if (signet_ != db::NoBookmark && table_.BookmarkValid(signet_))
            table_.GotoBookmark(signet_);
    }

private:
    db::Table& table_;
    bool ouverte_;
    bool exclusive_;
    db::Bookmark signet_;
};

} // namespace

void EnregistreTampons() {
    db::Session& session = db::Session::instance();
    for (const QString& alias : {kAliasDossier, kAliasProgramme}) {
        if (!session.IsAlias(alias))
            continue;
        if (db::Database* base = session.FindDatabase(alias))
            base->Flush();
    }
}

void RegenereIndex(db::Table& table) {
    EtatTable etat(table);
    try {
        if (table.Active())
            table.Close();
        // An exclusive open proves that no other dataset holds the table.
        table.SetExclusive(true);
        table.Open();
        table.Close();
        table.GetDatabase().RebuildIndexes(table.TableName());
    } catch (...) {
        etat.restaure();
        throw;
    }
    etat.restaure();
}
