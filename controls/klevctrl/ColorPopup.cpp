#include "klevctrl/ColorPopup.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

namespace {

// A colour written as the platform stores it: $00BBGGRR.
constexpr QRgb Bgr(unsigned valeur) {
    return 0xff000000u | ((valeur & 0xffu) << 16) | (valeur & 0xff00u) | ((valeur >> 16) & 0xffu);
}

constexpr int kBord = 2;

} // namespace

const TColorPopup::CouleurNommee TColorPopup::kCouleurs[kNbCouleurs] = {{"Noir", Bgr(0x000000)},
                                                                        {"Marron", Bgr(0x003399)},
                                                                        {"Vert olive", Bgr(0x003333)},
                                                                        {"Gris foncé", Bgr(0x003300)},
                                                                        {"Cyan foncé", Bgr(0x663300)},
                                                                        {"Bleu foncé", Bgr(0x800000)},
                                                                        {"Indigo", Bgr(0x993333)},
                                                                        {"Gray foncé", Bgr(0x333333)},
                                                                        {"Rouge foncé", Bgr(0x000080)},
                                                                        {"Orange", Bgr(0x0066FF)},
                                                                        {"Jaune foncé", Bgr(0x008080)},
                                                                        {"Vert", Bgr(0x008000)},
                                                                        {"Cyan", Bgr(0x808000)},
                                                                        {"Bleu", Bgr(0xFF0000)},
                                                                        {"Bleu gris", Bgr(0x996666)},
                                                                        {"Gris moyen", Bgr(0x808080)},
                                                                        {"Rouge", Bgr(0x0000FF)},
                                                                        {"Orange clair", Bgr(0x0099FF)},
                                                                        {"Vert pomme", Bgr(0x00CC99)},
                                                                        {"Vert océan", Bgr(0x669933)},
                                                                        {"Bleu océan", Bgr(0xCCCC33)},
                                                                        {"Bleu clair", Bgr(0xFF6633)},
                                                                        {"Violet", Bgr(0x800080)},
                                                                        {"Gris clair", Bgr(0x969696)},
                                                                        {"Rose", Bgr(0xFF00FF)},
                                                                        {"Or", Bgr(0x00CCFF)},
                                                                        {"Jaune", Bgr(0x00FFFF)},
                                                                        {"Vert clair", Bgr(0x00FF00)},
                                                                        {"Turquoise", Bgr(0xFFFF00)},
                                                                        {"Bleu roi", Bgr(0xFFCC00)},
                                                                        {"Plum", Bgr(0x663399)},
                                                                        {"Gris blanc", Bgr(0xC0C0C0)},
                                                                        {"Rose", Bgr(0xCC99FF)},
                                                                        {"Tan", Bgr(0x99CCFF)},
                                                                        {"Jaune clair", Bgr(0x99FFFF)},
                                                                        {"Vert clair", Bgr(0xCCFFCC)},
                                                                        {"Turquoise clair", Bgr(0xFFFFCC)},
                                                                        {"Bleu Pale", Bgr(0xFFCC99)},
                                                                        {"Lavender", Bgr(0xFF99CC)},
                                                                        {"Blanc", Bgr(0xFFFFFF)}};

TColorPopup::TColorPopup(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Palette de couleurs"));
    metEnPage();
}

void TColorPopup::SetCustomText(const QString& texte) {
    customText_ = texte;
    if (texte.isEmpty() && selection_ == kAutre)
        selection_ = kAucune;
    metEnPage();
}

void TColorPopup::SetDefaultText(const QString& texte) {
    defaultText_ = texte;
    metEnPage();
}

void TColorPopup::SetPopupSpacing(int espacement) {
    spacing_ = std::max(0, espacement);
    metEnPage();
}

