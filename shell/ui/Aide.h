#pragma once

#include <QString>

class QWidget;

// The help is a folder of HTML pages, "Html/" under the program folder, shown in one help window.

// The help's main page: the contents page "Html/index.htm" of the program folder.
QString FichierAide();

// Opens the topic ("Html/<page>.htm", optionally with "#anchor") in the help window and returns the
// window; a topic that is missing (or lies outside the help folder) shows an error box and returns
// nullptr.
QWidget* AfficheAideSujet(const QString& sujet);

// The contents page.
void AfficheAideSommaire();
// The index: the pages have no separate index, so it opens the contents page.
void AfficheAideIndex();
// The topic "Html/" + page + ".htm".
void AfficheAidePage(const QString& page);
