// Shows one tool window or colour control for looking at it, then ends after the number of seconds
// given (10 by default):
//   shell_tools_apercu emprunt|apropos|palette|grille [s]
#include "Apropos.h"
#include "CalcEmprunt.h"
#include "LdgrRes.h"
#include "UtilisateurFenetres.h"
#include "klevctrl/ColorPickerButton.h"
#include "klevctrl/ColorPopup.h"
#include "klevctrl/ColorSelector.h"
#include "klevctrl/KlevNumericEdit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    // Kept alive for the whole of main, as it holds the pictures that the windows share.
    TdmLdgrRes ressources;
    const QString quoi = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("emprunt");
    // The delay counts from here, before a window is up. atoi gives 0 for text that isn't a
    // number, and the program then ends as soon as its event loop runs.
    QTimer::singleShot((argc > 2 ? atoi(argv[2]) : 10) * 1000, &application, &QApplication::quit);
    if (quoi == QLatin1String("apropos")) {
        TfApropos fenetre;
        fenetre.show();
        return application.exec();
    }
    if (quoi == QLatin1String("emprunt")) {
        TfCalcEmprunt fenetre;
        // Capital, rate and count are filled in, which leaves the instalment as the value to work
        // out.
        fenetre.sneCapital->setText(QStringLiteral("10000"));
        fenetre.sneTaux->setText(QStringLiteral("5"));
        fenetre.eNbEch->setValue(120);
        fenetre.show();
        fenetre.bCalcClick();
        return application.exec();
    }
    // Reached for "palette", "grille" and also for a word that isn't known.
    QWidget fenetre;
    auto* disposition = new QHBoxLayout(&fenetre);
    auto* bouton = new TColorPickerButton(&fenetre);
    bouton->setFixedSize(55, 21);
    bouton->SetCustomText(QStringLiteral("Autres couleurs"));
    bouton->SetSelectionColor(QColor(0xFF, 0xCC, 0x99));
    auto* selecteur = new TColorSelector(&fenetre);
    selecteur->setFixedSize(42, 21);
    selecteur->SetColor(QColor(0, 0, 0x80));
    auto* couleur = new TKlevColorButton(&fenetre);
    couleur->setFixedSize(75, 25);
    couleur->SetColor(Qt::red);
    disposition->addWidget(bouton);
    disposition->addWidget(selecteur);
    disposition->addWidget(couleur);
    fenetre.move(100, 100);
    fenetre.show();
    // Half a second lets the window come up before the popup opens or the focus moves. The
    // references stay valid because main is still inside exec when this runs.
    QTimer::singleShot(500, &fenetre, [&] {
        if (quoi == QLatin1String("palette")) {
            bouton->SetDroppedDown(true);
            QKeyEvent droite(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            // The key goes straight to the popup, whichever widget has the focus.
            QApplication::sendEvent(bouton->Popup(), &droite);
        } else {
            selecteur->setFocus();
            QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(selecteur, &entree);
        }
    });
    return application.exec();
}
