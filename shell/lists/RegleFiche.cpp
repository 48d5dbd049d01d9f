/*
 * Applies one set of editing rules to a record window by taking over its dataset's edit, insert
 * and post events. The start of an edit or insert records the old values and the identity, which
 * the duplicate tests and the recovery after a failed write read later. A save moves the typed
 * text into the fields, checks them and posts, inside a transaction when there are linked writes.
 * A refusal travels up as base::EAbort, which ExecuteAction and ConfirmeModif absorb.
 */
#include "RegleFiche.h"
#include "dbui/DataSource.h"

#include "base/Errors.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Table.h"
#include "dbui/DataSource.h"
#include "services/MsgDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

bool EnModification(db::DataSetState etat) {
    return etat == db::DataSetState::Edit || etat == db::DataSetState::Insert;
}

// Gives the focus to the control now and again once the current event is over (a click that led
// here may still move it).
void DonneFocus(QWidget* controle) {
    if (!controle)
        return;
    controle->setFocus();
    // The control is also the context object of the queued call, so Qt drops the call if the
    // control is destroyed first.
    QMetaObject::invokeMethod(
        controle, [controle] { controle->setFocus(); }, Qt::QueuedConnection);
}

} // namespace

// The silent abort is caught first, so it never reaches the handlers that open a box; both it and
// a shown error end in false.
bool ExecuteAction(QWidget& Fenetre, const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (const base::EAbort&) {
    } catch (const base::Exception& e) {
        MsgErreur(&Fenetre, e.message());
    } catch (const std::exception& e) {
        MsgErreur(&Fenetre, QString::fromUtf8(e.what()));
    }
    return false;
}

TRecherche RechercheDans(std::function<bool(const QString&)> Recherche,
                         std::function<db::DataSet&()> TableLib, const QString& ChampLibelle,
                         const QString& ChampIdentite) {
    // Captures by value: the finder is stored and called long after the arguments of this function
    // are gone.
    return [=](const QString& valeur) -> std::optional<TFicheTrouvee> {
        if (!Recherche(valeur))
            return std::nullopt;
        const db::DataSet& table = TableLib();
        return TFicheTrouvee{table.FieldByName(ChampIdentite).Value(),
                             table.FieldByName(ChampLibelle).AsString()};
    };
}

TRegleFiche::TRegleFiche(QWidget& Fenetre, db::DataSet& Table, QString ChampIdentite)
    : fenetre_(Fenetre), table_(Table), garde_(&Table), champIdentite_(std::move(ChampIdentite)) {
    Demande = [](QWidget* fenetre, const QString& texte) { return MsgConfirmation(fenetre, texte); };
    table_.BeforeEdit = [this](db::DataSet&) {
        // Thrown before the snapshot is touched, so a refused edit leaves the old values and
        // identity as they were.
        if (EditionInterdite)
            throw base::EAbort();
        anciennes_.clear();
        for (int i = 0; i < table_.FieldCount(); ++i) {
            const db::Field& champ = table_.Fields(i);
            if (!champ.Calculated())
                anciennes_.insert(champ.FieldName(), champ.AsString());
        }
        identite_ = table_.FieldByName(champIdentite_).Value();
    };
    table_.OnNewRecord = [this](db::DataSet&) {
        anciennes_.clear();
        // An invalid identity marks a new record: Valide then takes whatever record a search finds
        // as a duplicate.
        identite_ = QVariant();
        if (ValeursNouvelles)
            ValeursNouvelles();
    };
    // Checks here too, so that a post made directly on the dataset obeys the same rules as
    // Enregistre. The code is drawn after the checks, so a refused record takes none.
    table_.BeforePost = [this](db::DataSet&) {
        Valide();
        AttribueCode();
    };
    connect(&table_, &db::DataSet::stateChanged, this, &TRegleFiche::MajBoutons);
}

TRegleFiche::~TRegleFiche() {
    // The handlers capture this object and must not outlive it; when the dataset went first there
    // is nothing left to detach.
    if (!garde_)
        return;
    table_.BeforeEdit = nullptr;
    table_.OnNewRecord = nullptr;
    table_.BeforePost = nullptr;
}

void TRegleFiche::DefinitBoutons(QAbstractButton* bOK, QAbstractButton* bAnnuler) {
    bOK_ = bOK;
    bAnnuler_ = bAnnuler;
    MajBoutons();
}

