#include "ListeRub.h"

#include "LdgrRes.h"
#include "base/Errors.h"
#include "data/DataModule.h"
#include "data/DmRubrique.h"
#include "db/Database.h"
#include "db/FrenchText.h"
#include "db/Query.h"
#include "dbui/DBControls.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "libs/LibRub.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kImageRecette = 36, kImageDepense = 37;
const QString kAttache = QStringLiteral("La rubrique '%s' ne peut pas être rattachée à la rubrique '%s'");

// A node ordered by its label as a French reader expects.
class NoeudRub : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& autre) const override {
        return db::FrenchCompare(text(0), autre.text(0), true) < 0;
    }
};

QIcon ImageCateg(const QString& categ) {
    const TdmLdgrRes* ressources = dmLdgrRes();
    if (!ressources)
        return {};
    if (categ == QLatin1String("R"))
        return ressources->ilBoutons.value(kImageRecette);
    if (categ == QLatin1String("D"))
        return ressources->ilBoutons.value(kImageDepense);
    return {};
}

bool EnModification(const db::DataSet& table) {
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

} // namespace

TArbreRub::TArbreRub(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // A copy drop: the view never moves nor removes the dragged node itself.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTreeWidgetItem* TArbreRub::Noeud(int Code) const {
    return noeuds_.value(Code);
}

int TArbreRub::Code(const QTreeWidgetItem* noeud) {
    return noeud ? noeud->data(0, RoleCode).toInt() : 0;
}

Qt::DropActions TArbreRub::supportedDropActions() const {
    return Qt::CopyAction;
}

void TArbreRub::startDrag(Qt::DropActions actions) {
    if (GlisserPermis && GlisserPermis())
        QTreeWidget::startDrag(actions);
}

