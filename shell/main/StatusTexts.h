#pragma once

#include <QDate>
#include <QString>

// The long French date shown in the main window's status bar, first letter upper-cased:
// "Mercredi 5 mars 2025". Formatted with French names whatever the process locale.
QString TexteDateLongue(const QDate& date);

// A hint as one status-bar line: each line break becomes a space, then each double space one space.
QString TexteConseil(const QString& conseil);
