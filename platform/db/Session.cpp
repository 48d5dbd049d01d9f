/*
 * Keeps the state shared by the whole program: passwords, aliases and open databases. Each call
 * that takes an alias or a folder goes through ResolveFolder, so different spellings of one folder
 * lead to the same entry of databases_. DatabaseFor creates a missing entry, while FindDatabase
 * and CloseDatabase only look for one. Entries go away through CloseDatabase, CloseAll or an alias
 * that moves to another folder.
 */
#include "db/Session.h"

#include "db/Database.h"
#include "db/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace db {
namespace {

// canonicalFilePath() gives an empty string for a path that does not exist, hence the fallback to
// the absolute path, which still yields a usable key.
QString CanonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

} // namespace

Session& Session::instance() {
    static Session session;
    return session;
}

Session::Session() = default;

Session::~Session() = default;

// Adding a password already in the list leaves the version as it is, so nobody re-checks for
// nothing.
void Session::AddPassword(const QString& password) {
    if (!passwords_.contains(password)) {
        passwords_ << password;
        ++passwordsVersion_;
    }
}

void Session::RemovePassword(const QString& password) {
    if (passwords_.removeAll(password) > 0) {
        ++passwordsVersion_;
    }
}

void Session::RemoveAllPasswords() {
    passwords_.clear();
    ++passwordsVersion_;
}

bool Session::HasPassword(const QString& password) const {
    return passwords_.contains(password);
}

QStringList Session::Passwords() const {
    return passwords_;
}

void Session::SetAlias(const QString& name, const QString& folder) {
    const QString key = name.toLower();
    const auto previous = aliases_.constFind(key);
    // Canonical folders are compared, so naming the same folder with another spelling keeps its
    // Database open.
    if (previous != aliases_.constEnd() && CanonicalFolder(*previous) != CanonicalFolder(folder)) {
        const auto open = databases_.find(CanonicalFolder(*previous));
        if (open != databases_.end()) {
            if (open->second->HasOpenDataSets()) {
                // Thrown before the insert below, which is what leaves the alias on its old
                // folder.
                throw EDBEngineError(ErrorCode::TableInUse,
                                     QStringLiteral("L'alias %1 ne peut pas changer de dossier : des tables "
                                                    "de %2 sont ouvertes.")
                                         .arg(name, *previous));
            }
            databases_.erase(open);
        }
    }
    aliases_.insert(key, folder);
}

void Session::DeleteAlias(const QString& name) {
    aliases_.remove(name.toLower());
}

bool Session::IsAlias(const QString& name) const {
    return aliases_.contains(name.toLower());
}

QString Session::AliasPath(const QString& name) const {
    return aliases_.value(name.toLower());
}

QString Session::ResolveFolder(const QString& aliasOrFolder) const {
    // An alias wins over a relative folder of the same name.
    const auto alias = aliases_.constFind(aliasOrFolder.toLower());
    return CanonicalFolder(alias != aliases_.constEnd() ? *alias : aliasOrFolder);
}

// The reference stays valid until that entry is erased; later additions to the map do not move the
// Database.
Database& Session::DatabaseFor(const QString& aliasOrFolder) {
    if (aliasOrFolder.isEmpty()) {
        throw EDBEngineError(ErrorCode::UnknownAlias,
                             QStringLiteral("Aucune base de données n'est indiquée."));
    }
    const QString folder = ResolveFolder(aliasOrFolder);
    auto found = databases_.find(folder);
    if (found != databases_.end()) {
        return *found->second;
    }
    // Checked before anything is built, so a failure leaves no entry behind.
    if (!QFileInfo(folder).isDir()) {
        throw EDBEngineError(
            ErrorCode::FileError,
            QStringLiteral("Le dossier %1 n'existe pas.").arg(QDir::toNativeSeparators(folder)));
    }
    auto database = std::make_unique<Database>(folder);
    Database& result = *database;
    databases_.emplace(folder, std::move(database));
    return result;
}

Database* Session::FindDatabase(const QString& aliasOrFolder) const {
    const auto found = databases_.find(ResolveFolder(aliasOrFolder));
    return found != databases_.end() ? found->second.get() : nullptr;
}

void Session::CloseDatabase(const QString& aliasOrFolder) {
    const auto found = databases_.find(ResolveFolder(aliasOrFolder));
    if (found != databases_.end()) {
        found->second->CloseDataSets();
        databases_.erase(found);
    }
}

void Session::CloseAll() {
    // Every dataset is closed before the first Database is destroyed.
    for (auto& [folder, database] : databases_) {
        database->CloseDataSets();
    }
    databases_.clear();
}

} // namespace db
