/*
 * Edits a model of a bank operation on top of the common entry dialog, adding a label and an
 * abbreviation. FormShow picks one of three starts: an empty model, an existing one, or a new one
 * filled from an operation. On saving, the description is checked for blanks and duplicates before
 * the base checks run. The casts to TEcriModel throughout rely on ClasseEcri making that type.
 */
#include "EcriModel.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "data/Codes.h"
#include "data/DmModele.h"
#include "ecri/EcriModel.h"
#include "ecri/EcriOper.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Trouve is read only after Cherche has succeeded. When model 7 is edited, finding record 7 is no
// duplicate, but finding record 9 is.
bool EstDoublon(const TDoublon& Recherche, const QString& Texte, int Code) {
    return Recherche.Cherche(Texte) && Recherche.Trouve().first != Code;
}

namespace {

const TDoublon kModeleLib{
    w_RechModeleLib, [] {
        return std::pair{dmModele->tModele.Code->AsInteger(), dmModele->tModele.Lib->AsString()};
    }};
// Returns the label, not the abbreviation, so that the refusal message can name the model already
// using it.
const TDoublon kModeleAbrev{
    w_RechModeleAbrev, [] {
        return std::pair{dmModele->tModele.Code->AsInteger(), dmModele->tModele.Lib->AsString()};
    }};

} // namespace

TfEcriModel::TfEcriModel(QWidget* parent) : TfAncEcri(parent) {
    auto* description = new QGroupBox(QStringLiteral("Description du modèle"), this);
    auto* grilleDescription = new QGridLayout(description);
    eLibModel = new QLineEdit(description);
    eLibModel->setObjectName(QStringLiteral("eLibModel"));
    eLibModel->setMaxLength(80);
    eAbrevModel = new QLineEdit(description);
    eAbrevModel->setObjectName(QStringLiteral("eAbrevModel"));
    eAbrevModel->setMaxLength(5);
    MajusculesALaSaisie(eAbrevModel);
    auto* lLib = new QLabel(QStringLiteral("&Libellé:"), description);
    lLib->setBuddy(eLibModel);
    auto* lAbrev = new QLabel(QStringLiteral("A&bréviation:"), description);
    lAbrev->setBuddy(eAbrevModel);
    grilleDescription->addWidget(lLib, 0, 0);
    grilleDescription->addWidget(eLibModel, 0, 1);
    grilleDescription->addWidget(lAbrev, 0, 2);
    grilleDescription->addWidget(eAbrevModel, 0, 3);
    principal->insertWidget(0, description);
    setTabOrder(eLibModel, eAbrevModel);
    setTabOrder(eAbrevModel, cbCpteDeb);
}

std::unique_ptr<TEcri> TfEcriModel::ClasseEcri(int Code) const {
    return std::make_unique<TEcriModel>(Code);
}

// Stays 0 until a save has gone through, even when an existing model is open.
int TfEcriModel::CodeModeleEnreg() const {
    return enregistre_ && Ecri ? static_cast<const TEcriModel&>(*Ecri).Modele : 0;
}

void TfEcriModel::FormShow() {
    SablierActif sablier;
    int source = 0;
    // CodeEcri holds an operation's code here. It is set aside and zeroed before the base runs,
    // otherwise ClasseEcri would take it for a model's code.
    if (DepuisOper) {
        source = CodeEcri;
        CodeModele = 0;
        CodeEcri = 0;
    } else {
        CodeEcri = CodeModele;
    }
    TfAncEcri::FormShow();
    if (DepuisOper) {
        TEcriOper operation(source);
        // The base has already shown the empty model, so the copied content needs a second
        // display.
        Ecri->CopieEcri(operation);
        TypeEcri = Ecri->Type;
        AfficheEcri(false);
    }
    const auto& modele = static_cast<const TEcriModel&>(*Ecri);
    if (modele.Modele == 0) {
        setWindowTitle(DepuisOper ? QStringLiteral("Enregistrer comme modèle d'opération bancaire")
                                  : QStringLiteral("Nouveau modèle d'opération bancaire"));
        // With no originals to compare with, both texts of a new model go through the duplicate
        // search.
        LibOrig.clear();
        AbrevOrig.clear();
    } else {
        setWindowTitle(Ecri->Type == kTypeVirement
                           ? QStringLiteral("Modifier le modèle de virement")
                           : QStringLiteral("Modifier le modèle d'opération bancaire"));
        AbrevOrig = modele.Abrev;
        LibOrig = modele.Lib;
    }
    bModele->hide();
    eLibModel->setFocus();
}

void TfEcriModel::AfficheEcri(bool Garde) {
    TfAncEcri::AfficheEcri(Garde);
    // The label and abbreviation already typed survive a payee auto-fill or a model load.
    if (Garde)
        return;
    const auto& modele = static_cast<const TEcriModel&>(*Ecri);
    eLibModel->setText(modele.Lib);
    eAbrevModel->setText(modele.Abrev);
}

void TfEcriModel::RecupereEcri() {
    TfAncEcri::RecupereEcri();
    auto& modele = static_cast<TEcriModel&>(*Ecri);
    modele.Lib = eLibModel->text().trimmed();
    modele.Abrev = eAbrevModel->text().trimmed().toUpper();
    // Comes after the base has read the fields, so no Dtdeb value remains in the model to be
    // saved.
    modele.Dtdeb.reset();
}

void TfEcriModel::ControleSaisie() {
    const QString lib = eLibModel->text().trimmed();
    const QString abrev = eAbrevModel->text().trimmed().toUpper();
    if (lib.isEmpty())
        Refuse(eLibModel, QStringLiteral("Le libellé du modèle d'opération bancaire est obligatoire"));
    if (abrev.isEmpty())
        Refuse(eAbrevModel, QStringLiteral("L'abréviation du modèle d'opération bancaire est obligatoire"));
    // The model being edited is never its own duplicate.
    const int code = static_cast<const TEcriModel&>(*Ecri).Modele;
    // An unchanged label skips the search. Refuse never returns, so the checks below can count on
    // the earlier ones having passed.
    if (lib != LibOrig && EstDoublon(kModeleLib, lib, code))
        Refuse(eLibModel,
               base::Format(QStringLiteral("Le libellé '%s' a déjà été utilisé pour un autre modèle "
                                           "d'opération bancaire"),
                            {lib}));
    if (abrev != AbrevOrig && EstDoublon(kModeleAbrev, abrev, code))
        Refuse(eAbrevModel,
               base::Format(QStringLiteral("L'abréviation '%s' a déjà été utilisée pour le modèle "
                                           "d'opération bancaire '%s'."),
                            {abrev, kModeleAbrev.Trouve().second}));
    TfAncEcri::ControleSaisie();
}

QString TfEcriModel::SujetAide() const {
    // Tested first because FormShow sets CodeModele to 0 in this mode, which would otherwise
    // select the new-model topic.
    if (DepuisOper)
        return QStringLiteral("Ecri_enregmod");
    return CodeModele == 0 ? QStringLiteral("Model_nouv") : QStringLiteral("Model_modif");
}

void TfEcriModel::EnregistreEcri() {
    TfAncEcri::EnregistreEcri();
    // Reached only if the base save did not throw, so a failed save leaves CodeModeleEnreg as it
    // was.
    enregistre_ = true;
}

// A model dialog closes after every save, a new model's included.
bool TfEcriModel::ResteOuvert() const {
    return false;
}
