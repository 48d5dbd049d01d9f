#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QWidget;

// Dialog results, the values callers compare with.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class GenreBoite { Avertissement, Erreur, Information, Confirmation, Question, OkAnnuler };

// What a box routine asks to show.
struct DemandeBoite {
    QWidget* proprietaire = nullptr;
    GenreBoite genre = GenreBoite::Information;
    QString titre;
    QString texte;
};

// The function that beeps, shows a box modally and returns its result (IDOK, IDCANCEL, IDYES, IDNO).
using AfficheurBoite = std::function<int(const DemandeBoite&)>;

// Replaces the box presenter (tests answer boxes without a modal loop); an empty function restores
// the standard one, the installed user interface (Utilisateur.h). Returns the previous presenter.
AfficheurBoite DefinitAfficheurBoite(AfficheurBoite afficheur);

// The box routines: fixed caption, buttons and icon per kind. The Fmt variants format with
// base::Format and throw base::EConvertError, showing no box, when the arguments do not fit.
int MsgAvertissement(QWidget* proprietaire, const QString& texte);
int MsgAvertissementFmt(QWidget* proprietaire, const QString& format, const QVariantList& args);
int MsgErreur(QWidget* proprietaire, const QString& texte);
int MsgErreurFmt(QWidget* proprietaire, const QString& format, const QVariantList& args);
int MsgInformation(QWidget* proprietaire, const QString& texte);
int MsgInformationFmt(QWidget* proprietaire, const QString& format, const QVariantList& args);
int MsgConfirmation(QWidget* proprietaire, const QString& texte);
int MsgQuestion(QWidget* proprietaire, const QString& texte);
int MsgQuestionFmt(QWidget* proprietaire, const QString& format, const QVariantList& args);
int MsgOkAnnuler(QWidget* proprietaire, const QString& texte);
int MsgOkAnnulerFmt(QWidget* proprietaire, const QString& format, const QVariantList& args);

// The ten lines of the internal-error report.
QStringList LignesErreurInterne(const QString& module, const QString& routine, int etape,
                                const QString& message, const QVariantList& args, const QDateTime& moment);

// Writes the report of an internal error (a failed lookup, an inconsistency) to standard error and
// has the user interface show it (the shell's copies it to the clipboard, and once its window is
// closed asks the main window to close through a queued call, so that the caller's abort unwinds and
// rolls back first). The caller then throws base::EAbort by convention.
void ErreurInterne(const QString& module, const QString& routine, int etape, const QString& message,
                   const QVariantList& args = {});

// ErreurInterne followed by the silent abort.
[[noreturn]] void ErreurInterneAbort(const QString& module, const QString& routine, int etape,
                                     const QString& message, const QVariantList& args = {});

// The function that presents a report (by default the installed user interface's). Replaceable so
// that tests of code that reports internal errors need no window; an empty function restores the
// standard one. Returns the previous presenter.
using AfficheurErreurInterne = std::function<void(const QStringList& lignes)>;
AfficheurErreurInterne DefinitAfficheurErreurInterne(AfficheurErreurInterne afficheur);