void TArbreRub::dragMoveEvent(QDragMoveEvent* evenement) {
    if (evenement->source() != this) {
        evenement->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(evenement);
}

// The window re-parents the category and rebuilds the tree from the stored rows.
void TArbreRub::dropEvent(QDropEvent* evenement) {
    if (evenement->source() != this || !currentItem()) {
        evenement->ignore();
        return;
    }
    const int source = Code(currentItem());
    const int cible = Code(itemAt(evenement->position().toPoint()));
    evenement->setDropAction(Qt::CopyAction);
    evenement->accept();
    if (Deplacement)
        QMetaObject::invokeMethod(
            this, [this, source, cible] { Deplacement(source, cible); }, Qt::QueuedConnection);
}

TfListeRub::TfListeRub(QWidget* parent, bool ModeChoix)
    : TfListeFiche(parent, ModeChoix,
                   ModeChoix ? QStringLiteral("Sélectionner une rubrique") : QStringLiteral("Rubriques"),
                   QStringLiteral("Rub_liste")) {
    setObjectName(ModeChoix ? QStringLiteral("fChoixRub") : QStringLiteral("fListeRub"));
    tvArbre = new TArbreRub(this);
    tvArbre->setObjectName(QStringLiteral("tvArbre"));
    tvArbre->setAccessibleName(QStringLiteral("Rubriques"));
    tvArbre->setMinimumWidth(240);
    tvArbre->setDragEnabled(!ModeChoix);
    Corps()->insertWidget(0, tvArbre, 1);

    QWidget* general = AjoutePage("tsGeneral", QStringLiteral("Général"));
    auto* page = static_cast<QBoxLayout*>(general->layout());
    QFormLayout* f = nullptr;
    Groupe(page, QStringLiteral("Description"), f);
    dbeLib = Saisie(f, "dbeLib", QStringLiteral("&Libellé:"), QStringLiteral("Lib"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("A&bréviation:"), QStringLiteral("Abrev"), true);
    dbeNature = Saisie(f, "dbeNature", QStringLiteral("&Nature:"), QStringLiteral("Nature"));
    cbRubParent = new QComboBox;
    cbRubParent->setObjectName(QStringLiteral("cbRubParent"));
    cbRubParent->setEditable(true);
    cbRubParent->setInsertPolicy(QComboBox::NoInsert);
    cbRubParent->lineEdit()->setMaxLength(80);
    cbRubParent->setAccessibleName(QStringLiteral("Rubrique de rattachement (facultatif)"));
    auto* lParent = new QLabel(QStringLiteral("Rubrique de &rattachement (facultatif)"));
    lParent->setBuddy(cbRubParent);
    f->addRow(lParent);
    f->addRow(cbRubParent);
    dbrgCateg = new TDBRadioGroup;
    dbrgCateg->setObjectName(QStringLiteral("dbrgCateg"));
    dbrgCateg->setTitle(QStringLiteral("Catégorie"));
    dbrgCateg->SetDataSource(&dsFiche);
    dbrgCateg->SetDataField(QStringLiteral("Categ"));
    dbrgCateg->SetItems({QStringLiteral("Recette"), QStringLiteral("Dépense")});
    dbrgCateg->SetValues({QStringLiteral("R"), QStringLiteral("D")});
    page->addWidget(dbrgCateg);
    dbcbAffect = new TDBCheckBox;
    dbcbAffect->setObjectName(QStringLiteral("dbcbAffect"));
    dbcbAffect->setText(QStringLiteral("Rubrique &affectable (peut être utilisée en saisie d'opérations)"));
    dbcbAffect->SetDataSource(&dsFiche);
    dbcbAffect->SetDataField(QStringLiteral("Affect"));
    page->addWidget(dbcbAffect);
    page->addStretch();
    QWidget* notes = AjoutePage("tsNotes", QStringLiteral("Notes"));
    Memo(static_cast<QBoxLayout*>(notes->layout()), "dbmRmq", QStringLiteral("Rmq"));
    LieTable(tRub, QString(), QString(), dbeLib);
    SurveilleListe(tvArbre);

    pmRub = new QMenu(this);
    pmRub->setObjectName(QStringLiteral("pmRub"));
    QAction* ajouter = pmRub->addAction(QStringLiteral("&Ajouter une rubrique"));
    ajouter->setObjectName(QStringLiteral("pmRubAjouter"));
    connect(ajouter, &QAction::triggered, bAjouter, &QPushButton::click);
    if (!ModeChoix) {
        QAction* supprimer = pmRub->addAction(QStringLiteral("&Supprimer la rubrique"));
        supprimer->setObjectName(QStringLiteral("pmRubSupprimer"));
        connect(supprimer, &QAction::triggered, bSupprimer, &QPushButton::click);
    }
    pmRub->addSeparator();
    connect(pmRub->addAction(QStringLiteral("Tout &développer")), &QAction::triggered, tvArbre,
            &QTreeWidget::expandAll);
    connect(pmRub->addAction(QStringLiteral("Développer la &branche")), &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* noeud = tvArbre->currentItem())
            tvArbre->expandRecursively(tvArbre->indexFromItem(noeud));
    });
    connect(pmRub->addAction(QStringLiteral("Tout &réduire")), &QAction::triggered, tvArbre,
            &QTreeWidget::collapseAll);
    pmRub->addSeparator();
    pmRubCateg = pmRub->addAction(QStringLiteral("&Afficher la catégorie"));
    pmRubCateg->setObjectName(QStringLiteral("pmRubCateg"));
    pmRubCateg->setCheckable(true);
    connect(pmRubCateg, &QAction::toggled, this, [this](bool visibles) {
        if (dmDossier && dmDossier->Prefs)
            dmDossier->Prefs->ListeRubAffCat = visibles;
        AfficheCategories(visibles);
    });
    tvArbre->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvArbre, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ou) { pmRub->popup(tvArbre->viewport()->mapToGlobal(ou)); });

    connect(tvArbre, &QTreeWidget::currentItemChanged, this,
            [this] { Protege([this] { PositionneRubrique(); }); });
    tvArbre->GlisserPermis = [this] {
        return !this->ModeChoix() && tRub.State() == db::DataSetState::Browse;
    };
    tvArbre->Deplacement = [this](int source, int cible) {
        Protege([this, source, cible] { Rattache(source, cible); });
    };

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer cette nouvelle rubrique ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette rubrique ?");
    regle.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le libellé de rubrique est obligatoire"), dbeLib},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation de la rubrique est obligatoire"), dbeAbrev}};
    const auto tableLib = []() -> db::DataSet& { return dmRubrique->tRub; };
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechRubLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre rubrique"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechRubAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour la rubrique '%s'."), true, dbeAbrev}};
    regle.VerifieAussi = [this] {
        const int code = tRub.Code->AsInteger();
        const int rubParent = tRub.RubParent->AsInteger();
        if (rubParent != 0 && (rubParent == code || w_RubDescendante(code, rubParent)))
            Regle().RefuseFmt(kAttache, {tRub.Lib->AsString(), LibelleDe(rubParent)}, dbeLib);
    };
    regle.NouveauCode = w_NouvCodeRub;
    regle.ValeursNouvelles = [this] {
        tRub.Code->SetAsInteger(0);
        tRub.Categ->SetAsString(QStringLiteral("D"));
        tRub.Affect->SetAsInteger(1);
        tRub.RubParent->SetAsInteger(0);
        const QScopedValueRollback<bool> garde(affichage_, true);
        cbRubParent->setEditText(QString());
        cbRubParent->setEnabled(true);
        dbrgCateg->setEnabled(true);
    };
    // The save and the push of its kind to every sub-category are one unit of work.
    regle.EcrituresLiees = [this](bool nouveau) {
        if (!nouveau && tRub.Categ->AsString() != Regle().Ancienne(QStringLiteral("Categ")))
            PropageCateg();
    };
    regle.ApresEnregistrement = [this](bool) {
        codeAttendu_ = tRub.Code->AsInteger();
        ChargeArbre();
    };
    regle.ApresEchec = [this] { ChargeArbre(); };
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la rubrique '%s' ?");
    regle.RefusSuppression = [this]() -> QString {
        const int utilisation = w_RubUtilise(tRub.Code->AsInteger());
        if (utilisation == -1)
            return QStringLiteral(
                       "La rubrique '%1' contient des sous rubriques. Elle ne peut pas être supprimée.")
                .arg(tRub.Lib->AsString());
        if (utilisation != 1)
            return QStringLiteral("La rubrique '%1' a déjà été utilisée. Elle ne peut pas être supprimée.")
                .arg(tRub.Lib->AsString());
        return {};
    };
    regle.ApresSuppression = [this] {
        codeAttendu_ = 0;
        ChargeArbre();
    };

    dsFiche.OnDataChange = [this](db::Field* champ) {
        if (!champ && tRub.State() == db::DataSetState::Browse)
            AfficheParent();
    };
    connect(cbRubParent, &QComboBox::editTextChanged, this, [this] { cbRubParentEdite(); });
    connect(cbRubParent, &QComboBox::activated, this, [this] { Protege([this] { ValideRubParent(); }); });
    addExitCheck(cbRubParent, [this] { ValideRubParent(); });
    cbRubParent->setEnabled(!ModeChoix);
}

