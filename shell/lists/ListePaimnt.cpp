/*
 * Edits the payment methods, two of whose controls are not bound to the record: the combo for the
 * cheque numbering and the box for the default method of transfers. AfficheLigne copies the
 * record's state into them, while ChqAutoChoisi and cbPaimntVirClick carry the user's choice back.
 * The flag affichage_ is set during the window's own filling so that these handlers ignore it. The
 * default is no field of tPaimnt: it is a label, stored separately and mirrored in
 * dmDossier->PaiementDefVir.
 */
#include "ListePaimnt.h"

#include "base/Errors.h"
#include "data/DmPaiement.h"
#include "db/Query.h"
#include "dbui/DBControls.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "libs/LibPaimnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QString kSansNumerotation = QStringLiteral("0");

} // namespace

TfListePaimnt::TfListePaimnt(QWidget* parent)
    : TfListeFiche(parent, false, QStringLiteral("Modes de paiement"), QStringLiteral("Paimnt_liste")) {
    setObjectName(QStringLiteral("fListePaimnt"));
    tPaimnt.SetIndexName(QStringLiteral("I_Lib"));
    auto* detail = static_cast<QBoxLayout*>(pDetail->layout());
    QFormLayout* f = nullptr;
    Groupe(detail, QStringLiteral("Description"), f);
    dbeLib = Saisie(f, "dbeLib", QStringLiteral("&Libellé"), QStringLiteral("Lib"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("&Abréviation:"), QStringLiteral("Abrev"), true);
    dblcbChqAuto = new QComboBox;
    dblcbChqAuto->setObjectName(QStringLiteral("dblcbChqAuto"));
    dblcbChqAuto->setAccessibleName(QStringLiteral("N° chèque"));
    auto* lChq = new QLabel(QStringLiteral("&N° chèque:"));
    lChq->setBuddy(dblcbChqAuto);
    f->addRow(lChq, dblcbChqAuto);
    cbPaimntVir = new QCheckBox(QStringLiteral("Utiliser comme mode de paiement par défaut des virements"));
    cbPaimntVir->setObjectName(QStringLiteral("cbPaimntVir"));
    f->addRow(cbPaimntVir);
    detail->addStretch();
    LieTable(tPaimnt, QStringLiteral("sdbgPaimnt"), QStringLiteral("Lib"), dbeLib);

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer ce nouveau mode de paiement ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce mode de paiement ?");
    regle.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le libellé du mode de paiement est obligatoire"), dbeLib},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation du mode de paiement est obligatoire"),
         dbeAbrev}};
    const auto tableLib = []() -> db::DataSet& { return dmPaiement->tPaiement; };
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechPaiementLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour un autre mode de paiement"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechPaiementAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour le mode de paiement '%s'."), true,
         dbeAbrev}};
    regle.NouveauCode = w_NouvCodePaiement;
    regle.ValeursNouvelles = [this] { tPaimnt.Chqauto->SetAsString(kSansNumerotation); };
    // The default of transfers is written with the method, in its transaction; the open dossier's
    // copy follows once both are stored. Unticking never clears the default.
    regle.VerifieAussi = [this] { defautVirements_ = cbPaimntVir->isChecked(); };
    // Works from the tick kept when the save began: back in Browse, AfficheLigne may reset the box
    // from the dossier's old default. Since the default is known by its label, renaming the
    // default method keeps it so, because its box is ticked and the new Lib is written.
    regle.EcrituresLiees = [this](bool) {
        if (defautVirements_)
            w_EcritPaiementDefVirements(tPaimnt.Lib->AsString());
    };
    regle.ApresEnregistrement = [this](bool) {
        // The dossier's copy must change before AfficheLigne, which ticks the box by comparing Lib
        // with it.
        if (defautVirements_ && dmDossier)
            dmDossier->PaiementDefVir = tPaimnt.Lib->AsString();
        AfficheLigne();
    };
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression du mode de paiement '%s' ?");

    // Reacts to a change of record or of Chqauto; typing in the other fields doesn't touch the two
    // unbound controls.
    dsFiche.OnDataChange = [this](db::Field* champ) {
        if (!champ || champ == &*tPaimnt.Chqauto)
            AfficheLigne();
    };
    connect(dblcbChqAuto, &QComboBox::activated, this, [this] { Protege([this] { ChqAutoChoisi(); }); });
    connect(cbPaimntVir, &QCheckBox::clicked, this, [this] { Protege([this] { cbPaimntVirClick(); }); });
}

