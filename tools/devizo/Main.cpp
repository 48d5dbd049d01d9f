/*
 * Runs a currency calculator window in which amounts are typed either in a chosen currency or in
 * euros, with both displays kept at the current rate. Keystrokes and several menu entries are
 * turned into clicks on the matching buttons, whose handlers change Calcul_ and then redraw
 * through AfficheConversion. DeviseCour_ picks the rate, SaisieDevise_ tells which side is typed,
 * and the argument of AfficheConversion selects the entry or the accumulator. The widgets must
 * exist before the menus are connected and the settings applied. Settings are read during
 * construction and written back on close.
 */
#include "Main.h"

#include "About.h"
#include "base/Decimal.h"
#include "base/Errors.h"
#include "services/MsgDlg.h"
#include "ui/Settings.h"
#include "ui/UserMessage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Screen position used when no earlier position has been saved.
constexpr int kGaucheDefaut = 283;
constexpr int kHautDefaut = 168;
// Zero-based, so this is the sixth currency; LitReglages lowers it to the last one when the list
// is shorter.
constexpr int kDeviseDefaut = 5;
constexpr int kDureeFlashMs = 30;
const QColor kChiffresDefaut(0, 255, 0); // lime

// Colours are stored as the registry keeps them: 0x00BBGGRR.
int EnEntierCouleur(const QColor& couleur) {
    return couleur.red() | (couleur.green() << 8) | (couleur.blue() << 16);
}

// Inverse of EnEntierCouleur: 33023 gives back (255, 128, 0). The masks keep each channel within 0
// to 255 and ignore the top byte, so any stored integer yields a valid colour.
QColor DeEntierCouleur(int valeur) {
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

QFrame* Afficheur(QWidget* parent, const char* nom) {
    auto* panneau = new QFrame(parent);
    panneau->setObjectName(QLatin1String(nom));
    panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this the panel would not paint the black Window colour set in its palette.
    panneau->setAutoFillBackground(true);
    QPalette palette = panneau->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panneau->setPalette(palette);
    return panneau;
}

// Works on a copy of the label's palette, so that the other colour roles stay as they were.
void DefinitCouleurTexte(QLabel* etiquette, const QColor& couleur) {
    QPalette palette = etiquette->palette();
    palette.setColor(QPalette::WindowText, couleur);
    etiquette->setPalette(palette);
}

} // namespace

// LitReglages and EcritReglages share this path. Changing it leaves earlier settings unread and
// brings the defaults back.
QString CleDevizo() {
    return QStringLiteral("\\Software\\ZVQ Zazuzizu\\ZVQ Devizo");
}

TfMain::TfMain(const QVector<TDevise>& devises, QWidget* parent)
    : TfAnc(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Devises(devises) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("ZVQ Devizo"));
    // CreeAfficheurs comes first because CreeMenus needs its layout and buttons. LitReglages then
    // colours the labels and sets DeviseCour_, and ChoisitDevise relies on that index as well as
    // on the action group built by CreeMenus.
    CreeAfficheurs();
    CreeMenus();
    LitReglages();

    bVirgule->setText(QString(base::decimal::kDecimalSeparator));
    ChoisitDevise(DeviseCour_);
    // Goes through the button so that SaisieDevise_, the label colours and the menu check mark all
    // move to the euro side together.
    bEuro->click();
    AfficheConversion(false);
}

QPushButton* TfMain::Touche(const char* nom, const QString& libelle, const QString& nomAccessible) {
    auto* bouton = new QPushButton(libelle, this);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setAccessibleName(nomAccessible);
    bouton->setFixedSize(42, 25);
    // A button that takes no focus leaves the keyboard to the window, where keyPressEvent
    // translates the keys. With focus, a clicked button would react to the space bar itself.
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setAutoDefault(false);
    QFont police = bouton->font();
    police.setBold(true);
    bouton->setFont(police);
    return bouton;
}