TfListeRub::~TfListeRub() {
    tRub.Close();
}

void TfListeRub::FormShow() {
    const SablierActif sablier;
    CreeDmRubrique();
    TfListeFiche::FormShow();
    const TPrefDossier* prefs = dmDossier ? dmDossier->Prefs.get() : nullptr;
    {
        const QSignalBlocker bloque(pmRubCateg);
        pmRubCateg->setChecked(prefs && prefs->ListeRubAffCat);
    }
    ChargeArbre();
    if (prefs && prefs->ListeRubToutDev)
        tvArbre->expandAll();
    if (tvArbre->topLevelItemCount() > 0)
        tvArbre->setCurrentItem(tvArbre->topLevelItem(0));
}

QString TfListeRub::LibelleDe(int code) const {
    const QTreeWidgetItem* noeud = tvArbre->Noeud(code);
    if (noeud)
        return noeud->text(0);
    return w_RechRubCode(code) ? dmRubrique->tRub.Lib->AsString() : QString();
}

void TfListeRub::ChargeArbre() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    const int selection = codeAttendu_ ? codeAttendu_ : TArbreRub::Code(tvArbre->currentItem());
    codeAttendu_ = 0;
    QSet<int> ouverts;
    for (auto it = tvArbre->noeuds_.cbegin(); it != tvArbre->noeuds_.cend(); ++it)
        if (it.value()->isExpanded())
            ouverts.insert(it.key());

    // One read of every category; the branches hang from the top level (code 0), a category met
    // twice on a branch (a parent cycle in damaged data) is not entered again.
    struct Ligne {
        int code;
        QString lib;
        QString categ;
    };
    QHash<int, QList<Ligne>> enfants;
    db::Query lecture;
    lecture.SetDatabaseName(dbnLedgora);
    lecture.SetSQL({QStringLiteral("select Code, Lib, Categ, RubParent from Rubrique")});
    lecture.Open();
    const QList<db::Field*> champs{
        &lecture.FieldByName(QStringLiteral("Code")), &lecture.FieldByName(QStringLiteral("Lib")),
        &lecture.FieldByName(QStringLiteral("Categ")), &lecture.FieldByName(QStringLiteral("RubParent"))};
    for (int rang = 0, n = lecture.RecordCount(); rang < n; ++rang) {
        const QVariantList v = lecture.RowValues(rang, champs);
        enfants[v.at(3).toInt()].append({v.at(0).toInt(), v.at(1).toString(), v.at(2).toString()});
    }
    lecture.Close();

    const QSignalBlocker bloque(tvArbre);
    tvArbre->setUpdatesEnabled(false);
    tvArbre->clear();
    tvArbre->noeuds_.clear();
    const bool categories = pmRubCateg->isChecked();
    QSet<int> places;
    const std::function<void(int, QTreeWidgetItem*)> ajoute = [&](int parent, QTreeWidgetItem* noeudParent) {
        for (const Ligne& ligne : enfants.value(parent)) {
            if (places.contains(ligne.code))
                continue;
            places.insert(ligne.code);
            auto* item = noeudParent ? new NoeudRub(noeudParent) : new NoeudRub(tvArbre);
            item->setText(0, ligne.lib);
            item->setData(0, TArbreRub::RoleCode, ligne.code);
            item->setData(0, TArbreRub::RoleCateg, ligne.categ);
            if (categories)
                item->setIcon(0, ImageCateg(ligne.categ));
            tvArbre->noeuds_.insert(ligne.code, item);
            ajoute(ligne.code, item);
        }
    };
    ajoute(0, nullptr);
    tvArbre->sortItems(0, Qt::AscendingOrder);
    for (int code : ouverts)
        if (QTreeWidgetItem* noeud = tvArbre->Noeud(code))
            noeud->setExpanded(true);
    if (QTreeWidgetItem* noeud = tvArbre->Noeud(selection)) {
        tvArbre->setCurrentItem(noeud);
        tvArbre->scrollToItem(noeud);
    }
    tvArbre->setUpdatesEnabled(true);

    db::Query libelles;
    libelles.SetDatabaseName(dbnLedgora);
    libelles.SetSQL({QStringLiteral("select Lib from Rubrique order by Lib")});
    libelles.Open();
    QStringList liste;
    for (libelles.First(); !libelles.Eof(); libelles.Next())
        liste << libelles.FieldByName(QStringLiteral("Lib")).AsString();
    cbRubParent->clear();
    cbRubParent->addItems(liste);
    if (!EnModification(tRub)) {
        PositionneRubrique();
        AfficheParent();
    }
}

