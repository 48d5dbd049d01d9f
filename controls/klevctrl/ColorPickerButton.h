#pragma once

#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QWidget>

class TColorPopup;

// A button split in two: the main part shows the chosen colour and clicks like a button; the arrow
// part at the right opens the colour palette (TColorPopup).
//
// Keyboard: Space or Enter click the main part; Down (with or without Alt) or F4 open the palette.
class KLEVCTRL_EXPORT TColorPickerButton : public QWidget {
    Q_OBJECT

public:
    explicit TColorPickerButton(QWidget* parent = nullptr);

    QColor SelectionColor() const { return selectionColor_; }
    // When the colour differs: stores it, re-marks it in the open palette, fires Change.
    void SetSelectionColor(const QColor& couleur);

    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int largeur);

    QString CustomText() const;
    void SetCustomText(const QString& texte);
    QString DefaultText() const;
    void SetDefaultText(const QString& texte);
    int PopupSpacing() const;
    void SetPopupSpacing(int espacement);

    bool DroppedDown() const { return droppedDown_; }
    // Opens or closes the palette.
    void SetDroppedDown(bool ouvert);

    TColorPopup* Popup() const { return popup_; }

    QSize sizeHint() const override { return {45, 22}; }

signals:
    void Change();
    void Click();
    void DefaultSelect();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool dansLaFleche(const QPoint& point) const { return point.x() > width() - dropDownWidth_; }

    TColorPopup* popup_;
    QColor selectionColor_ = Qt::black;
    int dropDownWidth_ = 15;
    bool droppedDown_ = false;
    bool enfonce_ = false;
    bool glisse_ = false;
};
