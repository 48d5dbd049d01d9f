#pragma once

#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

// A push button whose face shows a colour swatch, MarginH and MarginV inside its edges.
class KLEVCTRL_EXPORT TKlevColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit TKlevColorButton(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& couleur);
    int MarginH() const { return marginH_; }
    void SetMarginH(int marge);
    int MarginV() const { return marginV_; }
    void SetMarginV(int marge);

    // The swatch for the button's size: from (MarginH, MarginV) to the opposite margins, right and
    // bottom edges excluded; one pixel right and down while pressed.
    QRect RectangleCouleur() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::white;
    int marginH_ = 6;
    int marginV_ = 4;
};

// The grid of twenty colours (5 rows of 4) that the colour selector opens, with a cell for a colour
// outside the grid and a button "&Autre..." for the system colour dialog. Cells are given as a column
// (1 to 4) and a row (1 to 5; 6 for the custom cell); column 0 or row 0 is none.
//
// Keyboard: the arrows move the hot cell, Enter or Space choose it, Alt+A opens the colour dialog,
// Escape closes without choosing.
class KLEVCTRL_EXPORT TColorForm : public QWidget {
    Q_OBJECT

public:
    struct Cellule {
        int colonne = 0;
        int rangee = 0;
        bool operator==(const Cellule&) const = default;
    };
    static const QRgb GridColors[5][4];

    explicit TColorForm(QWidget* parent = nullptr);

    // The current colour; the hot cell becomes its cell, or the custom cell.
    void SetCouleur(const QColor& couleur);
    QColor Couleur() const { return couleur_; }
    Cellule Chaude() const { return chaude_; }
    // Whether the current colour is none of the twenty (the custom cell is shown).
    bool AutreCouleur() const;
    // The cell the arrow key leads to.
    Cellule Deplace(Cellule depuis, int touche) const;
    QRect RectangleDe(Cellule cellule) const;
    QRect RectangleAutre() const;

signals:
    void SelectColor(const QColor& couleur);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choisit();
    void ouvreDialogue();
    Cellule celluleEn(const QPoint& point) const;

    QColor couleur_;
    Cellule chaude_;
};

// A swatch with a drop-down arrow that opens the colour grid. Keyboard: Space (drawn pressed while
// held) or Enter open the grid.
class KLEVCTRL_EXPORT TColorSelector : public QWidget {
    Q_OBJECT

public:
    explicit TColorSelector(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    // Stores and repaints; fires nothing.
    void SetColor(const QColor& couleur);
    // The grid's choice: a different colour is stored and fires ChangeColor.
    void SelectColor(const QColor& couleur);
    // The grid opened last (owned by the selector), nullptr before.
    TColorForm* ColorWindow() const { return colorWindow_; }
    bool Enfonce() const { return enfonce_; }

    QSize sizeHint() const override { return {42, 21}; }

signals:
    void ChangeColor();
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void clique();

    QColor color_ = Qt::black;
    TColorForm* colorWindow_ = nullptr;
    bool enfonce_ = false;
    bool espace_ = false;
};
