/*
 * Shows message boxes and internal-error reports through two replaceable functions. Every Msg
 * routine ends in montre, which adds the caption for the kind and calls the current box presenter;
 * the Fmt variants format their text first. ErreurInterne builds the report lines, writes them to
 * standard error, then calls the report presenter; ErreurInterneAbort does the same and throws.
 * The standard presenters hand their argument to Utilisateur().
 */
#include "MsgDlg.h"

#include "Utilisateur.h"
#include "base/Errors.h"
#include "base/Format.h"

#include <cstdio>

namespace {

// Confirmation and OkAnnuler share a caption, so a presenter has to tell them apart by genre. A
// value outside the enumeration falls out of the switch and gets an empty caption.
QString titre(GenreBoite genre) {
    switch (genre) {
    case GenreBoite::Avertissement:
        return QStringLiteral("Avertissement");
    case GenreBoite::Erreur:
        return QStringLiteral("Erreur");
    case GenreBoite::Information:
        return QStringLiteral("Informations");
    case GenreBoite::Confirmation:
    case GenreBoite::OkAnnuler:
        return QStringLiteral("Confirmation");
    case GenreBoite::Question:
        return QStringLiteral("Question");
    }
    return {};
}

int afficheBoiteStandard(const DemandeBoite& demande) {
    return Utilisateur().MontreBoite(demande);
}

AfficheurBoite& afficheurBoite() {
    static AfficheurBoite afficheur = afficheBoiteStandard;
    return afficheur;
}

int montre(QWidget* proprietaire, GenreBoite genre, const QString& texte) {
    // The braces fill DemandeBoite in the order of its fields, so reordering the struct means
    // changing this call.
    return afficheurBoite()({proprietaire, genre, titre(genre), texte});
}

void presenteErreurInterne(const QStringList& lignes) {
    Utilisateur().MontreErreurInterne(lignes);
}

AfficheurErreurInterne& afficheurErreurInterne() {
    static AfficheurErreurInterne afficheur = presenteErreurInterne;
    return afficheur;
}

} // namespace

AfficheurBoite DefinitAfficheurBoite(AfficheurBoite afficheur) {
    // Copied before the assignment below overwrites it; passing the returned value back to this
    // function reinstates it.
    AfficheurBoite precedent = afficheurBoite();
    // Calling an empty std::function throws std::bad_function_call, and montre calls without
    // checking, hence the standard presenter in its place.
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
        // When Format throws, the assignment does not take place, and texte still holds the raw
        // message for the catch block.
        texte = base::Format(message, args);
    } catch (const base::EConvertError&) {
        // The report must reach the user even when its message does not fit its arguments.
        QStringList valeurs;
        // With the values 12 and abc, the raw message is followed by [12, abc]; without arguments
        // it stays alone.
        for (const QVariant& a : args)
            valeurs << a.toString();
        if (!valeurs.isEmpty())
            texte += QStringLiteral(" [") + valeurs.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // The order is the layout of the report, with empty strings as its blank lines. Module LibRub,
    // routine Charge and step 3 give LibRub/Charge/3 on the third line.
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
    // Flushed before the presenter runs, so the report is already out if showing it fails or the
    // program ends there.
    std::fflush(stderr);
    afficheurErreurInterne()(lignes);
}

void ErreurInterneAbort(const QString& module, const QString& routine, int etape, const QString& message,
                        const QVariantList& args) {
    ErreurInterne(module, routine, etape, message, args);
    // Reached once the presenter has returned, so the report has been handed over before the stack
    // unwinds.
    throw base::EAbort();
}

AfficheurErreurInterne DefinitAfficheurErreurInterne(AfficheurErreurInterne afficheur) {
    AfficheurErreurInterne precedent = afficheurErreurInterne();
    // As for the boxes, an empty function is replaced, since ErreurInterne calls the stored one
    // unchecked.
    afficheurErreurInterne() =
        afficheur ? std::move(afficheur) : AfficheurErreurInterne(presenteErreurInterne);
    return precedent;
}
