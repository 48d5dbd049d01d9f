#include "Sons.h"

#include "Globals.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// One effect for the program: a new sound replaces the one still playing.
void joueEffet(const QString& Fichier) {
    static QPointer<QSoundEffect> effet;
    if (!effet)
        effet = new QSoundEffect(QCoreApplication::instance());
    effet->setSource(QUrl::fromLocalFile(Fichier));
    effet->play();
}

LecteurSon& lecteur() {
    static LecteurSon actuel;
    return actuel;
}

QString cheminSon(QString nom) {
    nom.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(nom))
        return RepApplication() + QLatin1Char('/') + nom;
    return nom;
}

} // namespace

LecteurSon DefinitLecteurSon(LecteurSon Lecteur) {
    return std::exchange(lecteur(), std::move(Lecteur));
}

void w_JoueSon(int Indice) {
    if (!dmDossier || !dmDossier->Prefs || !dmDossier->Prefs->SonActiver)
        return;
    if (Indice < 1 || Indice > TSonsDossier::NbSons)
        return;
    const QString& nom = dmDossier->Prefs->Sons[Indice];
    if (nom.isEmpty())
        return;
    const QString fichier = cheminSon(nom);
    if (lecteur())
        lecteur()(fichier);
    else
        joueEffet(fichier);
}
