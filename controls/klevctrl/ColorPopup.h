#pragma once

#include "klevctrl/ColorComb.h"
#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

// The drop-down palette of the colour picker button: 40 named colours in 5 rows of 8, optionally the
// 25 system colours of the desktop below them (ShowSystemColors), an optional default button above
// (DefaultText) and an optional custom button below (CustomText) that opens the custom panel: a comb
// of colours, a grey row and a brightness bar (TColorComb). The cells are indexed 0 to 39 row by row,
// 40 to 64 the system colours; kDefaut and kAutre are the two buttons and kAucune nothing.
//
// Keyboard: the arrows move the hot cell, Enter or Space choose it (on the custom button they open the
// custom panel), Escape closes without choosing; Alt with the accelerator letter of DefaultText chooses
// that button, of CustomText opens the panel. While the panel is open, Tab moves the keyboard between
// the cells and the panel; in the panel the arrows move through the hexagons, Page Up and Page Down
// change the brightness and Enter or Space choose the outlined hexagon.
class KLEVCTRL_EXPORT TColorPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAucune = -1;
    static constexpr int kAutre = -2;
    static constexpr int kDefaut = -3;
    static constexpr int kNbCouleurs = 40;
    static constexpr int kNbSysteme = 25;
    static constexpr int kColonnes = 8;
    static constexpr int kTailleCellule = 18;
    // One step of Page Up or Page Down on the brightness.
    static constexpr double kPasLuminosite = 0.05;

    struct CouleurNommee {
        const char* nom;
        QRgb rgb;
    };
    // The named colours in palette order; the names are the cells' hints.
    static const CouleurNommee kCouleurs[kNbCouleurs];

    // A system colour: the palette role of the desktop that stands for it.
    struct CouleurSysteme {
        const char* nom;
        QPalette::ColorGroup groupe;
        QPalette::ColorRole role;
    };
    static const CouleurSysteme kSysteme[kNbSysteme];

    explicit TColorPopup(QWidget* parent = nullptr);

    QString CustomText() const { return customText_; }
    // Empty while the custom panel is selected: the selection is cleared.
    void SetCustomText(const QString& texte);
    QString DefaultText() const { return defaultText_; }
    void SetDefaultText(const QString& texte);
    int PopupSpacing() const { return spacing_; }
    // Values below 0 become 0.
    void SetPopupSpacing(int espacement);
    bool ShowSystemColors() const { return systeme_; }
    void SetShowSystemColors(bool montre);

    // The text of the default or custom button's hint (cell kDefaut or kAutre), or of nothing (kAucune).
    std::function<QString(int cellule)> OnHint;

    // 40 cells, 65 with the system colours.
    int NbCellules() const { return systeme_ ? kNbCouleurs + kNbSysteme : kNbCouleurs; }
    // The colour of a cell: named, or the desktop's current value of a system colour.
    QColor CouleurDe(int index) const;
    QString NomDe(int index) const;

    // Marks the colour: the first named cell with its value, else (with the system colours) the first
    // system cell with it, else the grey or comb cell holding it exactly (the custom panel opens),
    // else nothing.
    void MarqueCouleur(const QColor& couleur);
    int Selection() const { return selection_; }
    int Survol() const { return survol_; }

    // The custom panel shows while the custom button is the selection.
    bool PanneauOuvert() const { return selection_ == kAutre && !customText_.isEmpty(); }
    const TColorComb& Panneau() const { return panneau_; }
    // The panel's chosen cell: 0 none, k > 0 comb cell k - 1, k < 0 grey cell -k - 1.
    int SelectionPerso() const { return selectionPerso_; }
    // Whether the keys act in the custom panel.
    bool ClavierPanneau() const { return clavierPanneau_ && PanneauOuvert(); }

    // The cell the arrow key leads to from the position (a cell, a button or nothing).
    int Deplace(int position, int touche) const;

    // Shows the palette under the rectangle (screen coordinates), kept on the screen.
    void Ouvre(const QRect& sousLeBouton);

    // The rectangle of a cell or button in the palette; empty for one not in use.
    QRect RectangleDe(int index) const;
    // The preview square inside the custom button.
    QRect RectangleApercu() const;
    // The hint shown at a point of the palette.
    QString AideEn(const QPoint& point) const;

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Suivi { Aucun, Rayons, Gris, Barre };

    void metEnPage();
    void ajusteTaille();
    void place();
    int indexEn(const QPoint& point) const;
    void selectionne(int index);
    void ouvrePanneau(bool auClavier);
    void choisit(int index);
    void applique();
    void survole(int index);
    void suitPanneau(const QPoint& point, bool appui);
    void touchePanneau(QKeyEvent* event);
    void dessineCase(QPainter& p, int index, const QRect& r) const;

    QString customText_;
    QString defaultText_;
    int spacing_ = 8;
    bool systeme_ = false;
    int selection_ = kAucune;
    int survol_ = kAucune;
    bool bouton_ = false;
    QRect rectDefaut_;
    QRect rectAutre_;
    QRect rectApercu_;
    int hautCellules_ = 0;
    int hauteurNormale_ = 0;
    QRect ancre_;
    TColorComb panneau_;
    int selectionPerso_ = 0;
    Suivi suivi_ = Suivi::Aucun;
    bool clavierPanneau_ = false;
};
