#pragma once

#include "Anc.h"
#include "Calculatrice.h"
#include "Devises.h"

#include <QColor>
#include <QVector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;

// The calculator's settings key.
QString CleDevizo();

// The calculator window: a currency display above a euro display, each value typed or computed shown
// in both at the current currency's rate.
class TfMain : public TfAnc {
    Q_OBJECT
public:
    explicit TfMain(const QVector<TDevise>& devises, QWidget* parent = nullptr);

    // The current currency (0-based, within the loaded currencies).
    int DeviseCour() const { return DeviseCour_; }
    bool SaisieDevise() const { return SaisieDevise_; }
    const TCalculatrice& Calcul() const { return Calcul_; }
    bool ToujoursVisible() const;

    void ChoisitDevise(int indice);
    // Plays a key as a press of its button, flashing a frame around it.
    void FlashTouche(QPushButton* bouton);
    // The button that a key stands for, or nullptr.
    QPushButton* BoutonDeTouche(const QKeyEvent& touche) const;

    QFrame* pAffDevise;
    QLabel* lDevise;
    QLabel* lAffDevise;
    QFrame* pAffEuros;
    QLabel* lEuro;
    QLabel* lAffEuro;
    QPushButton* bDevise;
    QPushButton* bEuro;
    QPushButton* bBack;
    QPushButton* bClear;
    QPushButton* bMemPlus;
    QPushButton* bMemMoins;
    QPushButton* bMemRappel;
    QPushButton* bMemClear;
    QPushButton* bChiffres[10];
    QPushButton* bVirgule;
    QPushButton* bDiv;
    QPushButton* bMul;
    QPushButton* bMoins;
    QPushButton* bPlus;
    QPushButton* bResultat;
    QStatusBar* sbMain;
    QFrame* sFocus;
    QMenu* mEdition;
    QAction* mReinitialiser;
    QAction* mToujoursVisible;
    QAction* mCouleur;
    QAction* mQuitter;
    QMenu* mConversion;
    QAction* mSaisieDevise;
    QAction* mSaisieEuros;
    QAction* mApropos;

protected:
    bool event(QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    QPushButton* Touche(const char* nom, const QString& libelle, const QString& nomAccessible);
    void CreeAfficheurs();
    void CreeMenus();
    void LitReglages();
    void EcritReglages() const;

    void AfficheConversion(bool afficheResultat);
    void SaisitChiffre(QChar c);
    void AppuieOperateur(TCalculatrice::Operation operation);
    void bResultatClick();
    void bBackClick();
    void bClearClick();
    void bDeviseClick();
    void bEuroClick();
    void AfficheMemoire();
    void ChoisitCoteSaisie(bool enDevise);
    void SignaleDivision(TCalculatrice::Issue issue);
    void DefinitToujoursVisible(bool visible);
    void DefinitCouleurAfficheur(const QColor& couleur);
    void mCouleurClick();
    void mAproposClick();

    QVector<TDevise> Devises;
    QActionGroup* groupeDevises_;
    TCalculatrice Calcul_;
    int DeviseCour_ = 0;
    bool SaisieDevise_ = true;
    QColor couleurChiffres_;
};
