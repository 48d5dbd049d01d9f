#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// Program-wide settings in place of the current user's registry. A key is a registry path such as
// "\Software\ZVQ Zazuzizu\ZVQ Ledgora" or "\Software\ZVQ Zazuzizu\ZVQ Ledgora\MRU" (leading "\"
// optional, "/" accepted as separator): "Software\<organisation>\<application>" selects the settings
// store of that organisation and application, the rest names nested groups. Integers and booleans
// are stored as decimal text, a boolean as "1" or "0". Every write is flushed at once.
// Key and value names are matched without regard to case, as the registry does. A key that is not
// under "Software\<organisation>\<application>", a value name that is empty or holds a separator, and
// a write that cannot be saved throw base::Exception.

// The program key "\Software\ZVQ Zazuzizu\ZVQ Ledgora".
QString ProgramKey();

QString RegReadString(const QString& key, const QString& name, const QString& defaultValue);
// A decimal integer; the default when absent or not an integer.
int RegReadInteger(const QString& key, const QString& name, int defaultValue);
// An integer other than 0 is true; the default when absent or not an integer.
bool RegReadBool(const QString& key, const QString& name, bool defaultValue);

void RegWriteString(const QString& key, const QString& name, const QString& value);
void RegWriteInteger(const QString& key, const QString& name, int value);
void RegWriteBool(const QString& key, const QString& name, bool value);

bool RegKeyExists(const QString& key);
bool RegValueExists(const QString& key, const QString& name);
// Deletes the key with its values and subkeys.
void RegDeleteKey(const QString& key);
void RegDeleteValue(const QString& key, const QString& name);
// Value names of the key itself (not of its subkeys).
QStringList RegValueNames(const QString& key);
// Names of the key's direct subkeys.
QStringList RegSubKeyNames(const QString& key);

} // namespace ui
