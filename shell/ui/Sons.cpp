#include "Sons.h"

#include "Globals.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ui/WaveSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

// One player for the program, owned by the application: a new sound replaces the one still
// playing. A file that is not a wave file, or a machine without sound output, plays nothing.
void joueEffet(const QString& Fichier) {
    static QPointer<ui::WavePlayer> joueur;
    if (!joueur)
        joueur = new ui::WavePlayer(QCoreApplication::instance());
    joueur->Play(Fichier);
}

LecteurSon& lecteur() {
    static LecteurSon actuel;
    return actuel;
}

} // namespace

QString w_CheminSon(const QString& Nom) {
    QString nom = Nom;
    nom.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(nom))
        return RepApplication() + QLatin1Char('/') + nom;
    return nom;
}

void w_JoueFichierSon(const QString& Nom) {
    if (Nom.isEmpty())
        return;
    const QString fichier = w_CheminSon(Nom);
    if (lecteur())
        lecteur()(fichier);
    else
        joueEffet(fichier);
}

LecteurSon DefinitLecteurSon(LecteurSon Lecteur) {
    return std::exchange(lecteur(), std::move(Lecteur));
}

void w_JoueSon(int Indice) {
    if (!dmDossier || !dmDossier->Prefs || !dmDossier->Prefs->SonActiver)
        return;
    if (Indice < 1 || Indice > TSonsDossier::NbSons)
        return;
    w_JoueFichierSon(dmDossier->Prefs->Sons[Indice]);
}
