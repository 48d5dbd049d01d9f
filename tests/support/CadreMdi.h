#pragma once

#include "Environnement.h"

#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"

#include <QMainWindow>
#include <QMdiArea>

#include <memory>

// A fresh environment and a shown main window around an MDI area, made the program's main window.
// On leaving, the windows go first, then the dossier still open is closed.
class CadreMdi {
public:
    CadreMdi() {
        principale->setCentralWidget(zone);
        principale->resize(900, 700);
        principale->show();
        QVERIFY(QTest::qWaitForWindowExposed(principale.get()));
        DefinitFenetrePrincipale(principale.get());
    }
    ~CadreMdi() {
        principale.reset();
        DefinitFenetrePrincipale(nullptr);
        if (dmDossier)
            w_FermeDossier();
    }
    CadreMdi(const CadreMdi&) = delete;

    // Creates the dossier "Jeanne Martin" in euros and opens it; false when the creation failed.
    bool OuvreDossierEssai() {
        const QString rep = w_CreeDossier(QStringLiteral("Martin"), QStringLiteral("Jeanne"), {}, {}, {}, {},
                                          {}, {}, {}, QStringLiteral("EUR"), {}, {});
        if (rep.isEmpty())
            return false;
        w_OuvreDossier(rep, true);
        return true;
    }
    CadreMdi& operator=(const CadreMdi&) = delete;

    Environnement env;
    std::unique_ptr<QMainWindow> principale = std::make_unique<QMainWindow>();
    QMdiArea* zone = new QMdiArea; // owned by the main window
};