void TfMain::CreeAfficheurs() {
    // Builds one display line, a small caption on the left and the amount on the right, and hands
    // the two labels back through the reference parameters so that the members point to them.
    const auto ligneAfficheur = [this](const char* nomPanneau, const char* nomEtiquette,
                                       const char* nomValeur, QLabel*& etiquette, QLabel*& valeur) {
        QFrame* panneau = Afficheur(this, nomPanneau);
        etiquette = new QLabel(panneau);
        etiquette->setObjectName(QLatin1String(nomEtiquette));
        valeur = new QLabel(panneau);
        valeur->setObjectName(QLatin1String(nomValeur));
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont police(QStringLiteral("Tahoma"));
        police.setPixelSize(16);
        police.setBold(true);
        valeur->setFont(police);
        valeur->setMinimumHeight(26);
        auto* disposition = new QHBoxLayout(panneau);
        disposition->setContentsMargins(4, 2, 4, 2);
        disposition->addWidget(etiquette, 0, Qt::AlignTop);
        disposition->addWidget(valeur, 1);
        return panneau;
    };

    bDevise = Touche("bDevise", QString(), QStringLiteral("Saisir en devise"));
    bEuro = Touche("bEuro", QStringLiteral("EUR"), QStringLiteral("Saisir en euros"));
    bBack = Touche("bBack", QStringLiteral("<-"), QStringLiteral("Effacer le dernier chiffre"));
    bClear = Touche("bClear", QStringLiteral("AC"), QStringLiteral("Tout effacer"));
    bMemPlus = Touche("bMemPlus", QStringLiteral("M+"), QStringLiteral("Ajouter à la mémoire"));
    bMemMoins = Touche("bMemMoins", QStringLiteral("M-"), QStringLiteral("Soustraire de la mémoire"));
    bMemRappel = Touche("bMemRappel", QStringLiteral("MR"), QStringLiteral("Rappeler la mémoire"));
    bMemClear = Touche("bMemClear", QStringLiteral("MC"), QStringLiteral("Effacer la mémoire"));
    for (int i = 0; i < 10; ++i) {
        const QByteArray nom = "b" + QByteArray::number(i);
        bChiffres[i] = Touche(nom.constData(), QString::number(i), QString::number(i));
    }
    bVirgule = Touche("bVirgule", QString(), QStringLiteral("Virgule"));
    bDiv = Touche("bDiv", QStringLiteral("/"), QStringLiteral("Diviser"));
    bMul = Touche("bMul", QStringLiteral("x"), QStringLiteral("Multiplier"));
    bMoins = Touche("bMoins", QStringLiteral("-"), QStringLiteral("Soustraire"));
    bPlus = Touche("bPlus", QStringLiteral("+"), QStringLiteral("Additionner"));
    bResultat = Touche("bResultat", QStringLiteral("="), QStringLiteral("Résultat"));

    pAffDevise = ligneAfficheur("pAffDevise", "lDevise", "lAffDevise", lDevise, lAffDevise);
    pAffEuros = ligneAfficheur("pAffEuros", "lEuro", "lAffEuro", lEuro, lAffEuro);
    lEuro->setText(QStringLiteral("EUR"));
    lDevise->setBuddy(bDevise);
    lEuro->setBuddy(bEuro);
    lAffDevise->setAccessibleName(QStringLiteral("Montant en devise"));
    lAffEuro->setAccessibleName(QStringLiteral("Montant en euros"));

    auto* clavier = new QGridLayout;
    clavier->setSpacing(6);
    // The position in this table is the position in the grid, with the digits arranged as on a
    // numeric keypad.
    const QList<QList<QPushButton*>> rangees = {
        {bDevise, bEuro, bBack, bClear},
        {bMemPlus, bMemMoins, bMemRappel, bMemClear},
        {bChiffres[7], bChiffres[8], bChiffres[9], bDiv},
        {bChiffres[4], bChiffres[5], bChiffres[6], bMul},
        {bChiffres[1], bChiffres[2], bChiffres[3], bMoins},
        {bChiffres[0], bVirgule, bResultat, bPlus},
    };
    for (int r = 0; r < rangees.size(); ++r)
        for (int c = 0; c < rangees[r].size(); ++c)
            clavier->addWidget(rangees[r][c], r, c);

    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);

    // The frame stays out of the layout because FlashTouche places it over a different button each
    // time. Being transparent to the mouse, it lets clicks through to the button below. The style
    // sheet selects it by object name, so the two must agree.
    sFocus = new QFrame(this);
    sFocus->setObjectName(QStringLiteral("sFocus"));
    sFocus->setAttribute(Qt::WA_TransparentForMouseEvents);
    sFocus->setStyleSheet(QStringLiteral("QFrame#sFocus { border: 2px solid palette(highlight); }"));
    sFocus->hide();

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(8, 4, 8, 0);
    disposition->addWidget(pAffDevise);
    disposition->addWidget(pAffEuros);
    disposition->addSpacing(4);
    disposition->addLayout(clavier);
    disposition->addWidget(sbMain);
    // Ties the window to the size its contents ask for, so it cannot be resized by hand.
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    // The index is captured by value, since the lambda runs long after the loop has ended; i = 7
    // sends the character '7'.
    for (int i = 0; i < 10; ++i)
        connect(bChiffres[i], &QPushButton::clicked, this, [this, i] { SaisitChiffre(QChar(u'0' + i)); });
    connect(bVirgule, &QPushButton::clicked, this,
            [this] { SaisitChiffre(base::decimal::kDecimalSeparator); });
    connect(bPlus, &QPushButton::clicked, this, [this] { AppuieOperateur(TCalculatrice::Addition); });
    connect(bMoins, &QPushButton::clicked, this, [this] { AppuieOperateur(TCalculatrice::Soustraction); });
    connect(bMul, &QPushButton::clicked, this, [this] { AppuieOperateur(TCalculatrice::Multiplication); });
    connect(bDiv, &QPushButton::clicked, this, [this] { AppuieOperateur(TCalculatrice::Division); });
    connect(bResultat, &QPushButton::clicked, this, &TfMain::bResultatClick);
    connect(bBack, &QPushButton::clicked, this, &TfMain::bBackClick);
    connect(bClear, &QPushButton::clicked, this, &TfMain::bClearClick);
    connect(bDevise, &QPushButton::clicked, this, &TfMain::bDeviseClick);
    connect(bEuro, &QPushButton::clicked, this, &TfMain::bEuroClick);
    connect(bMemPlus, &QPushButton::clicked, this, [this] {
        Calcul_.MemoirePlus();
        AfficheMemoire();
    });
    connect(bMemMoins, &QPushButton::clicked, this, [this] {
        Calcul_.MemoireMoins();
        AfficheMemoire();
    });
    // A recall is drawn from the entry, not from the accumulator, hence the false.
    connect(bMemRappel, &QPushButton::clicked, this, [this] {
        Calcul_.MemoireRappel();
        AfficheConversion(false);
    });
    // The status message has no timeout, so the old memory amount would stay visible if it were
    // not cleared here.
    connect(bMemClear, &QPushButton::clicked, this, [this] {
        Calcul_.MemoireEfface();
        sbMain->clearMessage();
    });
}