void TColorPopup::metEnPage() {
    const QFontMetrics mesure(font());
    const QString plusLong = mesure.horizontalAdvance(customText_) > mesure.horizontalAdvance(defaultText_)
                                 ? customText_
                                 : defaultText_;
    const int largeurTexte = mesure.horizontalAdvance(QString(plusLong).remove(QLatin1Char('&'))) + 2 * kBord;
    const int hauteurBouton = mesure.height() + 4 * kBord + 2;
    int largeur = kColonnes * kTailleCellule + 2 * kBord + 2 * spacing_;
    int hauteur = 2 * kBord;
    if (!defaultText_.isEmpty()) {
        largeur = std::max(largeur, largeurTexte + 2 * (kBord + spacing_));
        rectDefaut_ =
            QRect(QPoint(kBord + spacing_, hauteur), QSize(largeur - 2 * (kBord + spacing_), hauteurBouton));
        hauteur += hauteurBouton + 2 * kBord;
    } else {
        rectDefaut_ = {};
    }
    hautCellules_ = hauteur;
    hauteur += (kNbCouleurs / kColonnes) * kTailleCellule + 2 * kBord;
    if (!customText_.isEmpty()) {
        largeur = std::max(largeur, largeurTexte + 2 * (kBord + spacing_));
        rectAutre_ =
            QRect(QPoint(kBord + spacing_, hauteur), QSize(largeur - 2 * (kBord + spacing_), hauteurBouton));
        hauteur += hauteurBouton + 2 * kBord;
    } else {
        rectAutre_ = {};
    }
    setFixedSize(largeur, hauteur);
    update();
}

QRect TColorPopup::RectangleDe(int index) const {
    if (index == kDefaut)
        return rectDefaut_;
    if (index == kAutre)
        return rectAutre_;
    if (index < 0 || index >= kNbCouleurs)
        return {};
    return QRect((index % kColonnes) * kTailleCellule + kBord + spacing_,
                 (index / kColonnes) * kTailleCellule + hautCellules_, kTailleCellule, kTailleCellule);
}

void TColorPopup::MarqueCouleur(const QColor& couleur) {
    selection_ = kAucune;
    if (couleur.isValid())
        for (int i = 0; i < kNbCouleurs; ++i)
            if (kCouleurs[i].rgb == couleur.rgb()) {
                selection_ = i;
                break;
            }
    survol_ = kAucune;
    update();
}

int TColorPopup::Deplace(int position, int touche) const {
    const bool defaut = !defaultText_.isEmpty();
    const bool autre = !customText_.isEmpty();
    constexpr int derniere = kNbCouleurs - 1;
    const auto boutonOu = [&](int sinon) { return defaut ? kDefaut : autre ? kAutre : sinon; };
    switch (touche) {
    case Qt::Key_Left:
    case Qt::Key_Up: {
        const int pas = touche == Qt::Key_Left ? 1 : kColonnes;
        if (position >= pas)
            return position - pas;
        if (position >= 0)
            return boutonOu(derniere);
        if (position == kDefaut && autre)
            return kAutre;
        return derniere;
    }
    case Qt::Key_Right: {
        int cible = position + 1;
        if (position == kDefaut || position == kAucune)
            cible = 0;
        else if (position == kAutre)
            cible = defaut ? kDefaut : 0;
        if (cible >= kNbCouleurs)
            return autre ? kAutre : defaut ? kDefaut : 0;
        return cible;
    }
    case Qt::Key_Down:
        if (position >= 0) {
            if (position + kColonnes < kNbCouleurs)
                return position + kColonnes;
            return autre ? kAutre : defaut ? kDefaut : 0;
        }
        if (position == kAutre)
            return defaut ? kDefaut : 0;
        return 0;
    default:
        return position;
    }
}

