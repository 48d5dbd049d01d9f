#include "klevctrl/ColorPopup.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {

// A colour written as the platform stores it: $00BBGGRR.
constexpr QRgb Bgr(unsigned valeur) {
    return 0xff000000u | ((valeur & 0xffu) << 16) | (valeur & 0xff00u) | ((valeur >> 16) & 0xffu);
}

constexpr int kBord = 2;
// The comb's radius: 8 x 18 x 7 / 16.
constexpr int kRayonPeigne = TColorPopup::kColonnes * TColorPopup::kTailleCellule * 7 / 16;
// How long the panel's hints stay, in milliseconds.
constexpr int kDureeAide = 5000;

QString SansEsperluettes(const QString& texte) {
    return QString(texte).remove(QLatin1Char('&'));
}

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

// The desktop's palette roles that stand for the system colours, in their order.
const TColorPopup::CouleurSysteme TColorPopup::kSysteme[kNbSysteme] = {
    {"Couleur système: Barre défilement", QPalette::Active, QPalette::Mid},
    {"Couleur système: Arrière plan", QPalette::Active, QPalette::Shadow},
    {"Couleur système: Titre actif", QPalette::Active, QPalette::Highlight},
    {"Couleur système: Titre inactif", QPalette::Inactive, QPalette::Highlight},
    {"Couleur système: Menu", QPalette::Active, QPalette::Window},
    {"Couleur système: Fond fenêtre", QPalette::Active, QPalette::Base},
    {"Couleur système: Cadre fenêtre", QPalette::Active, QPalette::Shadow},
    {"Couleur système: Texte menu", QPalette::Active, QPalette::WindowText},
    {"Couleur système: Texte fenêtre", QPalette::Active, QPalette::Text},
    {"Couleur système: Texte libellé", QPalette::Active, QPalette::HighlightedText},
    {"Couleur système: Cadre actif", QPalette::Active, QPalette::Button},
    {"Couleur système: Cadre inactif", QPalette::Inactive, QPalette::Button},
    {"Couleur système: Espace de travail", QPalette::Active, QPalette::Dark},
    {"Couleur système: Surbrillance", QPalette::Active, QPalette::Highlight},
    {"Couleur système: Texte surbrillance", QPalette::Active, QPalette::HighlightedText},
    {"Couleur système: Fond bouton", QPalette::Active, QPalette::Button},
    {"Couleur système: Ombre bouton", QPalette::Active, QPalette::Dark},
    {"Couleur système: Texte grisé", QPalette::Disabled, QPalette::Text},
    {"Couleur système: Texte bouton", QPalette::Active, QPalette::ButtonText},
    {"Couleur système: Texte bouton inactif", QPalette::Disabled, QPalette::ButtonText},
    {"Couleur système: Bouton surbrillance", QPalette::Active, QPalette::Light},
    {"Couleur système: Ombre foncé 3D", QPalette::Active, QPalette::Shadow},
    {"Couleur système: Ombre clair 3D", QPalette::Active, QPalette::Midlight},
    {"Couleur système: Bulle d'aide", QPalette::Active, QPalette::ToolTipText},
    {"Couleur système: Fond bulle d'aide", QPalette::Active, QPalette::ToolTipBase},
};

