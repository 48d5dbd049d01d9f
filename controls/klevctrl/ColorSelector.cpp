/*
 * Lets the user pick a colour from a popup grid of twenty fixed colours, dropped down by a button
 * that shows the current one. A click or key on TColorSelector ends in clique, which creates a
 * TColorForm, hands it the current colour and shows it. Keyboard and mouse both move the form's
 * one hot cell, chaude_; choosing closes the form, then emits SelectColor, which the selector
 * stores and passes on as ChangeColor. A colour absent from the grid gets an extra cell, and the
 * bottom button leads to QColorDialog instead. TKlevColorButton stands apart: a push button that
 * paints a colour in place of its text.
 */
#include "klevctrl/ColorSelector.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

// Row number of the extra cell, just below the five grid rows. It is paired with column 4 wherever
// a Cellule is built, so the cell lines up under the last column.
constexpr int kCelluleAutre = 6;

void DessineFocus(QPainter& p, QWidget* widget, const QRect& r) {
    QStyleOptionFocusRect focus;
    focus.initFrom(widget);
    focus.rect = r;
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, widget);
}

// A sunken two-pixel well around the rectangle, filled with the colour.
void DessineCellule(QPainter& p, const QRect& r, const QColor& couleur) {
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // The fill starts two pixels in at the top left but stops one pixel short at the bottom right:
    // a cell spanning 4 to 19 is filled from 6 to 18.
    p.fillRect(r.adjusted(2, 2, -1, -1), couleur);
}

} // namespace

TKlevColorButton::TKlevColorButton(QWidget* parent) : QPushButton(parent) {}

void TKlevColorButton::SetColor(const QColor& couleur) {
    color_ = couleur;
    update();
}

void TKlevColorButton::SetMarginH(int marge) {
    marginH_ = marge;
    update();
}

void TKlevColorButton::SetMarginV(int marge) {
    marginV_ = marge;
    update();
}

QRect TKlevColorButton::RectangleCouleur() const {
    const int decalage = isDown() ? 1 : 0;
    // The far corner subtracts 2 because drawRect paints its outline one pixel beyond the
    // rectangle. With width 40 and margin 4 the outline runs from 4 to 35, leaving four pixels
    // free on both sides. The swatch moves by one pixel with the pressed bevel.
    return QRect(QPoint(marginH_, marginV_), QPoint(width() - marginH_ - 2, height() - marginV_ - 2))
        .translated(decalage, decalage);
}

void TKlevColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    const QRect r = RectangleCouleur();
    p.fillRect(r, color_);
    p.setPen(Qt::black);
    p.drawRect(r);
    if (hasFocus())
        DessineFocus(p, this, rect().adjusted(2, 2, -2, -2));
}

// Indexed from 0 as [row][column], while a Cellule counts both from 1, so lookups subtract 1 from
// each.
const QRgb TColorForm::GridColors[5][4] = {
    {qRgb(0xFF, 0xFF, 0xFF), qRgb(0, 0, 0), qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80)},
    {qRgb(0xFF, 0, 0), qRgb(0x80, 0, 0), qRgb(0xFF, 0xFF, 0), qRgb(0x80, 0x80, 0)},
    {qRgb(0, 0xFF, 0), qRgb(0, 0x80, 0), qRgb(0, 0xFF, 0xFF), qRgb(0, 0x80, 0x80)},
    {qRgb(0, 0, 0xFF), qRgb(0, 0, 0x80), qRgb(0xFF, 0, 0xFF), qRgb(0x80, 0, 0x80)},
    {qRgb(0xC0, 0xDC, 0xC0), qRgb(0xA6, 0xCA, 0xF0), qRgb(0xFF, 0xFB, 0xF0), qRgb(0xA0, 0xA0, 0xA4)}};

// The form deletes itself on closing, so each opening needs a new one. Mouse tracking makes the
// hot cell follow the pointer with no button held. The fixed size fits the 18-pixel cell pitch of
// RectangleDe.
TColorForm::TColorForm(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Grille de couleurs"));
    setFixedSize(78, 120);
}

// Starts the hot cell on the current colour: its grid cell if there is one, else the extra cell.
// The comparison uses rgb(), which ignores alpha, so a translucent red still lands on the red
// cell.
void TColorForm::SetCouleur(const QColor& couleur) {
    couleur_ = couleur;
    chaude_ = {4, kCelluleAutre};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            if (GridColors[r][c] == couleur.rgb()) {
                chaude_ = {c + 1, r + 1};
                update();
                return;
            }
    update();
}

