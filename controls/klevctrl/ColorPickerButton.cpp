#include "klevctrl/ColorPickerButton.h"

#include "klevctrl/ColorPopup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

TColorPickerButton::TColorPickerButton(QWidget* parent) : QWidget(parent), popup_(new TColorPopup(this)) {
    setFocusPolicy(Qt::StrongFocus);
    resize(45, 22);
    connect(popup_, &TColorPopup::Choisie, this,
            [this](const QColor& couleur) { SetSelectionColor(couleur); });
    connect(popup_, &TColorPopup::DefautChoisi, this, &TColorPickerButton::DefaultSelect);
    connect(popup_, &TColorPopup::Fermee, this, [this] {
        if (droppedDown_) {
            droppedDown_ = false;
            update();
        }
    });
}

void TColorPickerButton::SetSelectionColor(const QColor& couleur) {
    if (couleur == selectionColor_)
        return;
    selectionColor_ = couleur;
    if (droppedDown_)
        popup_->MarqueCouleur(couleur);
    update();
    emit Change();
}

void TColorPickerButton::SetDropDownWidth(int largeur) {
    dropDownWidth_ = largeur;
    update();
}

QString TColorPickerButton::CustomText() const {
    return popup_->CustomText();
}
void TColorPickerButton::SetCustomText(const QString& texte) {
    popup_->SetCustomText(texte);
}
QString TColorPickerButton::DefaultText() const {
    return popup_->DefaultText();
}
void TColorPickerButton::SetDefaultText(const QString& texte) {
    popup_->SetDefaultText(texte);
}
int TColorPickerButton::PopupSpacing() const {
    return popup_->PopupSpacing();
}
void TColorPickerButton::SetPopupSpacing(int espacement) {
    popup_->SetPopupSpacing(espacement);
}

void TColorPickerButton::SetDroppedDown(bool ouvert) {
    if (ouvert == droppedDown_)
        return;
    droppedDown_ = ouvert;
    if (ouvert) {
        popup_->MarqueCouleur(selectionColor_);
        popup_->Ouvre(QRect(mapToGlobal(QPoint(0, 0)), size()));
    } else {
        popup_->hide();
    }
    update();
}

void TColorPickerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    if (enfonce_ && !droppedDown_)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);

    const int separation = width() - dropDownWidth_;
    const QPalette& pal = palette();
    p.setPen(pal.dark().color());
    p.drawLine(separation - 1, 3, separation - 1, height() - 4);
    p.setPen(pal.light().color());
    p.drawLine(separation, 3, separation, height() - 4);

    const int decalage = enfonce_ || droppedDown_ ? 1 : 0;
    const QRect indicateur =
        QRect(0, 0, separation - 2, height()).adjusted(4, 4, -2, -4).translated(decalage, decalage);
    p.fillRect(indicateur, isEnabled() ? selectionColor_ : pal.button().color());
    p.setPen(pal.dark().color());
    p.drawRect(indicateur.adjusted(0, 0, -1, -1));

    const int x = separation + (dropDownWidth_ + 5) / 2 - 6 + 3 + decalage;
    const int y = height() / 2 - 1 + decalage;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? Qt::black : pal.dark().color());
    const QPoint fleche[] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
    p.drawPolygon(fleche, 3);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void TColorPickerButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    if (dansLaFleche(event->position().toPoint())) {
        SetDroppedDown(!droppedDown_);
        return;
    }
    enfonce_ = true;
    glisse_ = true;
    update();
}

void TColorPickerButton::mouseMoveEvent(QMouseEvent* event) {
    if (!glisse_)
        return;
    const bool dedans = rect().contains(event->position().toPoint());
    if (dedans != enfonce_) {
        enfonce_ = dedans;
        update();
    }
}

void TColorPickerButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!glisse_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    glisse_ = false;
    const bool dedans = rect().contains(event->position().toPoint());
    enfonce_ = false;
    update();
    if (dedans)
        emit Click();
}

void TColorPickerButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Click();
        return;
    case Qt::Key_F4:
    case Qt::Key_Down:
        SetDroppedDown(true);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
