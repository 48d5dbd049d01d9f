#include "MsgDlg.h"

#include "ErrAppli.h"
#include "Globals.h"
#include "base/Errors.h"
#include "base/Format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <cstdio>

namespace {

struct ModeleBoite {
    QString titre;
    QMessageBox::Icon icone;
    QMessageBox::StandardButtons boutons;
};

ModeleBoite modele(GenreBoite genre) {
    switch (genre) {
    case GenreBoite::Avertissement:
        return {QStringLiteral("Avertissement"), QMessageBox::Warning, QMessageBox::Ok};
    case GenreBoite::Erreur:
        return {QStringLiteral("Erreur"), QMessageBox::Critical, QMessageBox::Ok};
    case GenreBoite::Information:
        return {QStringLiteral("Informations"), QMessageBox::Information, QMessageBox::Ok};
    case GenreBoite::Confirmation:
        return {QStringLiteral("Confirmation"), QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};
    case GenreBoite::Question:
        return {QStringLiteral("Question"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No};
    case GenreBoite::OkAnnuler:
        return {QStringLiteral("Confirmation"), QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel};
    }
    return {};
}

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
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texte;
}

int afficheBoiteStandard(const DemandeBoite& demande) {
    QApplication::beep();
    const ModeleBoite m = modele(demande.genre);
    QMessageBox boite(m.icone, demande.titre, lignesUnix(demande.texte), m.boutons, demande.proprietaire);
    boite.setTextFormat(Qt::PlainText);
    const std::pair<QMessageBox::StandardButton, const char*> textes[] = {{QMessageBox::Ok, "OK"},
                                                                          {QMessageBox::Yes, "Oui"},
                                                                          {QMessageBox::No, "Non"},
                                                                          {QMessageBox::Cancel, "Annuler"}};
    for (const auto& [bouton, texte] : textes) {
        if (QAbstractButton* b = boite.button(bouton))
            b->setText(QString::fromUtf8(texte));
    }
    boite.setDefaultButton(m.boutons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    return resultat(boite.exec());
}

AfficheurBoite& afficheurBoite() {
    static AfficheurBoite afficheur = afficheBoiteStandard;
    return afficheur;
}

int montre(QWidget* proprietaire, GenreBoite genre, const QString& texte) {
    return afficheurBoite()({proprietaire, genre, modele(genre).titre, texte});
}

void presenteErreurInterne(const QStringList& lignes) {
    // Without a user interface (a command-line run), standard error holds the report.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QString texte = lignes.join(QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(texte);
    {
        TfErrAppli fenetre;
        fenetre.AfficheRapport(texte);
        fenetre.exec();
    }
    if (QWidget* principale = FenetrePrincipale()) {
        QMetaObject::invokeMethod(
            principale, [principale] { principale->close(); }, Qt::QueuedConnection);
    }
}

AfficheurErreurInterne& afficheurErreurInterne() {
    static AfficheurErreurInterne afficheur = presenteErreurInterne;
    return afficheur;
}

} // namespace

AfficheurBoite DefinitAfficheurBoite(AfficheurBoite afficheur) {
    AfficheurBoite precedent = afficheurBoite();
    afficheurBoite() = afficheur ? std::move(afficheur) : AfficheurBoite(afficheBoiteStandard);
    return precedent;
}

int MsgAvertissement(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::Avertissement, texte);
}
int MsgAvertissementFmt(QWidget* proprietaire, const QString& format, const QVariantList& args) {
    return MsgAvertissement(proprietaire, base::Format(format, args));
}
int MsgErreur(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::Erreur, texte);
}
int MsgErreurFmt(QWidget* proprietaire, const QString& format, const QVariantList& args) {
    return MsgErreur(proprietaire, base::Format(format, args));
}
int MsgInformation(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::Information, texte);
}
int MsgInformationFmt(QWidget* proprietaire, const QString& format, const QVariantList& args) {
    return MsgInformation(proprietaire, base::Format(format, args));
}
int MsgConfirmation(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::Confirmation, texte);
}
int MsgQuestion(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::Question, texte);
}
int MsgQuestionFmt(QWidget* proprietaire, const QString& format, const QVariantList& args) {
    return MsgQuestion(proprietaire, base::Format(format, args));
}
int MsgOkAnnuler(QWidget* proprietaire, const QString& texte) {
    return montre(proprietaire, GenreBoite::OkAnnuler, texte);
}
int MsgOkAnnulerFmt(QWidget* proprietaire, const QString& format, const QVariantList& args) {
    return MsgOkAnnuler(proprietaire, base::Format(format, args));
}

QStringList LignesErreurInterne(const QString& module, const QString& routine, int etape,
                                const QString& message, const QVariantList& args, const QDateTime& moment) {
    QString texte = message;
    try {
        texte = base::Format(message, args);
    } catch (const base::EConvertError&) {
        // The report must reach the user even when its message does not fit its arguments.
        QStringList valeurs;
        for (const QVariant& a : args)
            valeurs << a.toString();
        if (!valeurs.isEmpty())
            texte += QStringLiteral(" [") + valeurs.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return {QString(),
            QStringLiteral("Erreur de l'application"),
            QStringLiteral("%1/%2/%3").arg(module, routine).arg(etape),
            moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QString(),
            texte,
            QString(),
            QStringLiteral("Ces informations ont été copiées dans le presse-papier"),
            QString(),
            QStringLiteral("Appuyer sur le bouton 'Fermer' pour quitter l'application.")};
}

void ErreurInterne(const QString& module, const QString& routine, int etape, const QString& message,
                   const QVariantList& args) {
    const QStringList lignes =
        LignesErreurInterne(module, routine, etape, message, args, QDateTime::currentDateTime());
    // The clipboard of a program that ends is lost on Linux: standard error keeps the report.
    for (const QString& ligne : lignes)
        std::fprintf(stderr, "%s\n", ligne.toLocal8Bit().constData());
    std::fflush(stderr);
    afficheurErreurInterne()(lignes);
}

void ErreurInterneAbort(const QString& module, const QString& routine, int etape, const QString& message,
                        const QVariantList& args) {
    ErreurInterne(module, routine, etape, message, args);
    throw base::EAbort();
}

AfficheurErreurInterne DefinitAfficheurErreurInterne(AfficheurErreurInterne afficheur) {
    AfficheurErreurInterne precedent = afficheurErreurInterne();
    afficheurErreurInterne() =
        afficheur ? std::move(afficheur) : AfficheurErreurInterne(presenteErreurInterne);
    return precedent;
}