TColorPopup::TColorPopup(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Palette de couleurs"));
    // A press outside closes the palette and goes no further, as the picker's capture would.
    setAttribute(Qt::WA_NoMouseReplay);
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

void TColorPopup::SetShowSystemColors(bool montre) {
    systeme_ = montre;
    if (selection_ >= NbCellules())
        selection_ = kAucune;
    metEnPage();
}

void TColorPopup::metEnPage() {
    const QFontMetrics mesure(font());
    const int largeurTexte = std::max(mesure.horizontalAdvance(SansEsperluettes(customText_)),
                                      mesure.horizontalAdvance(SansEsperluettes(defaultText_))) +
                             2 * kBord;
    const int hauteurBouton = mesure.height() + 4 * kBord + 2;
    const int gauche = kBord + spacing_;
    int largeur = kColonnes * kTailleCellule + 2 * gauche;
    if (!defaultText_.isEmpty() || !customText_.isEmpty())
        largeur = std::max(largeur, largeurTexte + 2 * gauche);
    int hauteur = (kNbCouleurs / kColonnes) * kTailleCellule + 4 * kBord;
    rectDefaut_ = {};
    hautCellules_ = 2 * kBord;
    if (!defaultText_.isEmpty()) {
        rectDefaut_ = QRect(gauche, 2 * kBord, largeur - 2 * gauche, hauteurBouton);
        hautCellules_ += hauteurBouton;
        hauteur += hauteurBouton + 2 * kBord;
    }
    if (systeme_)
        hauteur += (kNbSysteme / kColonnes + 1) * kTailleCellule + 2 * kBord;
    rectAutre_ = {};
    rectApercu_ = {};
    if (!customText_.isEmpty()) {
        rectAutre_ = QRect(gauche, hauteur, largeur - 2 * gauche, hauteurBouton);
        const int cote = kTailleCellule - 2 * (kBord + 1);
        const int gaucheCase = rectAutre_.right() + 1 - kTailleCellule - kBord;
        rectApercu_ = QRect(gaucheCase + kBord + 1, rectAutre_.center().y() - cote / 2, cote, cote);
        hauteur += hauteurBouton + 2 * kBord;
    }
    hauteurNormale_ = hauteur;
    panneau_.Place(QPoint(gauche, hauteur), kRayonPeigne);
    setFixedWidth(largeur);
    ajusteTaille();
}

void TColorPopup::ajusteTaille() {
    const int hauteur = PanneauOuvert() ? 2 * kBord + panneau_.RectangleGris().bottom() + 1 : hauteurNormale_;
    if (hauteur != height() || minimumHeight() != hauteur)
        setFixedHeight(hauteur);
    if (isVisible())
        place();
    update();
}

QRect TColorPopup::RectangleDe(int index) const {
    if (index == kDefaut)
        return rectDefaut_;
    if (index == kAutre)
        return rectAutre_;
    if (index < 0 || index >= NbCellules())
        return {};
    const int decalage = index >= kNbCouleurs ? 3 * kBord : 0;
    return QRect((index % kColonnes) * kTailleCellule + kBord + spacing_,
                 (index / kColonnes) * kTailleCellule + hautCellules_ + decalage, kTailleCellule,
                 kTailleCellule);
}

QRect TColorPopup::RectangleApercu() const {
    return rectApercu_;
}

QColor TColorPopup::CouleurDe(int index) const {
    if (index < 0 || index >= NbCellules())
        return {};
    if (index < kNbCouleurs)
        return QColor(kCouleurs[index].rgb);
    const CouleurSysteme& s = kSysteme[index - kNbCouleurs];
    return palette().color(s.groupe, s.role);
}

QString TColorPopup::NomDe(int index) const {
    if (index < 0 || index >= NbCellules())
        return {};
    return QString::fromUtf8(index < kNbCouleurs ? kCouleurs[index].nom : kSysteme[index - kNbCouleurs].nom);
}

void TColorPopup::MarqueCouleur(const QColor& couleur) {
    int index = kAucune;
    selectionPerso_ = 0;
    if (couleur.isValid()) {
        for (int i = 0; i < NbCellules() && index == kAucune; ++i)
            if (CouleurDe(i).rgb() == couleur.rgb())
                index = i;
        if (index == kAucune && !customText_.isEmpty()) {
            selectionPerso_ = panneau_.CelluleDe(couleur);
            if (selectionPerso_ != 0)
                index = kAutre;
        }
    }
    survol_ = kAucune;
    clavierPanneau_ = false;
    selectionne(index);
}

void TColorPopup::selectionne(int index) {
    const bool ouvert = PanneauOuvert();
    selection_ = index;
    if (!PanneauOuvert())
        clavierPanneau_ = false;
    if (ouvert != PanneauOuvert())
        ajusteTaille();
    update();
}

int TColorPopup::Deplace(int position, int touche) const {
    const bool defaut = !defaultText_.isEmpty();
    const bool autre = !customText_.isEmpty();
    const int derniere = NbCellules() - 1;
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
        if (cible >= NbCellules())
            return autre ? kAutre : defaut ? kDefaut : 0;
        return cible;
    }
    case Qt::Key_Down:
        if (position >= 0) {
            if (position + kColonnes <= derniere)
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
    ancre_ = sousLeBouton;
    place();
    show();
    activateWindow();
    setFocus();
}

void TColorPopup::place() {
    const QScreen* ecran = QGuiApplication::screenAt(ancre_.center());
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    QPoint coin(ancre_.left() - 1, ancre_.bottom() + 1);
    if (coin.y() + height() > zone.bottom() + 1) {
        coin.setY(zone.bottom() + 1 - height());
        if (coin.y() < ancre_.top())
            coin.setY(ancre_.top() - height());
    }
    if (coin.x() + width() > zone.right() + 1)
        coin.setX(std::max(zone.left(), zone.right() + 1 - width()));
    move(coin);
}

void TColorPopup::dessineCase(QPainter& p, int index, const QRect& r) const {
    const QPalette& pal = palette();
    const bool survole = index == survol_;
    const bool choisi = index == selection_;
    p.fillRect(r, choisi && !survole ? pal.light() : pal.button());
    if (choisi || (survole && bouton_))
        qDrawShadePanel(&p, r, pal, true, 1);
    else if (survole)
        qDrawShadePanel(&p, r, pal, false, 1);
}

void TColorPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.button());
    if (!rectDefaut_.isEmpty()) {
        dessineCase(p, kDefaut, rectDefaut_);
        p.setPen(pal.buttonText().color());
        p.drawText(rectDefaut_, Qt::AlignCenter | Qt::TextShowMnemonic, defaultText_);
        p.setPen(pal.dark().color());
        p.drawRect(rectDefaut_.adjusted(kBord + 1, kBord + 1, -kBord - 2, -kBord - 2));
    }
    for (int i = 0; i < NbCellules(); ++i) {
        const QRect r = RectangleDe(i);
        dessineCase(p, i, r);
        const QRect interieur = r.adjusted(kBord + 1, kBord + 1, -kBord - 1, -kBord - 1);
        p.fillRect(interieur, CouleurDe(i));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(interieur.adjusted(0, 0, -1, -1));
    }
    const auto trait = [&](int y) {
        const int gauche = kBord + spacing_;
        qDrawShadeLine(&p, gauche, y, width() - gauche - 1, y, pal, true, 1, 0);
    };
    if (systeme_)
        trait(RectangleDe(kNbCouleurs - 1).bottom() + 1 + kBord);
    if (!rectAutre_.isEmpty()) {
        trait(rectAutre_.top() - kBord);
        dessineCase(p, kAutre, rectAutre_);
        p.setPen(pal.buttonText().color());
        p.drawText(rectAutre_, Qt::AlignCenter | Qt::TextShowMnemonic, customText_);
        if (selectionPerso_ != 0) {
            p.fillRect(rectApercu_, panneau_.Couleur(selectionPerso_));
            p.setPen(QColor(0x80, 0x80, 0x80));
        } else {
            p.setPen(pal.dark().color());
        }
        p.drawRect(rectApercu_.adjusted(0, 0, -1, -1));
    }
    if (PanneauOuvert())
        panneau_.Dessine(p, selectionPerso_);
    if (hasFocus()) {
        // The keyboard's place: the panel, or the cell or button the arrows move from.
        const int position = survol_ != kAucune ? survol_ : selection_;
        QRect focus;
        if (ClavierPanneau())
            focus = panneau_.Rectangle().adjusted(-kBord, -kBord, kBord, 0) & rect().adjusted(1, 1, -1, -1);
        else if (position != kAucune)
            focus = RectangleDe(position).adjusted(1, 1, -1, -1);
        if (!focus.isEmpty()) {
            // A dashed outline: a style's focus frame may tint the colours it surrounds.
            p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(focus.adjusted(0, 0, -1, -1));
        }
    }
    qDrawShadePanel(&p, rect(), pal, false, 1);
}

