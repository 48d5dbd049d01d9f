#pragma once

#include "LdgrRes.h"
#include "UtilisateurFenetres.h"
#include "data/TablePasswords.h"
#include "db/Session.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Runs the action on the next modal window of type T, once it is up.
template <typename T> void surProchaineModale(std::function<void(T*)> action) {
    auto* minuterie = new QTimer;
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action] {
        if (auto* modale = qobject_cast<T*>(QApplication::activeModalWidget());
            modale && modale->isVisible()) {
            minuterie->stop();
            minuterie->deleteLater();
            action(modale);
        }
    });
    minuterie->start();
}

// Fresh settings and dossiers root folder for each test; message boxes and internal-error reports
// are recorded and answered without a window.
class Environnement {
public:
    Environnement() {
        QVERIFY(reglages_.isValid() && racine_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites << demande;
            return reponses.isEmpty() ? IDOK : reponses.takeFirst();
        });
        DefinitAfficheurErreurInterne(
            [this](const QStringList& lignes) { erreursInternes << lignes.join('\n'); });
        db::Session::instance().RemoveAllPasswords();
        db::Session::instance().AddPassword(MotPasseTables2());
    }
    ~Environnement() {
        DefinitAfficheurBoite({});
        DefinitAfficheurErreurInterne({});
        DefinitRepDossiers(QString());
    }
    Environnement(const Environnement&) = delete;
    Environnement& operator=(const Environnement&) = delete;

    QString Racine() const { return racine_.path(); }

    // The texts of the boxes shown, in order.
    QStringList Textes() const {
        QStringList textes;
        for (const DemandeBoite& boite : boites)
            textes << boite.texte;
        return textes;
    }

    QList<DemandeBoite> boites;
    QList<int> reponses; // the answers of the next boxes, IDOK after them
    QStringList erreursInternes;

private:
    QTemporaryDir reglages_;
    QTemporaryDir racine_;
};

// The program folder of the build and the shared pictures, for every test of the windows.
inline void PrepareApplication() {
    qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
    InstalleUtilisateurFenetres();
    if (!dmLdgrRes())
        new TdmLdgrRes(qApp);
}