void TColorPopup::Ouvre(const QRect& sousLeBouton) {
    const QScreen* ecran = QGuiApplication::screenAt(sousLeBouton.center());
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    QPoint coin(sousLeBouton.left() - 1, sousLeBouton.bottom() + 1);
    if (coin.y() + height() > zone.bottom() + 1) {
        coin.setY(zone.bottom() + 1 - height());
        if (coin.y() < sousLeBouton.top())
            coin.setY(sousLeBouton.top() - height());
    }
    if (coin.x() + width() > zone.right() + 1)
        coin.setX(std::max(zone.left(), zone.right() + 1 - width()));
    move(coin);
    show();
    activateWindow();
    setFocus();
}

void TColorPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.button());
    const auto fond = [&](int index, const QRect& r) {
        const bool survole = index == survol_;
        const bool choisi = index == selection_;
        if (!survole && !choisi)
            return;
        p.fillRect(r, choisi && !survole ? pal.light() : pal.button());
        p.setPen(survole ? pal.highlight().color() : pal.dark().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (survole && hasFocus())
            p.drawRect(r.adjusted(1, 1, -2, -2));
    };
    const auto bouton = [&](int index, const QRect& r, const QString& texte) {
        if (r.isEmpty())
            return;
        fond(index, r);
        p.setPen(pal.buttonText().color());
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, texte);
    };
    bouton(kDefaut, rectDefaut_, defaultText_);
    for (int i = 0; i < kNbCouleurs; ++i) {
        const QRect r = RectangleDe(i);
        fond(i, r);
        const QRect interieur = r.adjusted(kBord + 1, kBord + 1, -kBord - 1, -kBord - 1);
        p.fillRect(interieur, QColor(kCouleurs[i].rgb));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(interieur.adjusted(0, 0, -1, -1));
    }
    if (!rectAutre_.isEmpty()) {
        p.setPen(pal.dark().color());
        p.drawLine(rectAutre_.left(), rectAutre_.top() - kBord, rectAutre_.right(), rectAutre_.top() - kBord);
        bouton(kAutre, rectAutre_, customText_);
    }
    p.setPen(pal.dark().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

int TColorPopup::indexEn(const QPoint& point) const {
    if (rectDefaut_.contains(point))
        return kDefaut;
    if (rectAutre_.contains(point))
        return kAutre;
    for (int i = 0; i < kNbCouleurs; ++i)
        if (RectangleDe(i).contains(point))
            return i;
    return kAucune;
}

void TColorPopup::survole(int index) {
    if (index != survol_) {
        survol_ = index;
        update();
    }
}

void TColorPopup::keyPressEvent(QKeyEvent* event) {
    // Alt with the accelerator letter of a button's text chooses that button.
    const QKeySequence touche(event->keyCombination());
    if (!defaultText_.isEmpty() && touche == QKeySequence::mnemonic(defaultText_)) {
        choisit(kDefaut);
        return;
    }
    if (!customText_.isEmpty() && touche == QKeySequence::mnemonic(customText_)) {
        choisit(kAutre);
        return;
    }
    const int position = survol_ != kAucune ? survol_ : selection_;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        survole(Deplace(position, event->key()));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choisit(survol_);
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TColorPopup::mouseMoveEvent(QMouseEvent* event) {
    survole(indexEn(event->position().toPoint()));
}

void TColorPopup::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexEn(event->position().toPoint());
    if (index != kAucune)
        choisit(index);
}

void TColorPopup::choisit(int index) {
    selection_ = index;
    if (index >= 0) {
        const QColor couleur(kCouleurs[index].rgb);
        hide();
        emit Choisie(couleur);
    } else if (index == kAutre) {
        hide();
        const QColor couleur = QColorDialog::getColor(Qt::white, parentWidget(), customText_);
        if (couleur.isValid())
            emit Choisie(couleur);
    } else {
        hide();
        emit DefautChoisi();
    }
}

void TColorPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    survol_ = kAucune;
    emit Fermee();
}

bool TColorPopup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* aide = static_cast<QHelpEvent*>(event);
        const int index = indexEn(aide->pos());
        if (index >= 0)
            QToolTip::showText(aide->globalPos(), QString::fromUtf8(kCouleurs[index].nom), this,
                               RectangleDe(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
