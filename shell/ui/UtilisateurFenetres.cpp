/*
 * Carries out user-interaction requests with Qt widgets: message boxes, the internal-error report,
 * a wait window and the wait cursor. InstalleUtilisateurFenetres registers one static object,
 * which is then called through the virtual methods of TUtilisateur. The wait methods share one
 * guarded pointer: OuvreAttente sets it, the position, message and raise calls do nothing while it
 * is null, and FermeAttente clears it.
 */
#include "UtilisateurFenetres.h"

#include "Ecran.h"
#include "ErrAppli.h"
#include "FenetreAttente.h"
#include "services/Globals.h"
#include "services/Utilisateur.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>

namespace {

struct ModeleBoite {
    QMessageBox::Icon icone;
    QMessageBox::StandardButtons boutons;
};

ModeleBoite modele(GenreBoite genre) {
    switch (genre) {
    case GenreBoite::Avertissement:
        return {QMessageBox::Warning, QMessageBox::Ok};
    case GenreBoite::Erreur:
        return {QMessageBox::Critical, QMessageBox::Ok};
    case GenreBoite::Information:
        return {QMessageBox::Information, QMessageBox::Ok};
    case GenreBoite::Confirmation:
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};
    case GenreBoite::Question:
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No};
    case GenreBoite::OkAnnuler:
        return {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel};
    }
    return {};
}

// Anything but Yes, No and Cancel counts as OK, so closing a box that has only an OK button gives
// IDOK.
int resultat(int bouton) {
    switch (bouton) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

// Texts of the catalogue break lines the Windows way.
QString lignesUnix(QString texte) {
    // The pair goes first; replacing the lone "\r" first would turn each "\r\n" into two line
    // breaks.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texte;
}

bool avecInterface() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The QPointer turns null when the window is destroyed, for example with its parent, so later
// calls do not reach a dead window.
QPointer<TfWaitDlg>& attente() {
    static QPointer<TfWaitDlg> fenetre;
    return fenetre;
}

class TUtilisateurFenetres final : public TUtilisateur {
public:
    int MontreBoite(const DemandeBoite& demande) override {
        QApplication::beep();
        const ModeleBoite m = modele(demande.genre);
        QMessageBox boite(m.icone, demande.titre, lignesUnix(demande.texte), m.boutons, demande.proprietaire);
        // Without this, Qt could take a text containing tags for rich text and hide part of it.
        boite.setTextFormat(Qt::PlainText);
        const std::pair<QMessageBox::StandardButton, const char*> textes[] = {
            {QMessageBox::Ok, "OK"},
            {QMessageBox::Yes, "Oui"},
            {QMessageBox::No, "Non"},
            {QMessageBox::Cancel, "Annuler"}};
        for (const auto& [bouton, texte] : textes) {
            // button() returns null for a button this box does not have.
            if (QAbstractButton* b = boite.button(bouton))
                b->setText(QString::fromUtf8(texte));
        }
        boite.setDefaultButton(m.boutons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
        return resultat(boite.exec());
    }

    void MontreErreurInterne(const QStringList& lignes) override {
        // Without a user interface (a command-line run), standard error holds the report.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        const QString texte = lignes.join(QLatin1Char('\n'));
        // Copied before the modal window opens, so the report can already be pasted while it is on
        // screen.
        QGuiApplication::clipboard()->setText(texte);
        {
            TfErrAppli fenetre;
            fenetre.AfficheRapport(texte);
            fenetre.exec();
        }
        if (QWidget* principale = FenetrePrincipale()) {
            // Queued, so the main window closes from the event loop and not inside the failing
            // call; the request is dropped if that window is destroyed first.
            QMetaObject::invokeMethod(
                principale, [principale] { principale->close(); }, Qt::QueuedConnection);
        }
    }

    void OuvreAttente(const QString& titre, const QString& message, int maximum) override {
        auto* fenetre = new TfWaitDlg(FenetrePrincipale());
        fenetre->setWindowTitle(titre);
        fenetre->lMessage->setText(message);
        // A maximum of 0 or less gives the range 0 to 0, which QProgressBar shows as a busy
        // indicator.
        fenetre->pbProgress->setRange(0, qMax(maximum, 0));
        fenetre->pbProgress->setValue(0);
        attente() = fenetre;
        fenetre->show();
        CentreSurEcran(fenetre);
        fenetre->Rafraichit();
    }

    void PositionAttente(int position) override {
        if (TfWaitDlg* fenetre = attente()) {
            QProgressBar* barre = fenetre->pbProgress;
            // QProgressBar ignores a value outside its range; with a maximum of 10, position 12 is
            // therefore shown as 10.
            barre->setValue(qBound(barre->minimum(), position, barre->maximum()));
            fenetre->Rafraichit();
        }
    }

    void MessageAttente(const QString& message) override {
        if (TfWaitDlg* fenetre = attente()) {
            fenetre->lMessage->setText(message);
            fenetre->Rafraichit();
        }
    }

    void PremierPlanAttente() override {
        if (TfWaitDlg* fenetre = attente()) {
            fenetre->raise();
            fenetre->Rafraichit();
        }
    }

    void FermeAttente() override {
        // Deleting null does nothing, so closing without an open window is harmless.
        delete attente().data();
        attente() = nullptr;
    }

    void MontreSablier(bool visible) override {
        if (!avecInterface())
            return;
        if (visible) {
            // Qt stacks override cursors; a second request while the wait cursor is on top adds
            // nothing.
            const QCursor* actuel = QGuiApplication::overrideCursor();
            if (!actuel || actuel->shape() != Qt::WaitCursor)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            // Empties the whole stack, including override cursors set elsewhere.
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
    }
};

} // namespace

void InstalleUtilisateurFenetres() {
    // Static because DefinitUtilisateur receives its address and the object must outlive this
    // call.
    static TUtilisateurFenetres fenetres;
    DefinitUtilisateur(&fenetres);
}

// Null when no wait window is open.
TfWaitDlg* fWaitDlg() {
    return attente();
}