// Tells whether the colour lies outside the grid. Painting, hit testing and arrow keys all ask
// this, so the extra cell is shown and reachable under the same condition.
bool TColorForm::AutreCouleur() const {
    for (const auto& rangee : GridColors)
        for (QRgb c : rangee)
            if (c == couleur_.rgb())
                return false;
    return true;
}

// Left and Right run on across row ends: Left from column 1 of row 3 gives column 4 of row 2. Up
// and Down keep the column, except that Down from row 5 goes to the extra cell when it exists. At
// the outer edges the position stays as it is.
TColorForm::Cellule TColorForm::Deplace(Cellule depuis, int touche) const {
    // A zero column or row means no cell is hot; whichever arrow is pressed then starts at the
    // first cell.
    if (depuis.colonne == 0 || depuis.rangee == 0)
        return {1, 1};
    if (depuis.rangee == kCelluleAutre)
        return touche == Qt::Key_Up || touche == Qt::Key_Left ? Cellule{4, 5} : depuis;
    Cellule c = depuis;
    switch (touche) {
    case Qt::Key_Left:
        if (c.colonne > 1)
            --c.colonne;
        else if (c.rangee > 1)
            c = {4, c.rangee - 1};
        break;
    case Qt::Key_Right:
        if (c.colonne < 4)
            ++c.colonne;
        else if (c.rangee < 5)
            c = {1, c.rangee + 1};
        else if (AutreCouleur())
            c = {4, kCelluleAutre};
        break;
    case Qt::Key_Up:
        if (c.rangee > 1)
            --c.rangee;
        break;
    case Qt::Key_Down:
        if (c.rangee < 5)
            ++c.rangee;
        else if (AutreCouleur())
            c = {4, kCelluleAutre};
        break;
    default:
        break;
    }
    return c;
}

QRect TColorForm::RectangleDe(Cellule cellule) const {
    if (cellule.rangee == kCelluleAutre)
        return QRect(QPoint(width() - 20, height() - 20), QPoint(width() - 5, height() - 5));
    // Cells are 16 pixels wide on an 18-pixel pitch: column 1 spans 4 to 19 and column 2 spans 22
    // to 37.
    return QRect(QPoint(18 * cellule.colonne - 14, 18 * cellule.rangee - 14),
                 QPoint(18 * cellule.colonne + 1, 18 * cellule.rangee + 1));
}

QRect TColorForm::RectangleAutre() const {
    // The button gives up nine pixels on the right when the extra cell is shown, ending at 55 so
    // that it clears the cell's left edge at 58.
    return QRect(QPoint(3, height() - 21), QPoint(AutreCouleur() ? 55 : 64, height() - 4));
}

void TColorForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton fond;
    fond.initFrom(this);
    fond.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &fond, &p, this);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c)
            DessineCellule(p, RectangleDe({c, r}), QColor(GridColors[r - 1][c - 1]));
    if (AutreCouleur())
        DessineCellule(p, RectangleDe({4, kCelluleAutre}), couleur_);
    p.setPen(palette().dark().color());
    p.drawLine(4, height() - 24, width() - 4, height() - 24);
    p.setPen(palette().light().color());
    p.drawLine(4, height() - 23, width() - 4, height() - 23);
    QStyleOptionButton bouton;
    bouton.initFrom(this);
    bouton.rect = RectangleAutre();
    bouton.text = QStringLiteral("&Autre...");
    bouton.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &bouton, &p, this);
    if (chaude_.colonne != 0 && chaude_.rangee != 0) {
        const QRect r = RectangleDe(chaude_);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        // Black, white and black outlines one inside the other keep the mark visible on light and
        // dark colours alike.
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        p.setPen(Qt::white);
        p.drawRect(r);
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void TColorForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        chaude_ = Deplace(chaude_, event->key());
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choisit();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_A:
        // The button is only painted, not a child widget, so its accelerator letter has to be
        // handled here. A without Alt goes on to the default handling.
        if (event->modifiers() & Qt::AltModifier)
            return ouvreDialogue();
        [[fallthrough]];
    default:
        QWidget::keyPressEvent(event);
    }
}

TColorForm::Cellule TColorForm::celluleEn(const QPoint& point) const {
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c)
            if (RectangleDe({c, r}).adjusted(-2, -2, 2, 2).contains(point))
                return {c, r};
    if (AutreCouleur() && RectangleDe({4, kCelluleAutre}).contains(point))
        return {4, kCelluleAutre};
    return {};
}

void TColorForm::mouseMoveEvent(QMouseEvent* event) {
    const Cellule cellule = celluleEn(event->position().toPoint());
    if (!(cellule == chaude_)) {
        chaude_ = cellule;
        update();
    }
}

