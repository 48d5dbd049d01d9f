#pragma once

#include "Anc.h"
#include "GenreFenetre.h"
#include "ProfilCouleur.h"

#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class TKlevDBGrid;

// The base of the main window's child windows: a kind (Tag) that decides which actions of
// the main window are shown while the window is active (the main window applies that rule when it
// sees a child activated), a title band, the refresh message, and the window's desktop in the open
// dossier's "Dossier.dsk" (its placement, grid appearance and column widths, in the section
// NomSection()).
//
// The window lives in an MDI sub-window of its own, made by the constructor and deleted when the
// window closes. The desktop is written while the sub-window is being deleted, the whole window
// still alive, so a child is freed by deleting its sub-window (SousFenetre()), never the window
// itself. Escape does not close the window. A concrete child shows itself at the end of its
// constructor: the windows are visible from their creation on.
//
// Each event handler of a child calls the base handler first. Errors of the handlers are shown in
// the error box.
class TfAncMDI : public TfAnc {
    Q_OBJECT
public:
    explicit TfAncMDI(QMdiArea* Zone);
    ~TfAncMDI() override;

    QMdiSubWindow* SousFenetre() const { return sousFenetre_; }

    GenreFenetre Tag = GenreFenetre::Global; // set by each concrete child
    bool PremiereActivation = true;          // until the first activation has restored the desktop
    TProfilCouleur ProfilGrilles;            // the appearance of every grid of the window

    // Re-applies the display options; the base re-applies the title band.
    virtual void AppliqueOptionsAff();
    // Reloads the window's data; nothing in the base.
    virtual void ActualiseFenetre();
    // The window's section of the desktop file; the class name in the base.
    virtual QString NomSection() const;
    // The grids, counted from 1; one grid in the base, which has none to give.
    virtual int NbGrilles() const;
    virtual TKlevDBGrid* GetGrille(int i) const;

    // The title band from the program settings TitleBars: Visible, Backcolor, Fontcolor.
    void AppliqueBandeau();
    // The appearance editor on a copy of the profile; on OK the copy becomes the profile and every
    // grid takes it. Nothing for a window without grids or before an editor is installed.
    void ModifieApparence();
    // Whether ModifieApparence has something to do: the window has grids and an editor is installed.
    bool ApparenceModifiable() const;
    // Placement from the desktop (each key defaulting to the current value), or maximised when the
    // dossier preference asks for it.
    void ChargePosition();
    void ChargeLargeursCol();
    // The width of every column that is wider than 0.
    void SauveLargeursCol();
    // The refresh message: ActualiseFenetre.
    void WMActualiser();

    // The desktop file of the open dossier; empty when no dossier is open (nothing is then read or
    // written).
    static QString FichierBureau();

    // The appearance editor: edits the profile with the title given (the window's caption); true on OK.
    using EditeurApparence = std::function<bool(TProfilCouleur& Profil, const QString& Titre)>;
    static void DefinitEditeurApparence(EditeurApparence Editeur);

    QLabel* imgBackground;
    QFrame* pBandeau;
    QFrame* pBandeauTop;
    QFrame* pBandeauBottom;
    QFrame* pBandeauLeft;
    QFrame* pBandeauRight;
    QFrame* pBandeauMain;
    QLabel* Image1;
    QLabel* lTitre;

protected:
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormDestroy();

    void showEvent(QShowEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool event(QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    class SousFenetreMDI;
    void AppliqueProfilGrilles();
    void Detruit();

    QMdiSubWindow* sousFenetre_;
    bool montree_ = false;
    bool detruite_ = false;
};
