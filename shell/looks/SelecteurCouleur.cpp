/*
 * Creates the colour button shared by the settings windows and packs colours into integers for
 * storage.
 */
#include "SelecteurCouleur.h"

#include "klevctrl/ColorPickerButton.h"

#include <QColorDialog>

TColorPickerButton* SelecteurCouleur(QWidget* parent, const char* nom, const QString& nomAccessible) {
    auto* bouton = new TColorPickerButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setAccessibleName(nomAccessible);
    bouton->SetCustomText(QStringLiteral("Autres couleurs"));
    bouton->SetPopupSpacing(8);
    bouton->setFixedSize(55, 21);
    QObject::connect(bouton, &TColorPickerButton::Click, bouton, [bouton] {
        const QColor choisie = QColorDialog::getColor(bouton->SelectionColor(), bouton->window(), QString(),
                                                      QColorDialog::DontUseNativeDialog);
        // Cancelling returns an invalid colour, which leaves the button unchanged.
        if (choisie.isValid())
            bouton->SetSelectionColor(choisie);
    });
    return bouton;
}

// Alpha is dropped. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
qint32 CouleurStockee(const QColor& Couleur) {
    return qint32(quint32(Couleur.red()) | (quint32(Couleur.green()) << 8) | (quint32(Couleur.blue()) << 16));
}
