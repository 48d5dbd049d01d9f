/*
 * Builds the error window by hand in the base constructor: a notice with an icon on top, the
 * report in the middle, the closing button below. The derived class only renames the window and
 * changes fonts once that layout stands. Sizes are therefore settled in showEvent, which widens
 * the window for the final font before centring it and then lets the timer flash the main window.
 */
#include "ErrAppli.h"

#include "Ecran.h"
#include "Globals.h"
#include "Polices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kIntervalleClignotement = 500;

// A size of 0 leaves that direction free for the layout.
QWidget* espace(QWidget* parent, int largeur, int hauteur) {
    auto* w = new QWidget(parent);
    if (largeur > 0)
        w->setFixedWidth(largeur);
    if (hauteur > 0)
        w->setFixedHeight(hauteur);
    return w;
}

QFont gras(QFont police) {
    police.setBold(true);
    return police;
}

} // namespace

TfErrExec::TfErrExec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fErrExec"));
    setWindowTitle(QStringLiteral("Erreur d'exécution"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    resize(478, 304);

    pTop = new QWidget(this);
    pTop->setFixedHeight(63);
    Panel3 = new QWidget(pTop);
    Panel3->setFixedWidth(65);
    Image1 = new QLabel(Panel3);
    Image1->setGeometry(24, 8, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));

    Memo1 = new QTextEdit(pTop);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither text area takes the focus, which leaves the button as the one control for the
    // keyboard.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(gras(Memo1->font()));
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->document()->setDocumentMargin(0);
    Memo1->setPlainText(
        QStringLiteral("Une erreur est survenue lors du déroulement de votre programme.\n"
                       "Si le problème persiste ou que vos données sont détériorées, \n"
                       "réinstallez votre application et restaurez votre sauvegarde la plus \n"
                       "récente."));
    // The alignment is a property of existing paragraphs, so it is merged in after the text is
    // set.
    QTextCursor tout(Memo1->document());
    tout.select(QTextCursor::Document);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    tout.mergeBlockFormat(centre);

    auto* colonneMemo = new QVBoxLayout;
    colonneMemo->setContentsMargins(0, 0, 0, 0);
    colonneMemo->setSpacing(0);
    colonneMemo->addWidget(espace(pTop, 0, 5));
    colonneMemo->addWidget(Memo1);
    colonneMemo->addWidget(espace(pTop, 0, 6));
    auto* haut = new QHBoxLayout(pTop);
    haut->setContentsMargins(0, 0, 0, 0);
    haut->setSpacing(0);
    haut->addWidget(Panel3);
    haut->addLayout(colonneMemo);

    mMsg = new QPlainTextEdit(this);
    mMsg->setReadOnly(true);
    mMsg->setFocusPolicy(Qt::NoFocus);
    mMsg->setFont(gras(mMsg->font()));
    auto* milieu = new QHBoxLayout;
    milieu->setContentsMargins(0, 0, 0, 0);
    milieu->setSpacing(0);
    milieu->addWidget(espace(this, 5, 0));
    milieu->addWidget(mMsg);
    milieu->addWidget(espace(this, 5, 0));

    pBottom = new QWidget(this);
    pBottom->setFixedHeight(41);
    bQuitter = new QPushButton(QStringLiteral("Fermer l'application"), pBottom);
    bQuitter->setGeometry(6, 9, 123, 25);
    bQuitter->setDefault(true);
    connect(bQuitter, &QPushButton::clicked, this, &QDialog::accept);

    auto* fenetre = new QVBoxLayout(this);
    fenetre->setContentsMargins(0, 0, 0, 0);
    fenetre->setSpacing(0);
    fenetre->addWidget(pTop);
    fenetre->addLayout(milieu);
    fenetre->addWidget(pBottom);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kIntervalleClignotement);
    connect(Timer1, &QTimer::timeout, this, &TfErrExec::Timer1Timer);
    // Ticks before the first show do nothing, since clignote_ is still false.
    Timer1->start();
}

void TfErrExec::AfficheRapport(const QString& texte) {
    mMsg->setPlainText(texte);
}

void TfErrExec::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The width must be final before centring, or the window would sit off centre.
    elargitPourLeTexte();
    CentreSurEcran(this);
    clignote_ = true;
    QApplication::beep();
}

// The notice does not wrap: with a larger font than the one the layout was made for, the window
// grows to show it whole.
void TfErrExec::elargitPourLeTexte() {
    const QFontMetrics mesure(Memo1->font());
    const QStringList lignes = Memo1->toPlainText().split(QLatin1Char('\n'));
    int largeur = 0;
    for (const QString& ligne : lignes)
        largeur = qMax(largeur, mesure.horizontalAdvance(ligne));
    // A widest line of 500 pixels asks for 65 + 500 + 8 = 573, more than the initial 478, so the
    // window grows; at 400 the need is 473 and the width stays.
    const int requise = Panel3->width() + largeur + 8;
    if (requise > width())
        resize(requise, height());
    // 5 and 6 are the spacers above and below the notice. Four lines of 20 pixels need 80 + 13 =
    // 93, so the top panel grows from 63; at 12 pixels a line, 61 fits.
    const int hauteur = int(lignes.size()) * mesure.lineSpacing() + 5 + 6 + 2;
    if (hauteur > pTop->height())
        pTop->setFixedHeight(hauteur);
}

void TfErrExec::Timer1Timer() {
    QWidget* principale = FenetrePrincipale();
    // There may be no main window. Each alert lasts one timer interval, so the next tick takes
    // over when it ends.
    if (clignote_ && principale)
        QApplication::alert(principale, kIntervalleClignotement);
}

TfErrAppli::TfErrAppli(QWidget* parent) : TfErrExec(parent) {
    setObjectName(QStringLiteral("fErrAppli"));
    setWindowTitle(QStringLiteral("Erreur de l'application"));
    setFont(PoliceTahoma());
    // The base constructor gave these two their own bold fonts, so they are set again rather than
    // left to the window's font.
    Memo1->setFont(gras(PoliceTahoma(8)));
    mMsg->setFont(gras(PoliceTahoma()));
}
