#include "klevctrl/ColorPickerButton.h"

#include "klevctrl/ColorPopup.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Height of the colour bar under a caption.
constexpr int kHauteurBarre = 6;
// Gap between a glyph and the colour indicator beside it.
constexpr int kEcartIndicateur = 4;

QString SansEsperluettes(const QString& texte) {
    return QString(texte).remove(QLatin1Char('&'));
}

} // namespace

TColorPickerButton::TColorPickerButton(QWidget* parent) : QWidget(parent), popup_(new TColorPopup(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    resize(45, 22);
    connect(popup_, &TColorPopup::Choisie, this,
            [this](const QColor& couleur) { SetSelectionColor(couleur); });
    connect(popup_, &TColorPopup::DefautChoisi, this, &TColorPickerButton::DefaultSelect);
    connect(popup_, &TColorPopup::Fermee, this, &TColorPickerButton::fermee);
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

void TColorPickerButton::SetDropDownArrowColor(const QColor& couleur) {
    arrowColor_ = couleur;
    update();
}

void TColorPickerButton::SetIndicatorBorder(TIndicatorBorder bord) {
    indicatorBorder_ = bord;
    update();
}

void TColorPickerButton::SetCaption(const QString& texte) {
    caption_ = texte;
    metRaccourci();
    update();
}

void TColorPickerButton::SetGlyph(const QPixmap& image) {
    glyph_ = image;
    if (!glyph_.isNull() && !glyph_.hasAlphaChannel()) {
        const QColor transparente = glyph_.toImage().pixelColor(0, glyph_.height() - 1);
        glyph_.setMask(glyph_.createMaskFromColor(transparente));
    }
    if (!glyph_.isNull() && glyph_.width() % glyph_.height() == 0 && glyph_.width() / glyph_.height() <= 4)
        numGlyphs_ = glyph_.width() / glyph_.height();
    update();
}

void TColorPickerButton::SetNumGlyphs(int nombre) {
    numGlyphs_ = std::clamp(nombre, 1, 4);
    update();
}

void TColorPickerButton::SetLayout(TButtonLayout disposition) {
    layout_ = disposition;
    update();
}

void TColorPickerButton::SetMargin(int marge) {
    if (marge < -1)
        return;
    margin_ = marge;
    update();
}

void TColorPickerButton::SetSpacing(int espace) {
    spacing_ = espace;
    update();
}

void TColorPickerButton::SetFlat(bool plat) {
    flat_ = plat;
    update();
}

void TColorPickerButton::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TColorPickerButton::SetDown(bool enfonce) {
    if (groupIndex_ == 0)
        enfonce = false;
    if (enfonce == down_ || (down_ && !allowAllUp_))
        return;
    down_ = enfonce;
    if (isEnabled())
        etat_ = etatAuRepos();
    if (down_)
        avertitGroupe();
    update();
}

void TColorPickerButton::SetGroupIndex(int groupe) {
    groupIndex_ = groupe;
    if (groupe == 0 && down_) {
        down_ = false;
        etat_ = TButtonState::bsUp;
        update();
    }
    avertitGroupe();
}

void TColorPickerButton::SetAllowAllUp(bool permis) {
    allowAllUp_ = permis;
    avertitGroupe();
}

// The other buttons of the group take this one's AllowAllUp, and go up when this one is down.
void TColorPickerButton::avertitGroupe() {
    if (groupIndex_ == 0 || !parentWidget())
        return;
    for (auto* autre : parentWidget()->findChildren<TColorPickerButton*>(Qt::FindDirectChildrenOnly))
        if (autre != this && autre->groupIndex_ == groupIndex_)
            autre->relacheParGroupe(this);
}

void TColorPickerButton::relacheParGroupe(const TColorPickerButton* autre) {
    allowAllUp_ = autre->allowAllUp_;
    if (autre->down_ && down_) {
        down_ = false;
        if (isEnabled())
            etat_ = TButtonState::bsUp;
        update();
    }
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
bool TColorPickerButton::ShowSystemColors() const {
    return popup_->ShowSystemColors();
}
void TColorPickerButton::SetShowSystemColors(bool montre) {
    popup_->SetShowSystemColors(montre);
}

void TColorPickerButton::SetDroppedDown(bool ouvert) {
    if (ouvert == droppedDown_ || (OnDropChanging && !OnDropChanging()))
        return;
    droppedDown_ = ouvert;
    if (ouvert) {
        etat_ = TButtonState::bsDown;
        popup_->MarqueCouleur(selectionColor_);
        popup_->Ouvre(QRect(mapToGlobal(QPoint(0, 0)), size()));
    } else {
        etat_ = isEnabled() ? etatAuRepos() : TButtonState::bsDisabled;
        popup_->hide();
    }
    emit DropChanged();
    update();
}

// The palette closed itself: a choice, Escape, a press outside or the application left.
void TColorPickerButton::fermee() {
    if (!droppedDown_)
        return;
    droppedDown_ = false;
    etat_ = isEnabled() ? etatAuRepos() : TButtonState::bsDisabled;
    emit DropChanged();
    update();
}

void TColorPickerButton::metRaccourci() {
    if (raccourci_ != 0)
        releaseShortcut(raccourci_);
    raccourci_ = 0;
    const QKeySequence touche = QKeySequence::mnemonic(caption_);
    if (!touche.isEmpty())
        raccourci_ = grabShortcut(touche);
}

bool TColorPickerButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == raccourci_) {
        if (isEnabled() && isVisible())
            emit Click();
        return true;
    }
    return QWidget::event(event);
}

TColorPickerButton::Disposition TColorPickerButton::dispose() const {
    const QSize client(width() - dropDownWidth_, height());
    const QSize glyphe = glyph_.isNull() ? QSize() : QSize(glyph_.width() / numGlyphs_, glyph_.height());
    const QFontMetrics mesure(font());
    const QSize texte = caption_.isEmpty()
                            ? QSize()
                            : QSize(mesure.horizontalAdvance(SansEsperluettes(caption_)), mesure.height());
    const int espace = glyphe.isEmpty() || texte.isEmpty() ? 0 : spacing_;
    // With a caption, the colour bar under it belongs to the block that is centred.
    const int barre = texte.isEmpty() ? 0 : kHauteurBarre;
    Disposition d;
    if (layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight) {
        const int total = glyphe.width() + espace + texte.width();
        const int marge = margin_ == -1 ? (client.width() - total) / 2 : margin_;
        const int yGlyphe = (client.height() - glyphe.height()) / 2;
        const int yTexte = (client.height() - texte.height() - barre) / 2;
        if (layout_ == TButtonLayout::blGlyphLeft) {
            d.glyphe = QRect(QPoint(marge, yGlyphe), glyphe);
            d.texte = QRect(QPoint(marge + glyphe.width() + espace, yTexte), texte);
        } else {
            d.glyphe = QRect(QPoint(client.width() - marge - glyphe.width(), yGlyphe), glyphe);
            d.texte = QRect(QPoint(d.glyphe.left() - espace - texte.width(), yTexte), texte);
        }
    } else {
        const int total = glyphe.height() + espace + texte.height() + barre;
        const int marge = margin_ == -1 ? (client.height() - total) / 2 : margin_;
        const int xGlyphe = (client.width() - glyphe.width()) / 2;
        const int xTexte = (client.width() - texte.width()) / 2;
        if (layout_ == TButtonLayout::blGlyphTop) {
            d.glyphe = QRect(QPoint(xGlyphe, marge), glyphe);
            d.texte = QRect(QPoint(xTexte, marge + glyphe.height() + espace), texte);
        } else {
            d.glyphe = QRect(QPoint(xGlyphe, client.height() - marge - glyphe.height()), glyphe);
            d.texte = QRect(QPoint(xTexte, d.glyphe.top() - espace - texte.height() - barre), texte);
        }
    }
    return d;
}

QRect TColorPickerButton::RectangleIndicateur() const {
    const Disposition d = dispose();
    if (!caption_.isEmpty()) {
        const int bas = std::min(d.texte.bottom() + kHauteurBarre, height() - 3);
        return QRect(QPoint(d.texte.left(), d.texte.bottom() + 1), QPoint(d.texte.right(), bas));
    }
    QRect r = QRect(0, 0, width() - dropDownWidth_ - 2, height()).adjusted(2, 2, -2, -2);
    if (d.glyphe.isEmpty())
        return r;
    switch (layout_) {
    case TButtonLayout::blGlyphLeft:
        return QRect(QPoint(d.glyphe.right() + 1 + kEcartIndicateur, d.glyphe.top()),
                     QPoint(r.right(), d.glyphe.bottom()));
    case TButtonLayout::blGlyphRight:
        return QRect(QPoint(r.left(), d.glyphe.top()),
                     QPoint(d.glyphe.left() - 1 - kEcartIndicateur, d.glyphe.bottom()));
    case TButtonLayout::blGlyphTop:
        r.setTop(d.glyphe.bottom() + 1 + kEcartIndicateur);
        return r;
    case TButtonLayout::blGlyphBottom:
        r.setBottom(d.glyphe.top() - 1 - kEcartIndicateur);
        return r;
    }
    return r;
}

QRect TColorPickerButton::RectangleFleche() const {
    const bool decale = (droppedDown_ && zone_) || (enfonce() && !zone_);
    const int x = width() - dropDownWidth_ + (dropDownWidth_ + 5) / 2 - 6 + (decale ? 1 : 0);
    const int y = height() / 2 - 1 + (decale ? 1 : 0);
    return QRect(x, y, 6, 3);
}

QPixmap TColorPickerButton::imageEtat() const {
    if (glyph_.isNull())
        return {};
    const int largeur = glyph_.width() / numGlyphs_;
    const auto image = [&](int rang) { return glyph_.copy(rang * largeur, 0, largeur, glyph_.height()); };
    switch (isEnabled() ? etat_ : TButtonState::bsDisabled) {
    case TButtonState::bsDisabled:
        if (numGlyphs_ > 1)
            return image(1);
        return style()->generatedIconPixmap(QIcon::Disabled, image(0), nullptr);
    case TButtonState::bsDown:
        return image(numGlyphs_ > 2 ? 2 : 0);
    case TButtonState::bsExclusive:
        return image(numGlyphs_ > 3 ? 3 : 0);
    case TButtonState::bsUp:
        break;
    }
    return image(0);
}

void TColorPickerButton::dessineCadres(QPainter& p) const {
    const QPalette& pal = palette();
    const int x = width() - dropDownWidth_;
    const QRect fleche(x, 0, dropDownWidth_, height());
    const auto cadre = [&](const QRect& r, bool pousse) {
        if (flat_) {
            if (!transparent_)
                p.fillRect(r, pal.button());
            qDrawShadePanel(&p, r, pal, pousse, 1);
            return;
        }
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r;
        option.state |= pousse ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    };
    const auto separation = [&](bool pousse) {
        const int d = pousse ? 1 : 0;
        p.setPen(pal.dark().color());
        p.drawLine(x - 1 + d, 1 + d, x - 1 + d, height() - 2 - d);
        p.setPen(pal.light().color());
        p.drawLine(x + d, 1 + d, x + d, height() - 2 - d);
    };
    if (flat_) {
        const bool visible = enfonce() || droppedDown_ || (sourisDedans_ && isEnabled());
        if (!visible) {
            if (!transparent_)
                p.fillRect(rect(), pal.button());
            return;
        }
    }
    if (droppedDown_ && zone_) {
        cadre(rect(), false);
        cadre(fleche, true);
    } else if (!zone_) {
        cadre(rect(), enfonce());
        separation(enfonce());
    } else {
        cadre(rect(), false);
        separation(false);
    }
}

void TColorPickerButton::dessineIndicateur(QPainter& p, const QRect& r) const {
    const QPalette& pal = palette();
    const QColor couleur = isEnabled() ? selectionColor_ : pal.button().color();
    switch (indicatorBorder_) {
    case TIndicatorBorder::ibNone:
        p.fillRect(r, couleur);
        break;
    case TIndicatorBorder::ibFlat:
        p.fillRect(r, couleur);
        p.setPen(pal.dark().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case TIndicatorBorder::ibSunken:
    case TIndicatorBorder::ibRaised:
        qDrawShadePanel(&p, r, pal, indicatorBorder_ == TIndicatorBorder::ibSunken, 1);
        p.fillRect(r.adjusted(1, 1, -1, -1), couleur);
        break;
    }
}

void TColorPickerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    dessineCadres(p);
    if (etat_ == TButtonState::bsExclusive && isEnabled() && (!flat_ || !sourisDedans_)) {
        const QRect principal = QRect(0, 0, width() - dropDownWidth_, height()).adjusted(2, 2, -2, -2);
        p.fillRect(principal, pal.button());
        p.fillRect(principal, QBrush(pal.light().color(), Qt::Dense4Pattern));
    }

    const int decalage = enfonce() && !zone_ ? 1 : 0;
    const QPoint pas(decalage, decalage);
    const Disposition d = dispose();
    if (!glyph_.isNull())
        p.drawPixmap(d.glyphe.topLeft() + pas, imageEtat());
    if (!caption_.isEmpty()) {
        const QRect texte = d.texte.translated(pas);
        const int alignement = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (isEnabled()) {
            p.setPen(pal.buttonText().color());
        } else {
            p.setPen(pal.light().color());
            p.drawText(texte.translated(1, 1), alignement, caption_);
            p.setPen(pal.dark().color());
        }
        p.drawText(texte, alignement, caption_);
    }
    dessineIndicateur(p, RectangleIndicateur().translated(pas));

    const QRect fleche = RectangleFleche();
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? arrowColor_ : pal.dark().color());
    const QPoint pointe[] = {fleche.topLeft(),
                             {fleche.left() + fleche.width(), fleche.top()},
                             {fleche.left() + fleche.width() / 2, fleche.top() + fleche.height()}};
    p.drawPolygon(pointe, 3);

    if (hasFocus()) {
        // A dashed outline: a style's focus frame may tint the colour it surrounds.
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

bool TColorPickerButton::dedans(const QPoint& point) const {
    return point.x() >= 0 && point.x() <= width() - 1 && point.y() >= 0 && point.y() <= height();
}

void TColorPickerButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    zone_ = dansLaFleche(event->position().toPoint());
    if (zone_) {
        update();
        SetDroppedDown(true);
        return;
    }
    if (!down_) {
        etat_ = TButtonState::bsDown;
        update();
    }
    glisse_ = true;
}

void TColorPickerButton::mouseMoveEvent(QMouseEvent* event) {
    if (!glisse_)
        return;
    TButtonState nouvel = dedans(event->position().toPoint()) ? TButtonState::bsDown : TButtonState::bsUp;
    if (down_)
        nouvel = TButtonState::bsExclusive;
    if (nouvel != etat_) {
        etat_ = nouvel;
        update();
    }
}

void TColorPickerButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!glisse_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    glisse_ = false;
    const bool relacheDedans = dedans(event->position().toPoint());
    if (relacheDedans) {
        if (groupIndex_ == 0) {
            etat_ = TButtonState::bsUp;
        } else {
            const bool etaitEnfonce = down_;
            SetDown(!down_);
            if (down_ == etaitEnfonce)
                etat_ = etatAuRepos();
        }
    } else {
        etat_ = etatAuRepos();
    }
    update();
    if (relacheDedans)
        emit Click();
    sourisDedans_ = rect().contains(event->position().toPoint());
}

void TColorPickerButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (down_ && event->button() == Qt::LeftButton)
        emit DblClick();
    // The second press of a quick pair is a press too.
    mousePressEvent(event);
}

void TColorPickerButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    sourisDedans_ = true;
    if (flat_)
        update();
}

void TColorPickerButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (glisse_)
        return;
    sourisDedans_ = false;
    if (flat_)
        update();
}

void TColorPickerButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        glisse_ = false;
        etat_ = isEnabled() ? etatAuRepos() : TButtonState::bsDisabled;
        update();
    }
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
        zone_ = true;
        SetDroppedDown(true);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
