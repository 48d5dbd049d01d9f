/*
 * Gives the MDI child windows their title band and keeps their placement, grid colours and column
 * widths in the open dossier's desktop file. Restoring is done in two stages: FormShow loads the
 * band and column widths at the first show, FormActivate the placement and grid profile at the
 * first activation. Saving happens once, when the destructor of the sub-window calls Detruit,
 * which runs FormDestroy. Qt events reach these virtual handlers through SignaleErreurs.
 * FichierBureau gates the file access: without an open dossier it returns an empty path and the
 * load and save methods return early.
 */
#include "AncMDI.h"

#include "SignaleErreurs.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "ini/IniFile.h"
#include "services/Outils.h"
#include "services/Registre.h"
#include "ui/Settings.h"
#include "ui/UserMessage.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One editor shared by all the windows, created empty on first use; ApparenceModifiable is false
// until DefinitEditeurApparence fills it.
TfAncMDI::EditeurApparence& editeurApparence() {
    static TfAncMDI::EditeurApparence editeur;
    return editeur;
}

QString cleTitleBars() {
    return ui::ProgramKey() + QStringLiteral("\\TitleBars");
}

// The key uses the field name, not the column number, so a width follows its field when columns
// are reordered. For grid "g" and field "Lib" it is "GridColWidth;g;Lib"; grids of one window
// therefore need distinct object names.
QString cleLargeur(const TKlevDBGrid& grille, int colonne) {
    return QStringLiteral("GridColWidth;%1;%2").arg(grille.objectName(), grille.ColumnFieldName(colonne));
}

// A placement read from the file, shrunk and moved as needed to lie wholly inside the area, so that
// a damaged or foreign file cannot put a window out of reach. An area not laid out yet keeps it.
QRect DansLaZone(const QRect& lue, const QSize& zone, const QSize& minimum) {
    if (zone.isEmpty())
        return lue;
    // The lower bound is capped at the area's size because std::clamp requires its bounds in
    // order, and the area may be smaller than the window's minimum.
    const int largeur = std::clamp(lue.width(), std::min(minimum.width(), zone.width()), zone.width());
    const int hauteur = std::clamp(lue.height(), std::min(minimum.height(), zone.height()), zone.height());
    // Size is settled first, as the position depends on it: in an area 800 wide, a window read at
    // x 700 with width 300 keeps its width and moves to x 500.
    return QRect(std::clamp(lue.x(), 0, zone.width() - largeur),
                 std::clamp(lue.y(), 0, zone.height() - hauteur), largeur, hauteur);
}

QFrame* panneau(QWidget* parent, const char* nom) {
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(nom));
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

} // namespace

// Writes the window's desktop while it is deleted: the window is still whole at that point.
class TfAncMDI::SousFenetreMDI : public QMdiSubWindow {
public:
    // This body runs before the QMdiSubWindow destructor frees the child widget, so the cast still
    // finds a complete TfAncMDI and its virtual FormDestroy.
    ~SousFenetreMDI() override {
        if (auto* fenetre = qobject_cast<TfAncMDI*>(widget()))
            fenetre->Detruit();
    }
};

// The sub-window is created without a parent; setWidget then makes it the owner of this window,
// and addSubWindow hands it to the area.
TfAncMDI::TfAncMDI(QMdiArea* Zone) : TfAnc(nullptr), sousFenetre_(new SousFenetreMDI) {
    imgBackground = new QLabel(this);
    imgBackground->setObjectName(QStringLiteral("imgBackground"));
    imgBackground->setFixedSize(25, 25);
    imgBackground->hide();

    pBandeau = panneau(this, "pBandeau");
    pBandeau->setFixedHeight(46);
    pBandeauTop = panneau(pBandeau, "pBandeauTop");
    pBandeauTop->setFixedHeight(5);
    pBandeauBottom = panneau(pBandeau, "pBandeauBottom");
    pBandeauBottom->setFixedHeight(5);
    pBandeauLeft = panneau(pBandeau, "pBandeauLeft");
    pBandeauLeft->setFixedWidth(3);
    pBandeauRight = panneau(pBandeau, "pBandeauRight");
    pBandeauRight->setFixedWidth(3);
    pBandeauMain = panneau(pBandeau, "pBandeauMain");
    pBandeauMain->setAutoFillBackground(true);
    auto* bords = new QGridLayout(pBandeau);
    bords->setContentsMargins(0, 0, 0, 0);
    bords->setSpacing(0);
    bords->addWidget(pBandeauTop, 0, 0, 1, 3);
    bords->addWidget(pBandeauLeft, 1, 0);
    bords->addWidget(pBandeauMain, 1, 1);
    bords->addWidget(pBandeauRight, 1, 2);
    bords->addWidget(pBandeauBottom, 2, 0, 1, 3);

    Image1 = new QLabel(pBandeauMain);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    lTitre = new QLabel(pBandeauMain);
    lTitre->setObjectName(QStringLiteral("lTitre"));
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(21);
    lTitre->setFont(police);
    auto* contenu = new QHBoxLayout(pBandeauMain);
    contenu->setContentsMargins(5, 2, 5, 2);
    contenu->setSpacing(8);
    contenu->addWidget(Image1);
    contenu->addWidget(lTitre, 1);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(pBandeau);

    // Closing must delete the sub-window, not hide it, since its destructor is what saves the
    // desktop.
    sousFenetre_->setAttribute(Qt::WA_DeleteOnClose);
    sousFenetre_->setWidget(this);
    Zone->addSubWindow(sousFenetre_);
    // Only the change from inactive to active counts; maximising an already active window also
    // emits this signal and is filtered out.
    connect(sousFenetre_, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates ancien, Qt::WindowStates nouveau) {
                if (nouveau.testFlag(Qt::WindowActive) && !ancien.testFlag(Qt::WindowActive))
                    SignaleErreurs(this, [this] { FormActivate(); });
            });
}

