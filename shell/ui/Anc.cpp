/*
 * Watches the application's focus and runs a field's exit check when the focus leaves it inside
 * the window. surChangementFocus finds the field with champDe, verifie turns a thrown exception
 * into a verdict and a message, and a refusal queues the error box and the return of the focus;
 * validateFocusedField does the same at once for a button handler. verificationEnCours_ and
 * refusEnCours_ stop the focus changes these steps cause from starting another check. The same
 * focus signal installs the event filter that brings keys to FormKeyDown.
 */
#include "Anc.h"

#include "Aide.h"
#include "Ecran.h"
#include "MsgDlg.h"
#include "Polices.h"
#include "base/Errors.h"
#include "ui/ExitCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace {

const char* const kProprieteAide = "ledgoraAide";
constexpr int kSonAfficherDialogue = 2;

std::function<void(int)>& joueurSon() {
    static std::function<void(int)> joueur;
    return joueur;
}

struct Selection {
    int debut;
    int longueur;
};

// The placeholder run after the selection (vers la droite) or before it, as Ctrl+Right and Ctrl+Left
// select it; nothing when there is none.
std::optional<Selection> marqueVoisine(const QString& texte, Selection actuelle, bool versLaDroite) {
    if (texte.isEmpty())
        return std::nullopt;
    // A fully selected text has nothing beyond it on either side, so it is treated as a cursor at
    // the start (going right) or at the end (going left).
    const bool toutSelectionne = actuelle.longueur == texte.size();
    const QChar marque = QLatin1Char('_');
    if (versLaDroite) {
        if (toutSelectionne)
            actuelle.longueur = 0;
        // In "__/__/____" with the first two characters selected, the search starts at 2, finds 3
        // and stops at 5: the result is {3, 2}.
        const qsizetype premier = texte.indexOf(marque, actuelle.debut + actuelle.longueur);
        if (premier < 0)
            return std::nullopt;
        qsizetype fin = premier;
        while (fin < texte.size() && texte.at(fin) == marque)
            ++fin;
        return Selection{int(premier), int(fin - premier)};
    }
    if (toutSelectionne)
        actuelle = {int(texte.size()), 0};
    // lastIndexOf takes -1 as the last character, so without this test a cursor at the start would
    // jump to the end of the text.
    if (actuelle.debut == 0)
        return std::nullopt;
    // From {3, 2} in "__/__/____" the search goes back from 2, finds 1, and the loop below widens
    // it to {0, 2}.
    const qsizetype dernier = texte.lastIndexOf(marque, actuelle.debut - 1);
    if (dernier < 0)
        return std::nullopt;
    qsizetype debut = dernier;
    while (debut > 0 && texte.at(debut - 1) == marque)
        --debut;
    return Selection{int(debut), int(dernier - debut + 1)};
}

QLineEdit* zoneTexte(QWidget* controle) {
    if (auto* combo = qobject_cast<QComboBox*>(controle))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(controle);
}

} // namespace

void DefinitJoueurSon(std::function<void(int)> joueur) {
    joueurSon() = std::move(joueur);
}

TfAnc::TfAnc(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    setFont(PoliceTahoma());
    suiviFocus_ = connect(qApp, &QApplication::focusChanged, this, &TfAnc::surChangementFocus);
}

// QDialog hides the window once this part is gone: the focus changes of that are not ours.
TfAnc::~TfAnc() {
    disconnect(suiviFocus_);
}

// Returns a pointer into verifications_, good only until that list changes; nullptr when the
// widget has no registered check.
const std::function<void()>* TfAnc::verificationDe(const QWidget* champ) const {
    for (const auto& [widget, verification] : verifications_) {
        if (widget == champ)
            return &verification;
    }
    return nullptr;
}

void TfAnc::addExitCheck(QWidget* champ, std::function<void()> verification) {
    verifications_.removeIf(
        [champ](const auto& entree) { return entree.first.isNull() || entree.first == champ; });
    verifications_.append({champ, std::move(verification)});
}

void TfAnc::addCancelButton(QAbstractButton* bouton) {
    sorties_.removeIf([](const QPointer<QAbstractButton>& b) { return b.isNull(); });
    sorties_.append(bouton);
}

void TfAnc::setHelpPage(QPushButton* bAide, const QString& page) {
    // The property is what hasHelp looks for; F1 finds the button by its object name "bAide", so
    // it must bear that name too.
    bAide->setProperty(kProprieteAide, true);
    connect(bAide, &QPushButton::clicked, this, [page] { AfficheAidePage(page); });
}

bool TfAnc::hasHelp() const {
    const auto* bouton = qobject_cast<const QPushButton*>(findChild<QObject*>(QStringLiteral("bAide")));
    return bouton && bouton->property(kProprieteAide).toBool();
}

bool TfAnc::appartient(const QWidget* widget) const {
    // The nearest TfAnc above the widget decides: a control of a dialog whose parent is this
    // window belongs to that dialog, not here.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* fenetre = qobject_cast<const TfAnc*>(w))
            return fenetre == this;
    }
    return false;
}

QWidget* TfAnc::champDe(QWidget* widget) const {
    // The focus may sit on an inner part of a field, such as the line edit of a combo box, so the
    // climb stops at the nearest ancestor that has a check.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (dynamic_cast<ui::ExitCheck*>(w) || verificationDe(w))
            return w;
    }
    return nullptr;
}

