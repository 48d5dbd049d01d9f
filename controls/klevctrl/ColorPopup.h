#pragma once

#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

// The drop-down palette of the colour picker button: 40 named colours in 5 rows of 8, an optional
// default button above them (DefaultText) and an optional custom button below (CustomText) that asks
// for any other colour. The cells are indexed 0 to 39 row by row; kDefaut and kAutre are the two
// buttons and kAucune nothing.
//
// Keyboard: the arrows move the hot cell, Enter or Space choose it, Escape closes without choosing;
// Alt with the accelerator letter of DefaultText or CustomText chooses that button.
class KLEVCTRL_EXPORT TColorPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAucune = -1;
    static constexpr int kAutre = -2;
    static constexpr int kDefaut = -3;
    static constexpr int kNbCouleurs = 40;
    static constexpr int kColonnes = 8;
    static constexpr int kTailleCellule = 18;

    struct CouleurNommee {
        const char* nom;
        QRgb rgb;
    };
    // The named colours in palette order; the names are the cells' hints.
    static const CouleurNommee kCouleurs[kNbCouleurs];

    explicit TColorPopup(QWidget* parent = nullptr);

    QString CustomText() const { return customText_; }
    void SetCustomText(const QString& texte);
    QString DefaultText() const { return defaultText_; }
    void SetDefaultText(const QString& texte);
    int PopupSpacing() const { return spacing_; }
    // Values below 0 become 0.
    void SetPopupSpacing(int espacement);

    // Marks the colour: the first named cell with its value, else nothing.
    void MarqueCouleur(const QColor& couleur);
    int Selection() const { return selection_; }
    int Survol() const { return survol_; }

    // The cell the arrow key leads to from the position (a cell, a button or nothing).
    int Deplace(int position, int touche) const;

    // Shows the palette under the rectangle (screen coordinates), kept on the screen.
    void Ouvre(const QRect& sousLeBouton);

    // The rectangle of a cell or button in the palette; empty for one not in use.
    QRect RectangleDe(int index) const;

signals:
    // A colour was chosen.
    void Choisie(const QColor& couleur);
    // The default button was chosen, or Enter was pressed with no cell hot.
    void DefautChoisi();
    // The palette closed, with or without a choice.
    void Fermee();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void metEnPage();
    int indexEn(const QPoint& point) const;
    void choisit(int index);
    void survole(int index);

    QString customText_;
    QString defaultText_;
    int spacing_ = 8;
    int selection_ = kAucune;
    int survol_ = kAucune;
    QRect rectDefaut_;
    QRect rectAutre_;
    int hautCellules_ = 0;
    bool choixEnCours_ = false;
};