TfAncMDI::~TfAncMDI() = default;

void TfAncMDI::DefinitEditeurApparence(EditeurApparence Editeur) {
    editeurApparence() = std::move(Editeur);
}

// A non-empty result also guarantees that dmDossier is not null, which ChargePosition and
// FormDestroy rely on.
QString TfAncMDI::FichierBureau() {
    if (!dmDossier || dmDossier->CheminDossier.isEmpty())
        return {};
    return dmDossier->CheminDossier + QStringLiteral("/Dossier.dsk");
}

void TfAncMDI::AppliqueOptionsAff() {
    AppliqueBandeau();
}

void TfAncMDI::ActualiseFenetre() {}

// metaObject() is virtual, so each child class declared with Q_OBJECT gets its own section.
// Renaming a class makes its windows start from an empty section.
QString TfAncMDI::NomSection() const {
    return QLatin1String(metaObject()->className());
}

int TfAncMDI::NbGrilles() const {
    return 1;
}

// The base counts one grid yet returns null, so every loop over the grids has to test the pointer.
TKlevDBGrid* TfAncMDI::GetGrille(int) const {
    return nullptr;
}

// The settings are read again at each call, so a changed colour or visibility appears without
// reopening the window. The defaults are a visible band, grey with white text.
void TfAncMDI::AppliqueBandeau() {
    const QString cle = cleTitleBars();
    pBandeau->setVisible(w_RegLitBool(cle, QStringLiteral("Visible"), true));
    QPalette fond = pBandeauMain->palette();
    fond.setColor(QPalette::Window, CouleurQt(w_RegLitEntier(cle, QStringLiteral("Backcolor"), 0x808080)));
    pBandeauMain->setPalette(fond);
    QPalette texte = lTitre->palette();
    texte.setColor(QPalette::WindowText,
                   CouleurQt(w_RegLitEntier(cle, QStringLiteral("Fontcolor"), 0xFFFFFF)));
    lTitre->setPalette(texte);
}

void TfAncMDI::AppliqueProfilGrilles() {
    for (int i = 1; i <= NbGrilles(); ++i) {
        if (TKlevDBGrid* grille = GetGrille(i))
            AppliqueProfilCouleur(*grille, ProfilGrilles);
    }
}

bool TfAncMDI::ApparenceModifiable() const {
    return NbGrilles() > 0 && editeurApparence();
}

void TfAncMDI::ModifieApparence() {
    if (!ApparenceModifiable())
        return;
    // Working on a copy leaves ProfilGrilles intact when the editor is cancelled. An accepted
    // profile reaches the file only in FormDestroy.
    TProfilCouleur copie = ProfilGrilles;
    if (editeurApparence()(copie, windowTitle())) {
        ProfilGrilles = copie;
        AppliqueProfilGrilles();
    }
}

void TfAncMDI::ChargePosition() {
    const QString fichier = FichierBureau();
    if (fichier.isEmpty())
        return;
    // When maximised, the stored rectangle is not read, and FormDestroy will not overwrite it
    // either.
    if (dmDossier->Prefs && dmDossier->Prefs->AffMdiMaximisees) {
        sousFenetre_->showMaximized();
    } else {
        const ini::IniFile ini(fichier);
        const QString section = NomSection();
        const QRect actuelle = sousFenetre_->geometry();
        const QRect lue(ini.ReadInteger(section, QStringLiteral("Left"), actuelle.x()),
                        ini.ReadInteger(section, QStringLiteral("Top"), actuelle.y()),
                        ini.ReadInteger(section, QStringLiteral("Width"), actuelle.width()),
                        ini.ReadInteger(section, QStringLiteral("Height"), actuelle.height()));
        // A sub-window outside any area gives an empty size, for which DansLaZone returns the
        // rectangle unchanged.
        const QMdiArea* zone = sousFenetre_->mdiArea();
        sousFenetre_->setGeometry(
            DansLaZone(lue, zone ? zone->viewport()->size() : QSize(), sousFenetre_->minimumSizeHint()));
    }
    for (int i = 1; i <= NbGrilles(); ++i) {
        if (TKlevDBGrid* grille = GetGrille(i))
            grille->viewport()->update();
    }
}