void TColorForm::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (RectangleAutre().contains(point))
        return ouvreDialogue();
    // A press that hits no cell leaves nothing hot, so choisit closes the form without emitting a
    // colour.
    chaude_ = celluleEn(point);
    choisit();
}

void TColorForm::choisit() {
    QColor choix;
    if (chaude_.rangee == kCelluleAutre)
        choix = couleur_;
    else if (chaude_.colonne != 0 && chaude_.rangee != 0)
        choix = QColor(GridColors[chaude_.rangee - 1][chaude_.colonne - 1]);
    // The choice is already copied into a local when the form closes. Deletion on close is
    // deferred to the event loop, so the signal can still be emitted afterwards.
    close();
    if (choix.isValid())
        emit SelectColor(choix);
}

void TColorForm::ouvreDialogue() {
    const QColor depart = couleur_;
    QWidget* proprietaire = parentWidget();
    // The popup goes first because it grabs mouse and keyboard, which the dialog needs. The dialog
    // is owned by the form's parent, since the form itself is on its way out. Cancelling yields an
    // invalid colour and emits nothing.
    close();
    const QColor choix = QColorDialog::getColor(depart, proprietaire);
    if (choix.isValid())
        emit SelectColor(choix);
}

TColorSelector::TColorSelector(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    resize(42, 21);
}

// Changes the colour silently; ChangeColor is left to SelectColor, the route taken by the user's
// choices.
void TColorSelector::SetColor(const QColor& couleur) {
    if (couleur != color_) {
        color_ = couleur;
        update();
    }
}

void TColorSelector::SelectColor(const QColor& couleur) {
    if (couleur == color_)
        return;
    // Stored before the signal, so a handler of ChangeColor already reads the new colour.
    color_ = couleur;
    update();
    emit ChangeColor();
}

void TColorSelector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With the mouse, the button looks pressed only while the pointer is over it; with Space it
    // does so wherever the pointer is.
    const bool bas = enfonce_ && (underMouse() || espace_);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= bas ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    // Three quarters hold the swatch and the rest the arrow. At the initial width of 42, w is 32,
    // the dividing line sits at 31 and the arrow spans 33 to 37.
    const int w = width() - width() / 4;
    const int d = bas ? 1 : 0;
    p.setPen(palette().dark().color());
    p.drawLine(w - 1 + d, 3 + d, w - 1 + d, height() - 3);
    p.fillRect(QRect(QPoint(5 + d, 4 + d), QPoint(w - 6 + d, height() - 5 + d)), Qt::black);
    p.fillRect(QRect(QPoint(6 + d, 5 + d), QPoint(w - 7 + d, height() - 6 + d)), color_);
    const int x = w + (width() / 4) / 2 - 4 + d;
    const int y = height() / 2 - 1 + d;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? Qt::black : palette().dark().color());
    const QPoint fleche[] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
    p.drawPolygon(fleche, 3);
    if (hasFocus())
        DessineFocus(p, this, rect().adjusted(3 + d, 3 + d, -3, -3));
}

void TColorSelector::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Space only presses the button; the click comes on release. Enter, below, clicks at once.
        if (!espace_) {
            enfonce_ = espace_ = true;
            update();
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return clique();
    QWidget::keyPressEvent(event);
}

void TColorSelector::keyReleaseEvent(QKeyEvent* event) {
    // Requiring espace_ ignores a release whose press went elsewhere, such as the Space that chose
    // a cell and closed the grid; otherwise the grid would open again.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && espace_) {
        enfonce_ = espace_ = false;
        update();
        clique();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TColorSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    enfonce_ = true;
    setFocus(Qt::MouseFocusReason);
    update();
}

void TColorSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !enfonce_)
        return QWidget::mouseReleaseEvent(event);
    enfonce_ = false;
    update();
    // Releasing outside the button cancels the click.
    if (rect().contains(event->position().toPoint()))
        clique();
}

void TColorSelector::clique() {
    // The grid deletes itself on closing, so a selector opened many times keeps none behind.
    colorWindow_ = new TColorForm(this);
    connect(colorWindow_, &TColorForm::SelectColor, this, &TColorSelector::SelectColor);
    // Deletion comes some time after closing, when a newer grid may already be open. The
    // comparison keeps the old grid's end from clearing the pointer to the new one.
    connect(colorWindow_, &QObject::destroyed, this, [this, grille = colorWindow_] {
        if (colorWindow_ == grille)
            colorWindow_ = nullptr;
    });
    colorWindow_->SetCouleur(color_);
    colorWindow_->move(mapToGlobal(QPoint(0, height())));
    colorWindow_->show();
    colorWindow_->setFocus();
    // show does not wait for a choice, so Clicked is emitted while the grid is open, ahead of any
    // ChangeColor from it.
    emit Clicked();
}