TfListePaimnt::~TfListePaimnt() {
    tPaimnt.Close();
}

void TfListePaimnt::FormShow() {
    CreeDmPaiement();
    db::Query qLibChqAuto;
    qLibChqAuto.SetDatabaseName(dbnLedgoraBin);
    qLibChqAuto.SetSQL({QStringLiteral("Select Code, Lib from Codiv where Cle = 'NPA' order by Code")});
    qLibChqAuto.Open();
    {
        const QScopedValueRollback<bool> garde(affichage_, true);
        // Each item shows the label and carries the trimmed code as data, because AfficheLigne
        // looks for the trimmed Chqauto with findData. The combo is filled before the base
        // FormShow so that the first record finds its item.
        for (qLibChqAuto.First(); !qLibChqAuto.Eof(); qLibChqAuto.Next())
            dblcbChqAuto->addItem(qLibChqAuto.FieldByName(QStringLiteral("Lib")).AsString(),
                                  qLibChqAuto.FieldByName(QStringLiteral("Code")).AsString().trimmed());
    }
    TfListeFiche::FormShow();
    AfficheLigne();
}

// The numbering kind ("0" and empty both mean none) and the default-of-transfers box of the record.
void TfListePaimnt::AfficheLigne() {
    if (!tPaimnt.Active())
        return;
    const QScopedValueRollback<bool> garde(affichage_, true);
    const bool aucune = tPaimnt.IsEmpty();
    // A blank Chqauto becomes "0" and selects that item. Without a record the kind stays empty,
    // and findData returns -1 if no item has it, which leaves the combo without a selection.
    QString genre = aucune ? QString() : tPaimnt.Chqauto->AsString().trimmed();
    if (!aucune && genre.isEmpty())
        genre = kSansNumerotation;
    dblcbChqAuto->setCurrentIndex(dblcbChqAuto->findData(genre));
    // While a record is being edited the box holds the user's tick, not yet saved, so a refresh
    // caused by a change of Chqauto must leave it alone.
    if (tPaimnt.State() == db::DataSetState::Browse) {
        const bool parDefaut =
            !tPaimnt.IsEmpty() && dmDossier && tPaimnt.Lib->AsString() == dmDossier->PaiementDefVir;
        cbPaimntVir->setChecked(parDefaut);
    }
}

void TfListePaimnt::ChqAutoChoisi() {
    if (affichage_)
        return;
    // If the record can't be edited, the combo goes back to the stored kind, so that it doesn't
    // show a choice that was not taken, and the error passes on to the caller.
    try {
        dsFiche.Edit();
        tPaimnt.Chqauto->SetAsString(dblcbChqAuto->currentData().toString());
    } catch (...) {
        AfficheLigne();
        throw;
    }
}

void TfListePaimnt::cbPaimntVirClick() {
    if (affichage_)
        return;
    // The new tick is kept aside because ConfirmeModif and Edit can both lead to AfficheLigne,
    // which resets the box in Browse.
    const bool coche = cbPaimntVir->isChecked();
    if (!ConfirmeModif()) {
        AfficheLigne();
        return;
    }
    if (tPaimnt.IsEmpty()) {
        AfficheLigne();
        return;
    }
    // The box is no field, so the record is put into edit by hand for the tick to be saved with
    // it. Setting the box again emits no clicked signal, so this handler isn't entered twice.
    tPaimnt.Edit();
    cbPaimntVir->setChecked(coche);
}