void TfAncMDI::ChargeLargeursCol() {
    const QString fichier = FichierBureau();
    if (fichier.isEmpty() || NbGrilles() <= 0)
        return;
    const ini::IniFile ini(fichier);
    const QString section = NomSection();
    for (int i = 1; i <= NbGrilles(); ++i) {
        TKlevDBGrid* grille = GetGrille(i);
        if (!grille)
            continue;
        // A column without a stored width keeps its current one, as that is the default passed to
        // the read.
        for (int colonne = 0; colonne < grille->ColumnCount(); ++colonne)
            grille->setColumnWidth(colonne, ini.ReadInteger(section, cleLargeur(*grille, colonne),
                                                            grille->columnWidth(colonne)));
    }
}

void TfAncMDI::SauveLargeursCol() {
    const QString fichier = FichierBureau();
    if (fichier.isEmpty() || NbGrilles() <= 0)
        return;
    ini::IniFile ini(fichier);
    const QString section = NomSection();
    for (int i = 1; i <= NbGrilles(); ++i) {
        TKlevDBGrid* grille = GetGrille(i);
        if (!grille)
            continue;
        for (int colonne = 0; colonne < grille->ColumnCount(); ++colonne) {
            // Skipping width 0 leaves the stored value alone, so the column does not come back
            // invisible at the next load.
            if (grille->columnWidth(colonne) > 0)
                ini.WriteInteger(section, cleLargeur(*grille, colonne), grille->columnWidth(colonne));
        }
    }
    ini.UpdateFile();
}

void TfAncMDI::WMActualiser() {
    ActualiseFenetre();
}

void TfAncMDI::FormShow() {
    Image1->setPixmap(windowIcon().pixmap(32, 32));
    AppliqueBandeau();
    ChargeLargeursCol();
}

void TfAncMDI::FormActivate() {
    if (!PremiereActivation)
        return;
    SablierActif sablier;
    ChargePosition();
    LitProfilCouleur(FichierBureau(), NomSection(), ProfilGrilles);
    AppliqueProfilGrilles();
    // Cleared last: if a step above throws, the next activation tries the whole restore again.
    PremiereActivation = false;
}

void TfAncMDI::FormDestroy() {
    const QString fichier = FichierBureau();
    if (fichier.isEmpty())
        return;
    const QString section = NomSection();
    // A minimised window keeps the placement it had before, as a maximised one does.
    if (!sousFenetre_->isMaximized() && !sousFenetre_->isMinimized()) {
        ini::IniFile ini(fichier);
        const QRect position = sousFenetre_->geometry();
        ini.WriteInteger(section, QStringLiteral("Left"), position.x());
        ini.WriteInteger(section, QStringLiteral("Top"), position.y());
        ini.WriteInteger(section, QStringLiteral("Width"), position.width());
        ini.WriteInteger(section, QStringLiteral("Height"), position.height());
        ini.UpdateFile();
    }
    // The preference belongs to the dossier, not to one window, so the last child freed decides:
    // closing a maximised window and then a normal one leaves it false.
    if (dmDossier->Prefs)
        dmDossier->Prefs->AffMdiMaximisees = sousFenetre_->isMaximized();
    EcritProfilCouleur(fichier, section, ProfilGrilles);
    SauveLargeursCol();
}

void TfAncMDI::Detruit() {
    if (detruite_)
        return;
    // Set before the call, so a failing FormDestroy is not run a second time.
    detruite_ = true;
    SignaleErreurs(this, [this] { FormDestroy(); });
}

bool TfAncMDI::event(QEvent* evenement) {
    if (ui::IsUserMessage(evenement, ui::WM_ACTUALISER)) {
        SignaleErreurs(this, [this] { WMActualiser(); });
        return true;
    }
    // The sub-window's frame shows the window's own icon.
    // (The sub-window passes its icon back down to this window: set it once.)
    if (evenement->type() == QEvent::WindowIconChange &&
        sousFenetre_->windowIcon().cacheKey() != windowIcon().cacheKey())
        sousFenetre_->setWindowIcon(windowIcon());
    return TfAnc::event(evenement);
}

void TfAncMDI::showEvent(QShowEvent* evenement) {
    // Not the dialog's: a child window keeps the place its sub-window gives it.
    QWidget::showEvent(evenement);
    // Spontaneous show events come from the window system, for example after the application was
    // minimised, and must not reload the column widths over the user's changes.
    if (montree_ || evenement->spontaneous())
        return;
    montree_ = true;
    SignaleErreurs(this, [this] { FormShow(); });
}

void TfAncMDI::keyPressEvent(QKeyEvent* evenement) {
    // Escape is left to the parent widgets, because the inherited dialog handling would dismiss
    // the window inside its sub-window.
    if (evenement->matches(QKeySequence::Cancel)) {
        evenement->ignore();
        return;
    }
    TfAnc::keyPressEvent(evenement);
}

void TfAncMDI::closeEvent(QCloseEvent* evenement) {
    // Not the dialog's, which would only hide the window.
    QWidget::closeEvent(evenement);
}