void TfListeRub::AfficheCategories(bool visibles) {
    for (auto it = tvArbre->noeuds_.cbegin(); it != tvArbre->noeuds_.cend(); ++it)
        it.value()->setIcon(0, visibles ? ImageCateg(it.value()->data(0, TArbreRub::RoleCateg).toString())
                                        : QIcon());
}

void TfListeRub::PositionneRubrique() {
    if (affichage_ && sender())
        return;
    if (EnModification(tRub))
        return;
    if (QTreeWidgetItem* noeud = tvArbre->currentItem())
        tRub.FindKey({TArbreRub::Code(noeud)});
    if (bSelectionner)
        bSelectionner->setEnabled(tvArbre->currentItem() != nullptr);
}

// The parent's label and the kind's choice: a sub-category takes its parent's kind.
void TfListeRub::AfficheParent() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    const int parent = tRub.IsEmpty() ? 0 : tRub.RubParent->AsInteger();
    const QString libelle =
        parent != 0 && w_RechRubCode(parent) ? dmRubrique->tRub.Lib->AsString() : QString();
    cbRubParent->setEditText(libelle);
    dbrgCateg->setEnabled(libelle.isEmpty());
}

void TfListeRub::cbRubParentEdite() {
    if (affichage_ || tRub.State() != db::DataSetState::Browse)
        return;
    try {
        tRub.Edit();
    } catch (const base::EAbort&) {
        AfficheParent();
    }
}

// The parent typed as a label or an abbreviation; any other text clears the parent.
void TfListeRub::ValideRubParent() {
    if (!EnModification(tRub))
        return;
    const QScopedValueRollback<bool> garde(affichage_, true);
    const QString texte = cbRubParent->currentText().trimmed();
    if (!texte.isEmpty() && w_RechRubAbrevLib(texte)) {
        const TableRubrique& trouvee = dmRubrique->tRub;
        cbRubParent->setEditText(trouvee.Lib->AsString());
        tRub.RubParent->SetAsInteger(trouvee.Code->AsInteger());
        tRub.Categ->SetAsString(trouvee.Categ->AsString());
        dbrgCateg->setEnabled(false);
    } else {
        cbRubParent->setEditText(QString());
        tRub.RubParent->SetAsInteger(0);
        dbrgCateg->setEnabled(true);
    }
}