void TfMain::CreeMenus() {
    auto* barre = new QMenuBar(this);
    barre->setObjectName(QStringLiteral("MainMenu"));
    layout()->setMenuBar(barre);

    mEdition = barre->addMenu(QStringLiteral("&Edition"));
    mEdition->setObjectName(QStringLiteral("mEdition"));
    mReinitialiser = mEdition->addAction(QStringLiteral("&Réinitialiser"));
    mToujoursVisible = mEdition->addAction(QStringLiteral("&Toujours visible"));
    mToujoursVisible->setCheckable(true);
    mCouleur = mEdition->addAction(QStringLiteral("&Couleur de l'afficheur..."));
    mEdition->addSeparator();
    mQuitter = mEdition->addAction(QStringLiteral("&Quitter"));
    // The window flag holds the real state, so the check mark is brought into line with it each
    // time the menu opens.
    connect(mEdition, &QMenu::aboutToShow, this, [this] { mToujoursVisible->setChecked(ToujoursVisible()); });
    connect(mReinitialiser, &QAction::triggered, bClear, &QPushButton::click);
    connect(mToujoursVisible, &QAction::triggered, this,
            [this] { DefinitToujoursVisible(!ToujoursVisible()); });
    connect(mCouleur, &QAction::triggered, this, &TfMain::mCouleurClick);
    connect(mQuitter, &QAction::triggered, this, &QWidget::close);

    mConversion = barre->addMenu(QStringLiteral("&Conversion"));
    mConversion->setObjectName(QStringLiteral("mConversion"));
    groupeDevises_ = new QActionGroup(this);
    for (int i = 0; i < Devises.size(); ++i) {
        QAction* action = mConversion->addAction(Devises[i].CodeDevise + u' ' + Devises[i].NomDevise);
        action->setCheckable(true);
        // ChoisitDevise finds the action to check by this index, which must match the position in
        // Devises.
        action->setData(i);
        groupeDevises_->addAction(action);
        // The currency changes first so that both redraws use the new rate. The click on bClear
        // draws the entry, then the last call draws the accumulator over it.
        connect(action, &QAction::triggered, this, [this, i] {
            ChoisitDevise(i);
            bClear->click();
            AfficheConversion(true);
        });
    }
    mConversion->addSeparator();
    auto* groupeSaisie = new QActionGroup(this);
    mSaisieDevise = mConversion->addAction(QStringLiteral("Saisir en &devise"));
    mSaisieEuros = mConversion->addAction(QStringLiteral("Saisir en &Euros"));
    for (QAction* action : {mSaisieDevise, mSaisieEuros}) {
        action->setCheckable(true);
        groupeSaisie->addAction(action);
    }
    // Routed through the buttons, so that menu and keypad share ChoisitCoteSaisie.
    connect(mSaisieDevise, &QAction::triggered, bDevise, &QPushButton::click);
    connect(mSaisieEuros, &QAction::triggered, bEuro, &QPushButton::click);

    QMenu* aide = barre->addMenu(QStringLiteral("&?"));
    aide->setObjectName(QStringLiteral("mAide"));
    mApropos = aide->addAction(QStringLiteral("&A propos de..."));
    connect(mApropos, &QAction::triggered, this, &TfMain::mAproposClick);
}

