/*
 * Builds the window that lists, edits and deletes classes, and a chooser variant of it that hands
 * one class back. The constructor only describes the record: edits, required fields, duplicate
 * checks and the deletion test go into the rule object of the base window. FormShow creates the
 * data module before the base window shows, because the duplicate checks search dmClasse's table
 * and not the tClasse on screen. The chooser receives and returns its class through CodeChoisi and
 * LibChoisi.
 */
#include "ListeClasse.h"

#include "data/DmClasse.h"
#include "dbui/DBControls.h"
#include "libs/LibClass.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TfListeClasse::TfListeClasse(QWidget* parent, bool ModeChoix)
    : TfListeFiche(parent, ModeChoix,
                   ModeChoix ? QStringLiteral("Sélectionner une classe") : QStringLiteral("Classes"),
                   QStringLiteral("Cla_liste")) {
    setObjectName(ModeChoix ? QStringLiteral("fChoixClasse") : QStringLiteral("fListeClasse"));
    tClasse.SetIndexName(QStringLiteral("I_Lib"));
    QWidget* general = AjoutePage("tsGeneral", QStringLiteral("Général"));
    QFormLayout* description = nullptr;
    Groupe(static_cast<QBoxLayout*>(general->layout()), QStringLiteral("Description"), description);
    dbeLib = Saisie(description, "dbeLib", QStringLiteral("&Libellé de la classe:"), QStringLiteral("Lib"));
    dbeAbrev =
        Saisie(description, "dbeAbrev", QStringLiteral("&Abréviation:"), QStringLiteral("Abrev"), true);
    static_cast<QBoxLayout*>(general->layout())->addStretch();
    QWidget* notes = AjoutePage("tsNotes", QStringLiteral("Notes"));
    dbmRmq = Memo(static_cast<QBoxLayout*>(notes->layout()), "dbmRmq", QStringLiteral("Rmq"));
    LieTable(tClasse, QStringLiteral("sdbgClasse"), QStringLiteral("Lib"), dbeLib);

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer cette nouvelle classe ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette classe ?");
    regle.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le nom de la classe est obligatoire"), dbeLib},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation de la classe est obligatoire"), dbeAbrev}};
    // Reads dmClasse when a check runs, not now: CreeDmClasse is called in FormShow, after this
    // constructor.
    const auto tableLib = []() -> db::DataSet& { return dmClasse->tClasse; };
    // The flag goes with the message: true where a second '%s' names the class that already holds
    // the value, false where the message has a single '%s'.
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechClasseLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre classe"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechClasseAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour la classe '%s'."), true, dbeAbrev}};
    regle.NouveauCode = w_NouvCodeClasse;
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la classe '%s' ?");
    // An empty string lets the deletion go on. A negative result of w_ClasseUtilise means the
    // class is in use.
    regle.RefusSuppression = [this]() -> QString {
        if (w_ClasseUtilise(tClasse.Code->AsInteger()) < 0)
            return QStringLiteral("La classe '%1' a déjà été utilisée. Elle ne peut pas être supprimée.")
                .arg(tClasse.Lib->AsString());
        return {};
    };
}

TfListeClasse::~TfListeClasse() {
    tClasse.Close();
}

void TfListeClasse::FormShow() {
    CreeDmClasse();
    TfListeFiche::FormShow();
}

TfChoixClasse::TfChoixClasse(QWidget* parent) : TfListeClasse(parent, true) {
    LargeursChoix(258, 636, true);
}

void TfChoixClasse::FormShow() {
    TfListeClasse::FormShow();
    // Comes after the base FormShow so that the preselection is the last cursor move; the result
    // of Locate is ignored, so an unknown code gives no message here.
    tClasse.Locate(QStringLiteral("Code"), {CodeChoisi});
}

void TfChoixClasse::Selectionne() {
    if (tClasse.IsEmpty()) {
        CodeChoisi = 0;
        LibChoisi.clear();
    } else {
        CodeChoisi = tClasse.Code->AsInteger();
        LibChoisi = tClasse.Lib->AsString();
    }
    accept();
}