// Every descendant takes the saved category's kind (read by code before writing, cycles ignored).
void TfListeRub::PropageCateg() {
    const SablierActif sablier;
    db::Database& base = tRub.GetDatabase();
    const QString categ = tRub.Categ->AsString();
    db::Query enfants;
    enfants.SetDatabaseName(dbnLedgora);
    enfants.SetSQL({QStringLiteral("select Code from Rubrique where RubParent = :Parent")});
    QList<int> aVoir{tRub.Code->AsInteger()};
    QSet<int> vus(aVoir.cbegin(), aVoir.cend());
    QList<int> descendants;
    while (!aVoir.isEmpty()) {
        enfants.Close();
        enfants.ParamByName(QStringLiteral("Parent")).SetAsInteger(aVoir.takeFirst());
        enfants.Open();
        for (enfants.First(); !enfants.Eof(); enfants.Next()) {
            const int code = enfants.FieldByName(QStringLiteral("Code")).AsInteger();
            if (!vus.contains(code)) {
                vus.insert(code);
                aVoir << code;
                descendants << code;
            }
        }
    }
    enfants.Close();
    for (int code : descendants)
        base.ExecSQL(QStringLiteral("update Rubrique set Categ = ? where Code = ?"), {categ, code});
}

void TfListeRub::Rattache(int Source, int Cible) {
    if (tRub.State() != db::DataSetState::Browse || this->ModeChoix() || Source == Cible)
        return;
    if (Cible != 0) {
        const QTreeWidgetItem* source = tvArbre->Noeud(Source);
        const QTreeWidgetItem* cible = tvArbre->Noeud(Cible);
        if (!source || !cible)
            return;
        if (w_RubDescendante(Source, Cible))
            Regle().RefuseFmt(kAttache, {source->text(0), cible->text(0)}, dbeLib);
        if (source->data(0, TArbreRub::RoleCateg) != cible->data(0, TArbreRub::RoleCateg))
            Regle().RefuseFmt(
                QStringLiteral("La catégorie de la rubrique '%s' doit être la même que la rubrique '%s'"),
                {source->text(0), cible->text(0)}, dbeLib);
    }
    if (!tRub.FindKey({Source}))
        return;
    tRub.Edit();
    tRub.RubParent->SetAsInteger(Cible);
    try {
        Regle().Enregistre();
    } catch (...) {
        if (EnModification(tRub))
            tRub.Cancel();
        throw;
    }
}

void TfListeRub::ApresFinModif() {
    TfListeFiche::ApresFinModif();
    cbRubParent->setEnabled(!this->ModeChoix());
    if (tRub.State() == db::DataSetState::Browse)
        AfficheParent();
}

TfChoixRub::TfChoixRub(QWidget* parent) : TfListeRub(parent, true) {
    bSelectionner->setEnabled(false);
}

void TfChoixRub::FormShow() {
    TfListeRub::FormShow();
    tvArbre->setCurrentItem(nullptr);
    if (CodeChoisi > 0) {
        if (QTreeWidgetItem* noeud = tvArbre->Noeud(CodeChoisi)) {
            tvArbre->setCurrentItem(noeud);
            tvArbre->scrollToItem(noeud);
        }
    }
    bSelectionner->setEnabled(tvArbre->currentItem() != nullptr);
}

void TfChoixRub::Selectionne() {
    QTreeWidgetItem* noeud = tvArbre->currentItem();
    if (!noeud) {
        MsgErreur(this, QStringLiteral("Vous devez sélectionner une rubrique"));
        tvArbre->setFocus();
        return;
    }
    tRub.FindKey({TArbreRub::Code(noeud)});
    if (tRub.Affect->AsInteger() != 1) {
        MsgErreurFmt(
            this,
            QStringLiteral(
                "La rubrique '%s' n'est pas affectable. Utiliser une sous rubrique ou une autre rubrique"),
            {noeud->text(0)});
        tvArbre->setFocus();
        return;
    }
    CodeChoisi = TArbreRub::Code(noeud);
    LibChoisi = noeud->text(0);
    accept();
}
