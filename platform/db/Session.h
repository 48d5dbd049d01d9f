#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace db {

class Database;

// The program-wide session: table passwords, aliases and the open databases (one per folder).
class Session {
public:
    static Session& instance();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Table passwords, held in memory only (never written or logged).
    void AddPassword(const QString& password);
    void RemovePassword(const QString& password);
    void RemoveAllPasswords();
    bool HasPassword(const QString& password) const;
    QStringList Passwords() const;
    // Grows at every change of the password list (lets databases re-check protected files).
    quint64 PasswordsVersion() const { return passwordsVersion_; }

    // Aliases (matched without regard to case) name folders: "Ledgora32" for the open dossier,
    // "Ledgora32Bin" for the program's data folder. Pointing an alias at another folder closes the
    // Database of the old folder; it throws EDBEngineError (TableInUse) while a dataset of that
    // Database is open, and leaves the alias unchanged.
    void SetAlias(const QString& name, const QString& folder);
    void DeleteAlias(const QString& name);
    bool IsAlias(const QString& name) const;
    // The folder of an alias; "" when unknown.
    QString AliasPath(const QString& name) const;
    // An alias resolves to its folder; anything else is taken as a folder path (made absolute).
    QString ResolveFolder(const QString& aliasOrFolder) const;

    // Kept for the callers that set them; no meaning over SQLite.
    QString NetFileDir() const { return netFileDir_; }
    void SetNetFileDir(const QString& folder) { netFileDir_ = folder; }
    QString PrivateDir() const { return privateDir_; }
    void SetPrivateDir(const QString& folder) { privateDir_ = folder; }

    // The one Database of a folder (an alias resolves to its folder), opened on first use. Throws
    // EDBEngineError (FileError) when the folder does not exist.
    Database& DatabaseFor(const QString& aliasOrFolder);
    // The Database of that folder when it is open, else nullptr.
    Database* FindDatabase(const QString& aliasOrFolder) const;
    // Closes the datasets of that Database, then the Database (an open transaction is rolled back).
    void CloseDatabase(const QString& aliasOrFolder);
    void CloseAll();

private:
    Session();
    ~Session();

    QStringList passwords_;
    quint64 passwordsVersion_ = 0;
    QHash<QString, QString> aliases_; // lower-cased name -> folder
    QString netFileDir_;
    QString privateDir_;
    std::map<QString, std::unique_ptr<Database>> databases_; // canonical folder -> database
};

} // namespace db
