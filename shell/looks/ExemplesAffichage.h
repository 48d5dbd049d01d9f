#pragma once

#include <QPixmap>

// The example pictures of the display options: a main window browsing the accounts with one register
// window for all of them (a chooser of the account at its top), or with one window per account.
QPixmap ExempleFenetreUnique();
QPixmap ExempleFenetresMultiples();