void TRegleFiche::DefinitSource(dbui::DataSource* Source) {
    source_ = Source;
}

bool TRegleFiche::ModifEnCours() const {
    return EnModification(table_.State());
}

void TRegleFiche::MajBoutons() {
    const bool enCours = ModifEnCours();
    if (bOK_)
        bOK_->setEnabled(enCours);
    if (bAnnuler_)
        bAnnuler_->setEnabled(enCours);
}

db::Database* TRegleFiche::Base() const {
    // Null when the dataset is not a db::Table; Enregistre then refuses to run linked writes,
    // having no database to open a transaction on.
    const auto* table = qobject_cast<const db::Table*>(&table_);
    return table ? &table->GetDatabase() : nullptr;
}

void TRegleFiche::Refuse(const QString& Message, QWidget* Controle) {
    MsgErreur(&fenetre_, Message);
    if (MontrePageGenerale)
        MontrePageGenerale();
    DonneFocus(Controle ? Controle : ControleLibelle);
    throw base::EAbort();
}

void TRegleFiche::RefuseFmt(const QString& Format, const QVariantList& Args, QWidget* Controle) {
    MsgErreurFmt(&fenetre_, Format, Args);
    if (MontrePageGenerale)
        MontrePageGenerale();
    DonneFocus(Controle ? Controle : ControleLibelle);
    throw base::EAbort();
}

void TRegleFiche::Valide() {
    // Trims every required field before the first test, so a refusal on one field leaves the
    // others trimmed as well. A text of three spaces becomes empty here and is refused by the next
    // loop.
    for (const TChampObligatoire& obligatoire : Obligatoires) {
        db::Field& champ = table_.FieldByName(obligatoire.Champ);
        const QString texte = champ.AsString().trimmed();
        if (texte != champ.AsString())
            champ.SetAsString(texte);
    }
    for (const TChampObligatoire& obligatoire : Obligatoires) {
        if (table_.FieldByName(obligatoire.Champ).AsString().isEmpty())
            Refuse(obligatoire.Message, obligatoire.Controle);
    }
    if (VerifieAvantDoublons)
        VerifieAvantDoublons();
    const QString soi = identite_.toString();
    for (const TTestDoublon& test : Doublons) {
        const QString valeur = table_.FieldByName(test.Champ).AsString();
        // The state test matters for a new record: its old values are all empty, so an empty value
        // would otherwise look unchanged and escape the search.
        if (valeur == Ancienne(test.Champ) && table_.State() == db::DataSetState::Edit)
            continue;
        const std::optional<TFicheTrouvee> trouvee = test.Cherche(valeur);
        // Identities are compared as text. If record 7 is being edited and the search finds 7, the
        // value is its own and passes; if it finds 12, the save is refused.
        if (!trouvee || (identite_.isValid() && trouvee->Identite.toString() == soi))
            continue;
        QVariantList args{valeur};
        if (test.AvecLibelle)
            args << trouvee->Libelle;
        RefuseFmt(test.Message, args, test.Controle);
    }
    if (VerifieAussi)
        VerifieAussi();
}

void TRegleFiche::AttribueCode() {
    if (table_.State() == db::DataSetState::Insert && NouveauCode)
        table_.FieldByName(champIdentite_).SetAsInteger(NouveauCode(-1));
}

void TRegleFiche::Enregistre() {
    if (!ModifEnCours())
        return;
    // Must come before the checks, which read the fields and not the controls.
    if (source_)
        source_->UpdateRecord();
    // Post repeats these checks through BeforePost; running them first makes a refusal come before
    // any transaction is opened, with the record still pending.
    Valide();
    // Read before Post, which takes the dataset out of the Insert state.
    const bool nouveau = table_.State() == db::DataSetState::Insert;
    if (EcrituresLiees) {
        db::Database* base = Base();
        if (!base)
            throw base::Exception(QStringLiteral("Les écritures liées demandent une table."));
        const QVariantMap saisie = Saisie();
        try {
            // Declared inside the try block, so it is destroyed before the handler below runs:
            // Reprend works after the rollback, not within it.
            db::Transaction transaction(*base);
            table_.Post();
            EcrituresLiees(nouveau);
            transaction.Commit();
        } catch (...) {
            if (ApresEchec)
                ApresEchec();
            Reprend(nouveau, saisie);
            throw;
        }
    } else {
        table_.Post();
    }
    // The save is already final here, so an error in this callback does not undo it.
    if (ApresEnregistrement)
        ApresEnregistrement(nouveau);
}

