#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The base of every window: Tahoma 8, the keyboard conventions (Ctrl+Right / Ctrl+Left select the
// next or previous run of "_" placeholders of an edit or editable combo box; F1 clicks the help
// button "bAide" or opens the help contents), and the one field-exit mechanism.
//
// Leaving a field: when the focus moves from a field to another widget of the window, the field's
// exit check runs (widgets implementing ui::ExitCheck, and checks registered with addExitCheck). A
// check refuses by throwing; the message is shown in the error box and the focus goes back to the
// field through a queued call (base::EAbort refuses without a message). Moving to a cancel button,
// leaving the window, Escape and closing run no check, so the window can always be left. OK handlers
// call validateFocusedField() first (TfAncModale::accept does).
class TfAnc : public QDialog {
    Q_OBJECT
public:
    explicit TfAnc(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TfAnc() override;

    // Registers the exit check of a plain widget; the check throws to refuse. Replaces an earlier one.
    void addExitCheck(QWidget* champ, std::function<void()> verification);
    // A button that leaves the window: moving the focus to it runs no check. Buttons named
    // "bAnnuler" are such buttons without being declared.
    void addCancelButton(QAbstractButton* bouton);

    // Runs the check of the field that has the focus. On a refusal, shows the message, gives the focus
    // back to the field and returns false; also false while an earlier refusal is being shown.
    bool validateFocusedField();

    // Connects the help button to its page (AfficheAidePage) and makes F1 click it.
    void setHelpPage(QPushButton* bAide, const QString& page);

protected:
    // Whether F1 should click the button "bAide": a push button connected with setHelpPage.
    virtual bool hasHelp() const;

    bool eventFilter(QObject* cible, QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    enum class Verdict { Accepte, Refuse };

    bool FormKeyDown(QWidget* controle, QKeyEvent* touche);
    void surChangementFocus(QWidget* ancien, QWidget* nouveau);
    bool appartient(const QWidget* widget) const;
    QWidget* champDe(QWidget* widget) const;
    bool estSortie(const QWidget* widget) const;
    Verdict verifie(QWidget* champ, QString& message);
    void rendFocus(QWidget* champ);

    QMetaObject::Connection suiviFocus_;
    const std::function<void()>* verificationDe(const QWidget* champ) const;

    QList<std::pair<QPointer<QWidget>, std::function<void()>>> verifications_;
    QList<QPointer<QAbstractButton>> sorties_;
    bool verificationEnCours_ = false;
    bool refusEnCours_ = false;
};

// The base of modal dialogs: dialog border, centred on the screen, plays the dialog sound when shown,
// and checks the focused field before accepting.
class TfAncModale : public TfAnc {
    Q_OBJECT
public:
    explicit TfAncModale(QWidget* parent = nullptr);

    void accept() override;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    bool centree_ = false;
};

// The sound player the modal dialogs call with sound 2 when shown; the sounds unit sets it (an empty
// function plays nothing).
void DefinitJoueurSon(std::function<void(int)> joueur);