int TColorPopup::indexEn(const QPoint& point) const {
    if (rectDefaut_.contains(point))
        return kDefaut;
    if (rectAutre_.contains(point))
        return kAutre;
    for (int i = 0; i < NbCellules(); ++i)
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

bool TColorPopup::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Tab moves between the cells and the panel, not to another widget.
        auto* touche = static_cast<QKeyEvent*>(event);
        if (touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab) {
            keyPressEvent(touche);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* aide = static_cast<QHelpEvent*>(event);
        const QString texte = AideEn(aide->pos());
        if (texte.isEmpty()) {
            QToolTip::hideText();
        } else {
            const int index = indexEn(aide->pos());
            const bool panneau = index == kAucune && PanneauOuvert();
            QToolTip::showText(aide->globalPos(), texte, this, panneau ? QRect() : RectangleDe(index),
                               panneau ? kDureeAide : -1);
        }
        return true;
    }
    return QWidget::event(event);
}

QString TColorPopup::AideEn(const QPoint& point) const {
    const int index = indexEn(point);
    if (index >= 0)
        return NomDe(index);
    const auto aideBouton = [&](int cellule) {
        QString texte = OnHint ? OnHint(cellule) : QString();
        if (texte.isEmpty() && cellule != kAucune && parentWidget())
            texte = parentWidget()->toolTip();
        return texte;
    };
    if (index != kAucune)
        return aideBouton(index);
    if (PanneauOuvert()) {
        if (panneau_.RectangleBarre().contains(point))
            return QStringLiteral("Intensity: %1%").arg(std::lround(panneau_.Luminosite() * 100));
        int cellule = panneau_.GrisEn(point);
        if (cellule == 0)
            cellule = panneau_.RayonEn(point);
        if (cellule == 0 && bouton_)
            cellule = selectionPerso_;
        if (cellule != 0) {
            const QColor c = panneau_.Couleur(cellule);
            return QStringLiteral("red: %1, green: %2, blue: %3").arg(c.red()).arg(c.green()).arg(c.blue());
        }
    }
    return aideBouton(kAucune);
}

