/*
 * Holds the program-wide names, title, dossiers root and main window, and locates the data folder.
 * Each stored value is a function-local static behind a private accessor, created at first use;
 * the public getters return it and the Definit functions overwrite it. The string getters return
 * references to these single objects, so a reference kept by a caller shows later changes.
 */
#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kNomApplicationDefaut = QStringLiteral("ZVQ Ledgora 6.5d");

QString& nomApplication() {
    static QString nom = kNomApplicationDefaut;
    return nom;
}

QString& nomDistribution() {
    static QString nom;
    return nom;
}

QString& titreApplication() {
    static QString titre;
    return titre;
}

QString& repDossiers() {
    static QString rep;
    return rep;
}

// Returns a reference to the pointer so that the setter can assign through it; the window is not
// owned here.
QWidget*& fenetrePrincipale() {
    static QWidget* fenetre = nullptr;
    return fenetre;
}

QString dossierProgramme() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // applicationDirPath needs the application object; without one, Linux's link to the running
    // executable gives the folder.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

QString RepApplication() {
    const QString impose = qEnvironmentVariable("LEDGORA_DATA");
    if (!impose.isEmpty())
        return QDir::cleanPath(impose);
    const QDir programme(dossierProgramme());
    // An executable in /usr/bin leads to /usr/share/ledgora.
    const QString installe = QDir::cleanPath(programme.filePath(QStringLiteral("../share/ledgora")));
    if (QFileInfo(installe).isDir())
        return installe;
    return QDir::cleanPath(programme.filePath(QStringLiteral("../data")));
}

const QString& NomApplication() {
    return nomApplication();
}
const QString& NomDistribution() {
    return nomDistribution();
}
void DefinitNomApplication(const QString& nom) {
    nomApplication() = nom;
}
void DefinitNomDistribution(const QString& nom) {
    nomDistribution() = nom;
}

const QString& TitreApplication() {
    return titreApplication();
}
void DefinitTitreApplication(const QString& titre) {
    titreApplication() = titre;
}

const QString& RepDossiers() {
    return repDossiers();
}
void DefinitRepDossiers(const QString& rep) {
    repDossiers() = rep;
}

void DefinitFenetrePrincipale(QWidget* fenetre) {
    fenetrePrincipale() = fenetre;
}
QWidget* FenetrePrincipale() {
    return fenetrePrincipale();
}