bool TfAnc::estSortie(const QWidget* widget) const {
    const auto* bouton = qobject_cast<const QAbstractButton*>(widget);
    if (!bouton)
        return false;
    return bouton->objectName() == QStringLiteral("bAnnuler") ||
           std::any_of(sorties_.begin(), sorties_.end(),
                       [bouton](const auto& sortie) { return sortie == bouton; });
}

TfAnc::Verdict TfAnc::verifie(QWidget* champ, QString& message) {
    verificationEnCours_ = true;
    Verdict verdict = Verdict::Refuse;
    try {
        if (auto* controle = dynamic_cast<ui::ExitCheck*>(champ))
            controle->checkOnExit();
        if (const std::function<void()>* verification = verificationDe(champ))
            (*verification)();
        verdict = Verdict::Accepte;
    } catch (const base::EAbort&) {
        // An empty message tells the callers to give the focus back without an error box.
        message.clear();
    } catch (const base::Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    verificationEnCours_ = false;
    return verdict;
}

// The message box had the focus: the window takes it back for the field.
void TfAnc::rendFocus(QWidget* champ) {
    if (isVisible())
        activateWindow();
    champ->setFocus(Qt::OtherFocusReason);
}

void TfAnc::surChangementFocus(QWidget* ancien, QWidget* nouveau) {
    // Done before the tests below, so that a widget focused while the window is still hidden also
    // gets its keys filtered; installing the same filter again does not double it.
    if (nouveau && appartient(nouveau))
        nouveau->installEventFilter(this);
    if (verificationEnCours_ || refusEnCours_ || !isVisible())
        return;
    // A null side means that no widget of the application had, or gets, the focus.
    if (!ancien || !nouveau || !appartient(ancien) || !appartient(nouveau) || estSortie(nouveau))
        return;
    QWidget* champ = champDe(ancien);
    // Moving within the same field, for example from a combo box to its own line edit, is not
    // leaving it.
    if (!champ || champ == nouveau || champ->isAncestorOf(nouveau))
        return;
    QString message;
    if (verifie(champ, message) == Verdict::Accepte)
        return;
    // Qt cannot veto a focus change: the refusal is shown, and the focus given back, once the change
    // is over.
    refusEnCours_ = true;
    QPointer<QWidget> cible = champ;
    QMetaObject::invokeMethod(
        this,
        [this, cible, message] {
            if (!message.isEmpty() && isVisible())
                MsgErreur(this, message);
            if (cible)
                rendFocus(cible);
            // Cleared last: the focus change that rendFocus makes must not start another check.
            refusEnCours_ = false;
        },
        Qt::QueuedConnection);
}

bool TfAnc::validateFocusedField() {
    if (refusEnCours_)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !appartient(focus))
        return true;
    // With Enter on a default button the focus can still be in the field, whose exit check has
    // then not run yet.
    QWidget* champ = champDe(focus);
    if (!champ)
        return true;
    QString message;
    if (verifie(champ, message) == Verdict::Accepte)
        return true;
    refusEnCours_ = true;
    if (!message.isEmpty())
        MsgErreur(this, message);
    rendFocus(champ);
    refusEnCours_ = false;
    return false;
}

bool TfAnc::FormKeyDown(QWidget* controle, QKeyEvent* touche) {
    const bool droite = touche->key() == Qt::Key_Right, gauche = touche->key() == Qt::Key_Left;
    if ((droite || gauche) && touche->modifiers().testFlag(Qt::ControlModifier)) {
        QLineEdit* zone = zoneTexte(controle);
        if (!zone && controle && qobject_cast<QComboBox*>(controle->parentWidget()))
            zone = qobject_cast<QLineEdit*>(controle);
        if (!zone)
            return false;
        const Selection actuelle = zone->hasSelectedText()
                                       ? Selection{int(zone->selectionStart()), int(zone->selectionLength())}
                                       : Selection{int(zone->cursorPosition()), 0};
        const std::optional<Selection> marque = marqueVoisine(zone->text(), actuelle, droite);
        if (!marque)
            return false;
        zone->setSelection(marque->debut, marque->longueur);
        return true;
    }
    if (touche->key() == Qt::Key_F1) {
        if (hasHelp())
            findChild<QPushButton*>(QStringLiteral("bAide"))->click();
        else
            AfficheAideSommaire();
    }
    return false;
}

bool TfAnc::eventFilter(QObject* cible, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        auto* controle = qobject_cast<QWidget*>(cible);
        // An ignored key climbs to parent widgets, which may carry the filter too; testing the
        // focus handles it once.
        if (controle && controle == QApplication::focusWidget() && appartient(controle))
            return FormKeyDown(controle, static_cast<QKeyEvent*>(evenement));
    }
    return QDialog::eventFilter(cible, evenement);
}

void TfAnc::keyPressEvent(QKeyEvent* evenement) {
    // Keys of a focused child came through the event filter already.
    const QWidget* focus = QApplication::focusWidget();
    if ((!focus || focus == this) && FormKeyDown(this, evenement))
        return;
    QDialog::keyPressEvent(evenement);
}

TfAncModale::TfAncModale(QWidget* parent)
    : TfAnc(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint) {}

void TfAncModale::accept() {
    if (validateFocusedField())
        TfAnc::accept();
}

void TfAncModale::showEvent(QShowEvent* evenement) {
    TfAnc::showEvent(evenement);
    // Centred on the first show only, so a dialog hidden and shown again keeps its place.
    if (!centree_) {
        CentreSurEcran(this);
        centree_ = true;
    }
    // Calling an empty std::function throws, hence the test.
    if (joueurSon())
        joueurSon()(kSonAfficherDialogue);
}
