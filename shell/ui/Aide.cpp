/*
 * Shows the program's local HTML help in one window that is reused while it stays open. The
 * summary, index and page functions all go through AfficheAideSujet, which splits off the anchor,
 * has fichierDuSujet find the file, and only then creates or reuses the window and loads the page.
 * A topic without a file gives an error message and leaves the window alone.
 */
#include "Aide.h"

#include "Globals.h"
#include "MsgDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

const QString kSommaire = QStringLiteral("Html/index.htm");

// The window deletes itself on closing and QPointer then becomes null by itself, so fenetre()
// knows when to build a new one.
QPointer<QWidget>& fenetreAide() {
    static QPointer<QWidget> fenetre;
    return fenetre;
}

QWidget* fenetre() {
    if (!fenetreAide()) {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName(QStringLiteral("fAide"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Aide de %1").arg(NomApplication()));
        w->resize(760, 560);
        auto* navigateur = new QTextBrowser(w);
        navigateur->setObjectName(QStringLiteral("tbPage"));
        navigateur->setOpenExternalLinks(true);
        auto* disposition = new QVBoxLayout(w);
        disposition->setContentsMargins(0, 0, 0, 0);
        disposition->addWidget(navigateur);
        fenetreAide() = w;
    }
    return fenetreAide();
}

// The file of the topic inside the help folder, matched without regard to case as the original help
// did; empty when there is none.
QString fichierDuSujet(const QString& chemin) {
    const QString racine = QFileInfo(RepApplication() + QStringLiteral("/Html")).canonicalFilePath();
    if (racine.isEmpty())
        return QString();
    // The walk starts at the program's folder, not at Html, because topics carry the folder in
    // their path, as in "Html/index.htm".
    QString courant = QFileInfo(RepApplication()).canonicalFilePath();
    for (const QString& partie : chemin.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString exact = courant + QLatin1Char('/') + partie;
        if (QFileInfo::exists(exact)) {
            courant = exact;
            continue;
        }
        // Only reached when the exact name does not exist: on a case-sensitive file system
        // "html/INDEX.HTM" still finds "Html/index.htm".
        const QStringList voisins = QDir(courant).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto trouve = std::find_if(voisins.begin(), voisins.end(), [&](const QString& nom) {
            return nom.compare(partie, Qt::CaseInsensitive) == 0;
        });
        if (trouve == voisins.end())
            return QString();
        courant += QLatin1Char('/') + *trouve;
    }
    const QFileInfo fichier(courant);
    const QString reel = fichier.canonicalFilePath();
    // The canonical path has ".." and symbolic links resolved, so a topic such as
    // "Html/../notes.htm" is refused as outside the help folder. The added slash keeps a sibling
    // folder such as "Html2" from matching.
    if (!fichier.isFile() || !reel.startsWith(racine + QLatin1Char('/')))
        return QString();
    return reel;
}

} // namespace

QString FichierAide() {
    return RepApplication() + QLatin1Char('/') + kSommaire;
}

QWidget* AfficheAideSujet(const QString& sujet) {
    QString chemin = sujet;
    chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "Html/a.htm#b" gives the file "Html/a.htm" and the anchor "b"; the anchor must come off
    // first, as it is not part of the file's name.
    const qsizetype diese = chemin.indexOf(QLatin1Char('#'));
    const QString ancre = diese >= 0 ? chemin.mid(diese + 1) : QString();
    const QString fichier = fichierDuSujet(diese >= 0 ? chemin.left(diese) : chemin);
    if (fichier.isEmpty()) {
        MsgErreur(nullptr, QStringLiteral("La page d'aide « %1 » est introuvable.").arg(sujet));
        return nullptr;
    }
    QWidget* w = fenetre();
    QUrl url = QUrl::fromLocalFile(fichier);
    if (!ancre.isEmpty())
        url.setFragment(ancre);
    w->findChild<QTextBrowser*>()->setSource(url);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void AfficheAideSommaire() {
    AfficheAideSujet(kSommaire);
}
void AfficheAideIndex() {
    AfficheAideSujet(kSommaire);
}
void AfficheAidePage(const QString& page) {
    AfficheAideSujet(QStringLiteral("Html/") + page + QStringLiteral(".htm"));
}