void TColorPopup::keyPressEvent(QKeyEvent* event) {
    // Alt with the accelerator letter of a button's text chooses that button.
    const QKeySequence touche(event->keyCombination());
    if (!defaultText_.isEmpty() && touche == QKeySequence::mnemonic(defaultText_)) {
        choisit(kDefaut);
        return;
    }
    if (!customText_.isEmpty() && touche == QKeySequence::mnemonic(customText_)) {
        if (!PanneauOuvert())
            ouvrePanneau(true);
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && PanneauOuvert()) {
        clavierPanneau_ = !clavierPanneau_;
        if (clavierPanneau_ && selectionPerso_ == 0)
            selectionPerso_ = 1;
        update();
        return;
    }
    if (ClavierPanneau()) {
        touchePanneau(event);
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

void TColorPopup::touchePanneau(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        selectionPerso_ = panneau_.Voisine(selectionPerso_, event->key());
        update();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Whole steps, so that twenty of them go from full brightness to none.
        const int pas = event->key() == Qt::Key_PageUp ? 1 : -1;
        panneau_.SetLuminosite((std::lround(panneau_.Luminosite() / kPasLuminosite) + pas) * kPasLuminosite);
        update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        applique();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TColorPopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    bouton_ = true;
    const QPoint point = event->position().toPoint();
    survol_ = indexEn(point);
    if (survol_ == kAucune && PanneauOuvert())
        suitPanneau(point, true);
    update();
}

void TColorPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int index = indexEn(point);
    if (bouton_ && PanneauOuvert() && (suivi_ == Suivi::Barre || index == kAucune)) {
        suitPanneau(point, false);
        if (suivi_ == Suivi::Barre)
            index = kAucune;
    }
    survole(index);
}

void TColorPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !bouton_)
        return QWidget::mouseReleaseEvent(event);
    bouton_ = false;
    const Suivi suivi = suivi_;
    suivi_ = Suivi::Aucun;
    const int relache = survol_;
    if (relache == kAutre) {
        if (!PanneauOuvert())
            ouvrePanneau(false);
        update();
        return;
    }
    if (relache != kAucune) {
        selectionne(relache);
        applique();
        return;
    }
    if (suivi == Suivi::Rayons || suivi == Suivi::Gris) {
        applique();
        return;
    }
    update();
}

void TColorPopup::suitPanneau(const QPoint& point, bool appui) {
    const QRect barre = panneau_.RectangleBarre();
    const bool surLaBarre = suivi_ == Suivi::Barre ? point.x() >= barre.left() && point.x() <= barre.right()
                                                   : suivi_ == Suivi::Aucun && barre.contains(point);
    if (surLaBarre) {
        suivi_ = Suivi::Barre;
        panneau_.SetLuminosite(panneau_.LuminositeEn(point.y()));
        update();
        return;
    }
    if (suivi_ == Suivi::Barre)
        return;
    if (suivi_ != Suivi::Rayons) {
        if (const int gris = panneau_.GrisEn(point)) {
            selectionPerso_ = gris;
            suivi_ = Suivi::Gris;
            update();
            return;
        }
    }
    if (suivi_ != Suivi::Gris) {
        if (const int rayon = panneau_.RayonEn(point)) {
            selectionPerso_ = rayon;
            suivi_ = Suivi::Rayons;
            update();
            return;
        }
    }
    if (appui) {
        selectionPerso_ = 0;
        update();
    }
}

void TColorPopup::ouvrePanneau(bool auClavier) {
    survol_ = kAucune;
    selectionne(kAutre);
    clavierPanneau_ = auClavier;
    if (auClavier && selectionPerso_ == 0)
        selectionPerso_ = 1;
    update();
}

void TColorPopup::choisit(int index) {
    if (index == kAutre && !PanneauOuvert()) {
        ouvrePanneau(true);
        return;
    }
    selectionne(index);
    applique();
}

void TColorPopup::applique() {
    QColor couleur;
    if (selection_ >= 0)
        couleur = CouleurDe(selection_);
    else if (PanneauOuvert() && selectionPerso_ != 0)
        couleur = panneau_.Couleur(selectionPerso_);
    hide();
    if (couleur.isValid())
        emit Choisie(couleur);
    else
        emit DefautChoisi();
}

void TColorPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    survol_ = kAucune;
    bouton_ = false;
    suivi_ = Suivi::Aucun;
    clavierPanneau_ = false;
    emit Fermee();
}
