/*
 * Builds a fixed-size splash window that can be used before the event loop runs. The base
 * constructor places the panel, picture and labels at pixel positions; the derived one adds a logo
 * and a second label in the version label's place. On show, the base centres the window, then
 * FormShow swaps in pictures found on disk and picks which of the two overlapping labels is
 * visible. A caller about to block should follow show() with RepeintMaintenant().
 */
#include "Splash.h"

#include "Ecran.h"
#include "Globals.h"
#include "Polices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QtDebug>

namespace {

constexpr int kLargeur = 490;
constexpr int kHauteur = 297;
const QColor kCouleurTexte(0xff, 0xff, 0xff);
const QColor kCouleurMentions(0xd6, 0xe4, 0xf2);

// The parent owns the label. Later siblings stack above earlier ones, which is why Image1 is
// created before the texts.
QLabel* nouveauLibelle(QWidget* parent, const QString& nom, const QString& texte, const QFont& police,
                       const QColor& couleur, const QRect& place, Qt::Alignment alignement) {
    auto* libelle = new QLabel(texte, parent);
    libelle->setObjectName(nom);
    libelle->setFont(police);
    QPalette palette = libelle->palette();
    palette.setColor(QPalette::WindowText, couleur);
    libelle->setPalette(palette);
    libelle->setGeometry(place);
    libelle->setAlignment(alignement);
    return libelle;
}

QFrame* nouveauBiseau(QWidget* parent, const QString& nom, const QRect& place) {
    auto* biseau = new QFrame(parent);
    biseau->setObjectName(nom);
    biseau->setFrameShape(QFrame::HLine);
    biseau->setFrameShadow(QFrame::Sunken);
    biseau->setGeometry(place);
    return biseau;
}

// The picture of `fichier` when the file exists and can be read; a null picture otherwise (a file
// present but unreadable is reported on the standard error, and the start goes on).
QPixmap imageDuFichier(const QString& fichier) {
    if (!QFileInfo::exists(fichier))
        return {};
    QImageReader lecteur(fichier);
    // The callers pass names ending in .bin and .dat, which say nothing of the image format, so
    // the reader goes by the bytes.
    lecteur.setDecideFormatFromContent(true);
    const QImage image = lecteur.read();
    if (image.isNull()) {
        qWarning().noquote()
            << QStringLiteral("Image illisible « %1 » : %2").arg(fichier, lecteur.errorString());
        return {};
    }
    return QPixmap::fromImage(image);
}

} // namespace

TfAncSplash::TfAncSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fAncSplash"));
    setFont(PoliceTahoma());
    // The size is set before Panel1 copies rect(); reversed, the panel would take the widget's
    // default size.
    setFixedSize(kLargeur, kHauteur);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(rect());

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Taken after the frame style and width are set: the one-pixel border leaves 488 x 295 at (1,
    // 1), so the picture does not cover the raised edge.
    Image1->setGeometry(Panel1->contentsRect());
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash/Ledgora.png")));

    QFont titre = PoliceTahoma(26);
    titre.setBold(true);
    QFont sousTitre = PoliceTahoma(11);
    QFont petite = PoliceTahoma(7);
    QFont version = PoliceTahoma(9);
    version.setBold(true);

    lProduit = nouveauLibelle(Panel1, QStringLiteral("lProduit"), QStringLiteral("ZVQ Ledgora"), titre,
                              kCouleurTexte, QRect(178, 58, 296, 46), Qt::AlignLeft | Qt::AlignVCenter);
    lSousTitre =
        nouveauLibelle(Panel1, QStringLiteral("lSousTitre"), QStringLiteral("Gestion de comptes personnels"),
                       sousTitre, kCouleurTexte, QRect(180, 104, 296, 22), Qt::AlignLeft | Qt::AlignVCenter);
    Bevel1 = nouveauBiseau(Panel1, QStringLiteral("Bevel1"), QRect(180, 134, 292, 2));
    lVersion = nouveauLibelle(Panel1, QStringLiteral("lVersion"), QStringLiteral("Version 6.5d "), version,
                              kCouleurTexte, QRect(180, 140, 292, 20), Qt::AlignRight | Qt::AlignVCenter);
    Bevel2 = nouveauBiseau(Panel1, QStringLiteral("Bevel2"), QRect(14, 238, 374, 2));
    lMentions =
        nouveauLibelle(Panel1, QStringLiteral("lMentions"),
                       QStringLiteral("Copyright © ZVQ Zazuzizu. Tous droits réservés.\n"
                                      "Ce logiciel est protégé par les lois relatives au droit d'auteur."),
                       petite, kCouleurMentions, QRect(16, 244, 372, 40), Qt::AlignLeft | Qt::AlignVCenter);
}

void TfAncSplash::RepeintMaintenant() {
    // repaint() draws at once, and processEvents() then lets the window system's pending events
    // through. Other posted events may run here too; clicks and keys stay queued.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfAncSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for instance on restoring the window, and
    // must not move it.
    if (event->spontaneous())
        return;
    CentreSurEcran(this);
}

TfSplashScreen::TfSplashScreen(QWidget* parent) : TfAncSplash(parent) {
    setObjectName(QStringLiteral("fSplashScreen"));

    QFont gras = PoliceTahoma(9);
    gras.setBold(true);
    gras.setItalic(true);
    // Same rectangle as lVersion: the two would overprint each other, so FormShow leaves just one
    // visible.
    lDistrib =
        nouveauLibelle(Panel1, QStringLiteral("lDistrib"), QStringLiteral("<distribution>"), gras,
                       QColor(0xf2, 0xa9, 0x1f), lVersion->geometry(), Qt::AlignRight | Qt::AlignVCenter);

    iLogoSoc = new QLabel(Panel1);
    iLogoSoc->setObjectName(QStringLiteral("iLogoSoc"));
    iLogoSoc->setPixmap(QPixmap(QStringLiteral(":/splash/zvq.png")));
    iLogoSoc->adjustSize();
    // Right-aligned on x = 472, where Bevel1 and lVersion end (180 + 292): a logo 60 wide starts
    // at 412.
    iLogoSoc->move(472 - iLogoSoc->width(), 244);
}

void TfSplashScreen::FormShow() {
    const QString repertoire = RepApplication();
    if (const QPixmap image = imageDuFichier(repertoire + QStringLiteral("/Ledgora.bin")); !image.isNull())
        Image1->setPixmap(image);
    if (const QPixmap logo = imageDuFichier(repertoire + QStringLiteral("/zvq.dat")); !logo.isNull()) {
        // Keeps the bottom right corner fixed when the size changes. QRect's corner is inclusive,
        // hence the - 1: a 60 x 40 logo at (412, 244) has its corner at (471, 283), so a 100 x 30
        // one goes to (372, 254).
        const QPoint coinBasDroit = iLogoSoc->geometry().bottomRight();
        iLogoSoc->setPixmap(logo);
        iLogoSoc->adjustSize();
        iLogoSoc->move(coinBasDroit - QPoint(iLogoSoc->width() - 1, iLogoSoc->height() - 1));
    }
    // Read at show time, so the name has to be set before the window is shown.
    const bool avecDistribution = !NomDistribution().isEmpty();
    if (avecDistribution)
        lDistrib->setText(NomDistribution());
    lDistrib->setVisible(avecDistribution);
    lVersion->setVisible(!avecDistribution);
}

void TfSplashScreen::showEvent(QShowEvent* event) {
    TfAncSplash::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