// Needs at least one currency: the upper bound of the clamp is the size minus one, and std::clamp
// requires it not to be below 0. With three currencies, a saved index of 5 becomes 2.
void TfMain::LitReglages() {
    const QString cle = CleDevizo();
    move(ui::RegReadInteger(cle, QStringLiteral("Left"), kGaucheDefaut),
         ui::RegReadInteger(cle, QStringLiteral("Top"), kHautDefaut));
    const int couleur =
        ui::RegReadInteger(cle, QStringLiteral("FontColor"), EnEntierCouleur(kChiffresDefaut));
    DefinitCouleurAfficheur(DeEntierCouleur(couleur));
    // A saved index past the currencies of the file falls back to the nearest one.
    DeviseCour_ = std::clamp(ui::RegReadInteger(cle, QStringLiteral("Currency"), kDeviseDefaut), 0,
                             int(Devises.size()) - 1);
    DefinitToujoursVisible(ui::RegReadBool(cle, QStringLiteral("AlwaysOnTop"), false));
}

// The position comes from pos(), which counts the window frame just as move() does, so saving and
// restoring does not shift the window. A base::Exception raised by a write is handled in
// closeEvent.
void TfMain::EcritReglages() const {
    const QString cle = CleDevizo();
    ui::RegWriteInteger(cle, QStringLiteral("Left"), pos().x());
    ui::RegWriteInteger(cle, QStringLiteral("Top"), pos().y());
    ui::RegWriteInteger(cle, QStringLiteral("FontColor"), EnEntierCouleur(couleurChiffres_));
    ui::RegWriteInteger(cle, QStringLiteral("Currency"), DeviseCour_);
    ui::RegWriteBool(cle, QStringLiteral("AlwaysOnTop"), ToujoursVisible());
}

bool TfMain::ToujoursVisible() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Changing a window flag hides the window in Qt, so a visible one has to be shown again. While the
// settings are being read the window is still hidden and stays so until its owner shows it. The
// early return spares an unchanged window from being hidden and shown.
void TfMain::DefinitToujoursVisible(bool visible) {
    if (visible == ToujoursVisible())
        return;
    const bool affiche = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, visible);
    if (affiche)
        show();
}

