/*
 * Offers registry-style reading, writing, listing and deleting of program settings on top of
 * QSettings. Each function builds a short-lived Key, which checks the path, opens the store and
 * enters the groups, so later calls work relative to that place. Reads fall back to the caller's
 * default when the value is absent; writes and deletions end in a sync that throws on failure.
 * Names are matched without regard to case by looking up the spelling already stored.
 */
#include "ui/Settings.h"

#include "base/Errors.h"

#include <QRegularExpression>
#include <QSettings>

#include <memory>
#include <optional>

namespace ui {

namespace {

// The spellings used whenever a path names these two in another case, so that one store is opened
// even where store names are case-sensitive.
const QString kOrganisation = QStringLiteral("ZVQ Zazuzizu");
const QString kApplication = QStringLiteral("ZVQ Ledgora");

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The existing spelling of `name` among `names` (registry names ignore case), else `name` itself.
QString Spelling(const QStringList& names, const QString& name) {
    for (const QString& existing : names) {
        if (SameName(existing, name))
            return existing;
    }
    return name;
}

// A registry key opened in the settings store: the store and the group path inside it.
class Key {
public:
    // Takes "\" or "/" and ignores empty parts, so a leading separator does no harm.
    // "\Software\A\B\Forms\Main" opens the store of A and B and leaves the groups Forms and Main;
    // with three parts there are no groups and the key is the root.
    explicit Key(const QString& path) {
        static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
        QStringList parts = path.split(separators, Qt::SkipEmptyParts);
        if (parts.size() < 3 || !SameName(parts[0], QStringLiteral("Software")))
            throw base::Exception(QStringLiteral("Clé de paramètres incorrecte : '%1'").arg(path));
        const QString organisation = SameName(parts[1], kOrganisation) ? kOrganisation : parts[1];
        const QString application = SameName(parts[2], kApplication) ? kApplication : parts[2];
        settings_ = std::make_unique<QSettings>(organisation, application);
        groups_ = parts.mid(3);
        for (QString& group : groups_) {
            // childGroups() lists only the group currently open, so each level must be entered
            // before the next is looked up. `group` is a reference: the stored spelling goes back
            // into groups_, where exists() needs it.
            group = Spelling(settings_->childGroups(), group);
            settings_->beginGroup(group);
        }
    }

    QSettings& settings() { return *settings_; }
    bool isRoot() const { return groups_.isEmpty(); }

    // The stored spelling of a value name; refuses a name that would reach into a subkey.
    QString valueName(const QString& name) {
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
            throw base::Exception(QStringLiteral("Nom de paramètre incorrect : '%1'").arg(name));
        return Spelling(settings_->childKeys(), name);
    }

    std::optional<QString> read(const QString& name) {
        // Presence is tested apart from the value, so a stored empty text comes back as a text and
        // not as nullopt.
        const QString stored = valueName(name);
        if (!settings_->childKeys().contains(stored))
            return std::nullopt;
        return settings_->value(stored).toString();
    }

    void write(const QString& name, const QString& value) {
        settings_->setValue(valueName(name), value);
        // Syncs at once so that a failed write reaches the caller as an exception.
        sync();
    }

    // Whether every group of the path exists.
    bool exists() {
        if (isRoot())
            return !settings_->allKeys().isEmpty();
        QSettings& s = *settings_;
        const QStringList groups = groups_;
        // The constructor entered the groups without asking whether they exist, so this goes back
        // to the root and walks down again, testing each level before entering it.
        while (!s.group().isEmpty())
            s.endGroup();
        for (const QString& group : groups) {
            if (!s.childGroups().contains(group))
                return false;
            s.beginGroup(group);
        }
        return true;
    }

    void sync() {
        settings_->sync();
        if (settings_->status() != QSettings::NoError)
            throw base::Exception(
                QStringLiteral("Impossible d'enregistrer les paramètres du programme dans '%1'")
                    .arg(settings_->fileName()));
    }

private:
    std::unique_ptr<QSettings> settings_;
    QStringList groups_;
};

// Text that is not an int, such as "abc" or a number out of range, gives nullopt like a missing
// value, so the caller's default applies. Blanks around the number are accepted.
std::optional<int> ToInteger(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString ProgramKey() {
    return QStringLiteral("\\Software\\ZVQ Zazuzizu\\ZVQ Ledgora");
}

QString RegReadString(const QString& key, const QString& name, const QString& defaultValue) {
    return Key(key).read(name).value_or(defaultValue);
}

int RegReadInteger(const QString& key, const QString& name, int defaultValue) {
    return ToInteger(Key(key).read(name)).value_or(defaultValue);
}

// Any integer but 0 counts as true, while a stored "true" is no integer and gives the default.
bool RegReadBool(const QString& key, const QString& name, bool defaultValue) {
    return RegReadInteger(key, name, defaultValue ? 1 : 0) != 0;
}

void RegWriteString(const QString& key, const QString& name, const QString& value) {
    Key(key).write(name, value);
}

void RegWriteInteger(const QString& key, const QString& name, int value) {
    Key(key).write(name, QString::number(value));
}

void RegWriteBool(const QString& key, const QString& name, bool value) {
    Key(key).write(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool RegKeyExists(const QString& key) {
    return Key(key).exists();
}

bool RegValueExists(const QString& key, const QString& name) {
    return Key(key).read(name).has_value();
}

void RegDeleteKey(const QString& key) {
    Key k(key);
    QSettings& s = k.settings();
    if (k.isRoot()) {
        s.clear();
    } else {
        // group() returns the full path, and must be read before endGroup() leaves it. For
        // Forms/Main, the store steps back to Forms and removes the last section, Main, with
        // everything under it.
        const QString group = s.group();
        s.endGroup();
        s.remove(group.section(u'/', -1));
    }
    k.sync();
}

void RegDeleteValue(const QString& key, const QString& name) {
    Key k(key);
    QSettings& s = k.settings();
    const QString stored = k.valueName(name);
    if (!s.childKeys().contains(stored))
        return;
    // Removing a name also removes the subkey of that name: keep the subkey's values.
    s.beginGroup(stored);
    // allKeys() goes down through nested groups and gives names relative to `stored`, such as
    // "Width" or "Sub/Width"; putting `stored` and "/" in front rebuilds each path.
    QList<std::pair<QString, QVariant>> subkeyValues;
    for (const QString& subkey : s.allKeys())
        subkeyValues.append({subkey, s.value(subkey)});
    // The group must be left first, as remove() and setValue() take names relative to the open
    // group.
    s.endGroup();
    s.remove(stored);
    for (const auto& [subkey, value] : subkeyValues)
        s.setValue(stored + u'/' + subkey, value);
    k.sync();
}

// Lists the direct values only, not those of subkeys; a key that does not exist gives an empty
// list.
QStringList RegValueNames(const QString& key) {
    return Key(key).settings().childKeys();
}

QStringList RegSubKeyNames(const QString& key) {
    return Key(key).settings().childGroups();
}

} // namespace ui
