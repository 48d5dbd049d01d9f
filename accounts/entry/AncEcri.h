#pragma once

#include "Anc.h"
#include "data/Codes.h"

#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class TCalendrierSurgissant;
class TEcri;
class TKlevDateEdit;
class TKlevNumericEdit;

// The entry dialog of one transaction object, the base of the operation, planned-operation and model
// dialogs. Its two pages (a normal operation on one account, a transfer between two accounts) share
// one set of fields. The dialog reads and writes the object only; the object loads and saves itself.
//
// The opener sets the presets, shows the dialog modally and frees it. A new entry stays open after
// each save, ready for the next one (its result is then Rejected once closed); an edited or copied
// operation, or one prefilled from a model by the opener, closes with Accepted once saved.
//
// The cycle, each step a virtual operation a subclass extends: ClasseEcri makes the object,
// AfficheEcri shows it, RecupereEcri reads the fields back, ControleSaisie refuses a wrong entry
// (message, focus on the faulty field, base::EAbort), EnregistreEcri saves it.
class TfAncEcri : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAncEcri(QWidget* parent = nullptr);
    ~TfAncEcri() override;

    // Presets, read when the dialog is shown.
    int CodeEcri = 0;               // operation to edit or copy; with DepuisModele the model; 0: new
    QString TypeEcri = kTypeNormal; // kind of a new entry: "N" operation, "V" transfer
    int CpteDefaut = 0;             // account proposed for a new entry
    bool Copie = false;             // the operation CodeEcri is saved as a new one
    bool DepuisModele = false;      // the new entry starts from the model CodeEcri

    // The object edited, made when the dialog is shown.
    std::unique_ptr<TEcri> Ecri;
    // Code of the operation saved last (0: none).
    int CodeEcriEnreg = 0;

    // The pages: the tab index of each.
    static constexpr int tsOper = 0;
    static constexpr int tsViremnt = 1;
    QTabBar* pcEcri;
    QLabel* lCpteDeb;
    QComboBox* cbCpteDeb;
    QLabel* lCpteCred;
    QComboBox* cbCpteCred;
    QComboBox* cbTiers;
    TKlevDateEdit* sdeDt;
    QComboBox* cbPaimnt;
    QComboBox* cbDvse;
    QLabel* lDeb;
    TKlevNumericEdit* sneDeb;
    QLabel* lCred;
    TKlevNumericEdit* sneCred;
    QLabel* lVentil;
    QComboBox* cbVentil;
    int cbVentilTag = 0; // the category chosen in cbVentil (0: none)
    QPlainTextEdit* mNature;
    QCheckBox* cbPointDeb;
    QCheckBox* cbPointCred;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    QPushButton* bModele;
    QToolButton* bbTiers1;
    QToolButton* bbCalendrier1;
    QToolButton* bbTxDvse1;
    QToolButton* bbVentiler1;
    QToolButton* bbSupprVentil;
    QToolButton* bbCalculatrice;
    QToolButton* tbxbLibAuto;
    QMenu* tbxpmLibAuto;
    QLabel* iDebVerr;
    QLabel* iCredVerr;
    TCalendrierSurgissant* mcCalendrier;

    // The control entered last, and the edit the calendar fills.
    QWidget* CtrlPrecedent = nullptr;
    QWidget* CtrlCalendrier = nullptr;

    // Builds the object and shows it; run once when the dialog is first shown.
    virtual void FormShow();
    // "Valider": the exit check of the field being left, the checks, the save; a new entry is then
    // reset and the dialog stays open, any other closes with Accepted. Refusals keep everything typed.
    void bOKClick();

    // The field behaviour, also run by the field-exit mechanism and the focus and key handlers.
    virtual void cbCpteDebExit();
    void cbCpteCredExit();
    void cbDvseExit();
    virtual void cbPaimntExit();
    void cbVentilExit();
    bool VentilSansSortie() const;
    void cbTiersExit();
    void bbVentiler1Click();
    void bbSupprVentilClick();
    void bModeleClick();
    void bbCalendrier1Click();
    void bbTxDvse1Click();
    void bbTiers1Click();
    // Inserts a label template tag into the comment at the caret.
    void InsereBalise(const QString& Balise);

    // Whether the transfer page is the active one.
    bool PageVirement() const;
    // Activates a page (as the user's click would, sound and adaptation included).
    void ActivePage(int Page);

protected:
    // The transaction object of the dialog's class, new for Code 0, else loaded.
    virtual std::unique_ptr<TEcri> ClasseEcri(int Code) const;
    // Shows Ecri; Garde keeps the description fields of the subclasses (after a payee auto-fill or a
    // model load).
    virtual void AfficheEcri(bool Garde);
    virtual void RecupereEcri();
    virtual void ControleSaisie();
    virtual void EnregistreEcri();
    virtual void EditeVentilation();
    // Adapts the fields to the page shown.
    virtual void pcEcriChange();
    // Whether the dialog stays open for the next entry after a save (a new entry).
    virtual bool ResteOuvert() const;
    // The help topic of the dialog in its current mode.
    virtual QString SujetAide() const = 0;

    // Refuses an empty account or currency field, then reads the fields back into Ecri.
    void LitComptesEtDevise();
    // Makes the edit turn what is typed into capitals, keeping the caret.
    static void MajusculesALaSaisie(QLineEdit* Saisie);
    // Shows the warning, focuses the field and abandons the current operation.
    [[noreturn]] void Refuse(QWidget* Champ, const QString& Message);
    // The Yes/No question; No focuses the field and abandons.
    void ConfirmeOuRefuse(QWidget* Champ, const QString& Question);
    // The category field from the temporary split set.
    void AfficheVentilation();
    // Refills the lists, keeping each one's text (and the category's code).
    void RemplitListes();
    void RemplitComptes();
    void RemplitRubriques();
    void RemplitTiers();
    // The account's label by code, and whether it is locked; a missing account is an internal error
    // of that step.
    QString LibCompte(int Code, int Etape, bool& Verrouille) const;
    // Whether the object is saved as a new operation (a new entry, a copy, one from a model).
    bool NouvelleOperation() const;

    // The layout of the fields, where subclasses add their description above the page.
    QGridLayout* grille;
    class QVBoxLayout* principal;

    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* cible, QEvent* evenement) override;

private:
    void construit();
    void construitMenuBalises();
    void entreeChamp(QWidget* Champ);
    void sneDebEnter();
    void sneCredEnter();
    void mNatureEnter();
    void saute(QWidget* Vers, bool Arriere);
    void montantTape(TKlevNumericEdit* Champ);
    void montreDepuis(TEcri& Source);
    int ordreTab(const QWidget* Champ) const;
    QString afficheDebit(bool& Verrouille);
    void verrouille(bool Debit);

    bool affiche_ = false;
    bool cpteDebVerrouille_ = false;
    bool cpteCredVerrouille_ = false;
    // Whether the accounts read back by RecupereEcri are locked.
    bool debitLuVerrouille_ = false;
    bool creditLuVerrouille_ = false;
};