void TfMain::DefinitCouleurAfficheur(const QColor& couleur) {
    // Kept because the colour dialog starts from it and EcritReglages saves it.
    couleurChiffres_ = couleur;
    DefinitCouleurTexte(lAffDevise, couleur);
    DefinitCouleurTexte(lAffEuro, couleur);
}

// Updates the captions and the menu but not the amounts, so callers must redraw afterwards. The
// index must lie within Devises.
void TfMain::ChoisitDevise(int indice) {
    DeviseCour_ = indice;
    const TDevise& devise = Devises.at(indice);
    bDevise->setText(devise.CodeDevise);
    bDevise->setToolTip(devise.NomDevise);
    lDevise->setText(devise.CodeDevise);
    for (QAction* action : groupeDevises_->actions())
        if (action->data().toInt() == indice) {
            // setChecked does not emit triggered, so the menu handler that calls this method is
            // not started again.
            action->setChecked(true);
            break;
        }
}

// The value is in the unit of the typed side, and TauxDevise counts currency units per euro. At a
// rate of 2, an entry of 10 euros shows 20 in the currency, while an entry of 10 in the currency
// shows 5 euros. With false, the typed side shows the entry text as it stands instead of a
// formatted number; with true, both sides show the accumulator, formatted.
void TfMain::AfficheConversion(bool afficheResultat) {
    const TDevise& devise = Devises.at(DeviseCour_);
    const double valeur = afficheResultat ? Calcul_.Accu() : Calcul_.ValeurSaisie();
    const QString euros = FormatAffichageDefaut();
    if (SaisieDevise_) {
        lAffDevise->setText(afficheResultat ? FormateAffichage(valeur, devise.FormatDevise)
                                            : Calcul_.Saisie());
        lAffEuro->setText(FormateAffichage(valeur / devise.TauxDevise, euros));
    } else {
        lAffDevise->setText(FormateAffichage(valeur * devise.TauxDevise, devise.FormatDevise));
        lAffEuro->setText(afficheResultat ? FormateAffichage(valeur, euros) : Calcul_.Saisie());
    }
}

// Takes digits and the decimal separator alike. A refused character beeps, and the display is
// redrawn in either case.
void TfMain::SaisitChiffre(QChar c) {
    if (!Calcul_.SaisitChiffre(c))
        QApplication::beep();
    AfficheConversion(false);
}

// Other outcomes pass without a message, so callers can hand over each result unchecked.
void TfMain::SignaleDivision(TCalculatrice::Issue issue) {
    if (issue == TCalculatrice::Issue::DivisionParZero)
        MsgErreur(this, QStringLiteral("Division par zéro!"));
}

void TfMain::AppuieOperateur(TCalculatrice::Operation operation) {
    // Read before the operator runs, so it tells whether something had been typed at the moment of
    // the press. With nothing typed, the operation still reaches Calcul_ but the display is left
    // alone.
    const bool avecSaisie = !Calcul_.Saisie().isEmpty();
    SignaleDivision(Calcul_.Operateur(operation));
    if (avecSaisie)
        AfficheConversion(true);
}

void TfMain::bResultatClick() {
    SignaleDivision(Calcul_.Resultat());
    AfficheConversion(true);
}

void TfMain::bBackClick() {
    // When there is nothing to take back, the user hears a beep and the display is not redrawn.
    if (!Calcul_.Retour()) {
        QApplication::beep();
        return;
    }
    AfficheConversion(false);
}

void TfMain::bClearClick() {
    Calcul_.Efface();
    AfficheConversion(false);
}

// SaisieDevise_ must be set before the click on bClear, because that click redraws according to
// it. Clearing keeps an amount typed in one unit from being read as the other. The typed side's
// caption turns white and the other grey. Checking the menu action does not emit triggered, so it
// does not click the button again.
void TfMain::ChoisitCoteSaisie(bool enDevise) {
    SaisieDevise_ = enDevise;
    DefinitCouleurTexte(lDevise, enDevise ? Qt::white : QColor(192, 192, 192));
    DefinitCouleurTexte(lEuro, enDevise ? QColor(192, 192, 192) : Qt::white);
    (enDevise ? mSaisieDevise : mSaisieEuros)->setChecked(true);
    bClear->click();
}