QVariantMap TRegleFiche::Saisie() const {
    QVariantMap valeurs;
    for (int i = 0; i < table_.FieldCount(); ++i) {
        const db::Field& champ = table_.Fields(i);
        if (!champ.Calculated())
            valeurs.insert(champ.FieldName(), champ.Value());
    }
    return valeurs;
}

// The rollback of a failed write cancels the record: the typed values come back into a record in
// the same state, so that the user loses nothing (the stored rows stay as they were).
void TRegleFiche::Reprend(bool nouveau, const QVariantMap& saisie) {
    // Append and Edit fire the dataset events again, which renews the snapshot. For a new record,
    // the typed values then replace the defaults. They were copied before Post, so a code drawn by
    // the failed save is not brought back.
    try {
        if (nouveau) {
            table_.Append();
        } else {
            if (!table_.Locate(champIdentite_, {identite_}))
                return;
            table_.Edit();
        }
        for (auto it = saisie.cbegin(); it != saisie.cend(); ++it)
            if (table_.FieldByName(it.key()).Value() != it.value())
                table_.FieldByName(it.key()).SetValue(it.value());
    } catch (const std::exception&) {
        // The record stays as stored; the write's own error is the one reported.
    }
}

void TRegleFiche::Annule() {
    table_.Cancel();
}

bool TRegleFiche::ConfirmeModif() {
    if (!ModifEnCours())
        return true;
    const bool nouveau = table_.State() == db::DataSetState::Insert;
    const int reponse = Demande(&fenetre_, nouveau ? QuestionNouveau : QuestionModif);
    if (reponse == IDYES) {
        try {
            // Only a refusal becomes false, its message having been shown; a database error passes
            // on to the caller.
            Enregistre();
        } catch (const base::EAbort&) {
            return false;
        }
        return true;
    }
    if (reponse == IDNO) {
        Annule();
        return true;
    }
    if (MontrePageGenerale)
        MontrePageGenerale();
    DonneFocus(ControleLibelle);
    return false;
}

bool TRegleFiche::Supprime() {
    // A new record was never stored, so it is dropped without a question and the result is false.
    if (table_.State() == db::DataSetState::Insert) {
        Annule();
        return false;
    }
    // A pending edit is settled first; the label and the deletion below then concern the stored
    // record.
    if (!ConfirmeModif() || table_.IsEmpty())
        return false;
    const QString libelle = table_.FieldByName(ChampLibelle).AsString();
    if (MsgQuestionFmt(&fenetre_, QuestionSuppression, {libelle}) != IDYES)
        return false;
    if (RefusSuppression) {
        const QString refus = RefusSuppression();
        if (!refus.isEmpty()) {
            MsgErreur(&fenetre_, refus);
            return false;
        }
    }
    if (Suppression)
        Suppression();
    else
        table_.Delete();
    if (ApresSuppression)
        ApresSuppression();
    return true;
}

void TRegleFiche::SurveilleListe(QAbstractItemView* Vue) {
    liste_ = Vue;
    // Both objects are watched because focus events go to the view while mouse presses go to its
    // viewport.
    Vue->installEventFilter(this);
    Vue->viewport()->installEventFilter(this);
}

bool TRegleFiche::eventFilter(QObject* objet, QEvent* evenement) {
    if (liste_ && ModifEnCours() && (objet == liste_ || objet == liste_->viewport())) {
        const QEvent::Type type = evenement->type();
        const bool clic = objet == liste_->viewport() &&
                          (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick);
        // Focus gained by a mouse click is left out: the press on the viewport already asks the
        // question, which would otherwise appear twice.
        const bool entree = objet == liste_ && type == QEvent::FocusIn &&
                            static_cast<QFocusEvent*>(evenement)->reason() != Qt::MouseFocusReason;
        if (clic || entree) {
            bool continuer = false;
            // Errors are shown here rather than thrown through Qt's event handling; continuer then
            // stays false.
            ExecuteAction(fenetre_, [this, &continuer] { continuer = ConfirmeModif(); });
            // Swallowing the event keeps a click from moving the list to another record.
            if (!continuer)
                return true;
        }
    }
    return QObject::eventFilter(objet, evenement);
}
