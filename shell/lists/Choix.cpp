/*
 * Runs the class, payee and category choosers as modal dialogs that live only for the call. The
 * same public field carries the choice both ways: it is set to the caller's initial value before
 * exec, then read back once the dialog is accepted. A dialog ended any other way gives nullopt, so
 * callers can tell a cancelled choice from an empty one.
 */
#include "Choix.h"

#include "ListeClasse.h"
#include "ListeRub.h"
#include "ListeTiers.h"
#include "services/Globals.h"

namespace {

QWidget* ProprietaireOuPrincipale(QWidget* proprietaire) {
    return proprietaire ? proprietaire : FenetrePrincipale();
}

} // namespace

std::optional<TClasseChoisie> ChoisitClasse(QWidget* Proprietaire, int CodeInitial) {
    TfChoixClasse choix(ProprietaireOuPrincipale(Proprietaire));
    choix.CodeChoisi = CodeInitial;
    if (choix.exec() != QDialog::Accepted)
        return std::nullopt;
    return TClasseChoisie{choix.CodeChoisi, choix.LibChoisi};
}

std::optional<QString> ChoisitTiers(QWidget* Proprietaire, const QString& LibInitial) {
    TfChoixTiers choix(ProprietaireOuPrincipale(Proprietaire));
    choix.LibChoisi = LibInitial;
    if (choix.exec() != QDialog::Accepted)
        return std::nullopt;
    return choix.LibChoisi;
}

std::optional<TRubChoisie> ChoisitRubrique(QWidget* Proprietaire, int CodeInitial) {
    TfChoixRub choix(ProprietaireOuPrincipale(Proprietaire));
    choix.CodeChoisi = CodeInitial;
    if (choix.exec() != QDialog::Accepted)
        return std::nullopt;
    return TRubChoisie{choix.CodeChoisi, choix.LibChoisi};
}
