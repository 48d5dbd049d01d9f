#pragma once

#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class TColorPopup;

// A button split in two: the main part shows the chosen colour (with an optional glyph and caption)
// and behaves like a speed button, alone or in a group of which one is down; the arrow part at the
// right opens the colour palette (TColorPopup). Flat, it shows its frame only while the mouse is over
// it or it is pressed.
//
// Keyboard: Space or Enter click the main part; Down (with or without Alt) or F4 open the palette;
// Alt with the caption's accelerator letter clicks it.
class KLEVCTRL_EXPORT TColorPickerButton : public QWidget {
    Q_OBJECT

public:
    enum class TIndicatorBorder { ibNone, ibFlat, ibSunken, ibRaised };
    enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

    explicit TColorPickerButton(QWidget* parent = nullptr);

    QColor SelectionColor() const { return selectionColor_; }
    // When the colour differs: stores it, re-marks it in the open palette, fires Change.
    void SetSelectionColor(const QColor& couleur);

    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int largeur);
    QColor DropDownArrowColor() const { return arrowColor_; }
    void SetDropDownArrowColor(const QColor& couleur);
    TIndicatorBorder IndicatorBorder() const { return indicatorBorder_; }
    void SetIndicatorBorder(TIndicatorBorder bord);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& texte);
    // Up to four state pictures side by side (up, disabled, down, exclusive); NumGlyphs becomes the
    // width divided by the height when that divides exactly and gives at most 4. Without an alpha
    // channel, the colour of the bottom-left pixel is transparent.
    QPixmap Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& image);
    int NumGlyphs() const { return numGlyphs_; }
    // Kept within 1 to 4.
    void SetNumGlyphs(int nombre);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout disposition);
    // Distance of the glyph from the edge; -1 centres it; below -1 is refused.
    int Margin() const { return margin_; }
    void SetMargin(int marge);
    int Spacing() const { return spacing_; }
    void SetSpacing(int espace);
    bool Flat() const { return flat_; }
    void SetFlat(bool plat);
    // A flat button paints no background.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    // Down is possible only with a group index; setting it raises the other buttons of the parent with
    // the same group index. It cannot be cleared while AllowAllUp is off.
    bool Down() const { return down_; }
    void SetDown(bool enfonce);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int groupe);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool permis);
    TButtonState Etat() const { return etat_; }

    QString CustomText() const;
    void SetCustomText(const QString& texte);
    QString DefaultText() const;
    void SetDefaultText(const QString& texte);
    int PopupSpacing() const;
    void SetPopupSpacing(int espacement);
    bool ShowSystemColors() const;
    void SetShowSystemColors(bool montre);

    bool DroppedDown() const { return droppedDown_; }
    // Opens or closes the palette, unless OnDropChanging refuses.
    void SetDroppedDown(bool ouvert);
    // Asked before SetDroppedDown opens or closes the palette; false keeps it as it is.
    std::function<bool()> OnDropChanging;

    TColorPopup* Popup() const { return popup_; }

    // The down-pointing arrow: its left corner and top, 6 x 3.
    QRect RectangleFleche() const;
    // Where the colour shows.
    QRect RectangleIndicateur() const;

    QSize sizeHint() const override { return {45, 22}; }

signals:
    void Change();
    void Click();
    void DblClick();
    void DefaultSelect();
    void DropChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Disposition {
        QRect glyphe;
        QRect texte;
    };
    Disposition dispose() const;
    bool dansLaFleche(const QPoint& point) const { return point.x() > width() - dropDownWidth_; }
    bool dedans(const QPoint& point) const;
    bool enfonce() const { return etat_ == TButtonState::bsDown || etat_ == TButtonState::bsExclusive; }
    TButtonState etatAuRepos() const { return down_ ? TButtonState::bsExclusive : TButtonState::bsUp; }
    void fermee();
    void avertitGroupe();
    void relacheParGroupe(const TColorPickerButton* autre);
    void metRaccourci();
    QPixmap imageEtat() const;
    void dessineCadres(QPainter& p) const;
    void dessineIndicateur(QPainter& p, const QRect& r) const;

    TColorPopup* popup_;
    QColor selectionColor_ = Qt::black;
    int dropDownWidth_ = 15;
    QColor arrowColor_ = Qt::black;
    TIndicatorBorder indicatorBorder_ = TIndicatorBorder::ibFlat;
    QString caption_;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool flat_ = false;
    bool transparent_ = true;
    bool down_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    TButtonState etat_ = TButtonState::bsUp;
    bool droppedDown_ = false;
    bool zone_ = false;
    bool glisse_ = false;
    bool sourisDedans_ = false;
    int raccourci_ = 0;
};