void TfMain::bDeviseClick() {
    ChoisitCoteSaisie(true);
}

void TfMain::bEuroClick() {
    ChoisitCoteSaisie(false);
}

// The message stays until the next one replaces it or bMemClear clears it.
void TfMain::AfficheMemoire() {
    sbMain->showMessage(QStringLiteral("Mémoire: ") + base::decimal::GeneralFormat(Calcul_.Memoire()));
}

void TfMain::mCouleurClick() {
    QColorDialog cdAffCouleur(couleurChiffres_, this);
    cdAffCouleur.setObjectName(QStringLiteral("cdAffCouleur"));
    cdAffCouleur.setWindowTitle(QStringLiteral("Couleur de l'afficheur"));
    // Cancelling leaves the current colour in place. An accepted one applies at once and is saved
    // when the window closes.
    if (cdAffCouleur.exec() == QDialog::Accepted)
        DefinitCouleurAfficheur(cdAffCouleur.selectedColor());
}

void TfMain::mAproposClick() {
    TfAbout about(this);
    about.exec();
}

QPushButton* TfMain::BoutonDeTouche(const QKeyEvent& touche) const {
    // These keys are matched by key code because their text is a control character or empty.
    switch (touche.key()) {
    case Qt::Key_Backspace:
        return bBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return bResultat;
    case Qt::Key_Escape:
        return bClear;
    default:
        break;
    }
    // The rest is matched by the character produced, so the main keyboard and the numeric keypad
    // give the same result whatever the layout. The size test also protects front() from an empty
    // text, as with a bare Shift.
    const QString texte = touche.text();
    if (texte.size() != 1)
        return nullptr;
    const QChar c = texte.front();
    // The explicit range keeps the index within 0 to 9, even for digits of other scripts; '7'
    // gives 55 - 48 = 7.
    if (c >= u'0' && c <= u'9')
        return bChiffres[c.unicode() - u'0'];
    switch (c.unicode()) {
    case u'=':
        return bResultat;
    case u'*':
        return bMul;
    case u'+':
        return bPlus;
    case u'-':
        return bMoins;
    case u'/':
        return bDiv;
    // Both characters press the same button, which enters the program's own separator.
    case u',':
    case u'.':
        return bVirgule;
    default:
        return nullptr;
    }
}

void TfMain::FlashTouche(QPushButton* bouton) {
    // Button and frame are children of the same window, so the geometry can be used directly. Two
    // pixels on each side turn a 42 by 25 button into a 46 by 29 frame.
    sFocus->setGeometry(bouton->geometry().adjusted(-2, -2, 2, 2));
    sFocus->raise();
    sFocus->show();
    // Lets the frame be painted before the click does its work. User input is held back so that a
    // second key cannot be handled in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bouton->click();
    // The countdown starts once the click has returned. With sFocus as the receiver, the timer
    // does nothing if the frame has been destroyed meanwhile.
    QTimer::singleShot(kDureeFlashMs, sFocus, &QWidget::hide);
}

void TfMain::keyPressEvent(QKeyEvent* evenement) {
    // Ctrl, Alt and Meta combinations go to the base class, so that shortcuts are not taken for
    // digits. Shift is left out of the test because some layouts need it for characters such as
    // '+'.
    const bool modifie = evenement->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (QPushButton* bouton = modifie ? nullptr : BoutonDeTouche(*evenement)) {
        FlashTouche(bouton);
        evenement->accept();
        return;
    }
    TfAnc::keyPressEvent(evenement);
}

bool TfMain::event(QEvent* evenement) {
    // This event is posted when a second launch asks the running calculator to come forward. A
    // minimised window must be restored first, as raising alone would not bring it back.
    if (ui::IsUserMessage(evenement, ui::WM_ACTIVERINSTANCE)) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return true;
    }
    return TfAnc::event(evenement);
}

void TfMain::closeEvent(QCloseEvent* evenement) {
    // A failure to save is reported but does not keep the window open.
    try {
        EcritReglages();
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
    }
    TfAnc::closeEvent(evenement);
}
