/*
 * Shows the categories as a tree built from the stored rows and edits the selected one in the
 * fields beside it. A change of current node emits CourantChange, which moves tRub to that row; a
 * drop reports two codes to Rattache, which saves the new parent. Saves and deletions end in
 * ChargeArbre, which reads the rows again, rebuilds the tree and restores open nodes and selection
 * by code. The flag affichage_ marks text set by the program, so that it is not taken for typing.
 * FormShow must create the shared category module before the tree is loaded, and the chooser adds
 * its preselection after that.
 */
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
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Positions in the ilBoutons image list of the shared resources.
constexpr int kImageRecette = 36, kImageDepense = 37;
const QString kAttache = QStringLiteral("La rubrique '%s' ne peut pas être rattachée à la rubrique '%s'");

// A null icon is returned when the resources do not exist or the kind is neither R nor D, so the
// node is then drawn with its label alone.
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

// True while the row holds unsaved input. The methods below use it to avoid moving the table off
// that row, or to write only when a write is possible.
bool EnModification(const db::DataSet& table) {
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

} // namespace

QList<TModeleRub::Ligne> TModeleRub::Lit() {
    db::Query lecture;
    lecture.SetDatabaseName(dbnLedgora);
    // In the order of the label index, which the French order refines only between labels that
    // differ by case alone.
    lecture.SetSQL({QStringLiteral(
        "select Code, Lib, Categ, RubParent from Rubrique order by Lib collate FRENCH_NOCASE")});
    lecture.Open();
    // The order of these fields is the order of the members of Ligne: RowValues gives its values
    // by position, and the loop below reads them as 0 to 3.
    const QList<db::Field*> champs{
        &lecture.FieldByName(QStringLiteral("Code")), &lecture.FieldByName(QStringLiteral("Lib")),
        &lecture.FieldByName(QStringLiteral("Categ")), &lecture.FieldByName(QStringLiteral("RubParent"))};
    const int n = lecture.RecordCount();
    QList<Ligne> lignes;
    lignes.reserve(n);
    for (int rang = 0; rang < n; ++rang) {
        const QVariantList v = lecture.RowValues(rang, champs);
        // A parent value that does not convert to a number becomes 0, which places the category at
        // the top level.
        lignes.append({v.at(0).toInt(), v.at(1).toString(), v.at(2).toString(), v.at(3).toInt()});
    }
    return lignes;
}

// Works in two passes: the row positions are first grouped by parent code, then the tree is hung
// from code 0 downwards. Rows that cannot be reached from code 0 get no node, though their labels
// stay in libelles_. The reset around it tells the views to drop the indexes they hold, whose
// internal ids would otherwise point at other nodes.
void TModeleRub::Charge(QList<Ligne> lignes) {
    beginResetModel();
    noeuds_.clear();
    racines_.clear();
    parCode_.clear();
    libelles_.clear();
    // Every row in French order (one sort, when they are not already): each level, hung in this
    // order, is in French order too.
    const auto ordre = [](const Ligne& a, const Ligne& b) {
        return db::FrenchCompare(a.lib, b.lib, true) < 0;
    };
    // The query usually leaves little or nothing to reorder, so the linear check often saves the
    // sort.
    if (!std::is_sorted(lignes.cbegin(), lignes.cend(), ordre))
        std::sort(lignes.begin(), lignes.end(), ordre);
    libelles_.reserve(lignes.size());
    QHash<int, QList<int>> enfants; // parent code -> rows of lignes
    for (int i = 0; i < lignes.size(); ++i) {
        enfants[lignes.at(i).parent].append(i);
        libelles_.append(lignes.at(i).lib);
    }
    // This reservation is needed for correctness, not only for speed: fils below refers into an
    // element of noeuds_ while another element is appended. As each row gives at most one node,
    // the list never outgrows the reserved size and the reference stays valid.
    noeuds_.reserve(lignes.size());
    // Hung from the top level (code 0) down: a row met twice is not entered again.
    QList<std::pair<int, int>> aVoir{{0, -1}}; // parent code, its node
    while (!aVoir.isEmpty()) {
        // Taking the last entry only changes the order in which levels are filled, not the order
        // inside a level. With rows 5 (parent 0), 7 (parent 5) and 9 (parent 0), in that order, 5
        // and 9 become nodes 0 and 1 with ranks 0 and 1; 9 is looked at first and has no child,
        // then 7 becomes node 2 with parent node 0 and rank 0.
        const auto [code, noeudParent] = aVoir.takeLast();
        for (int i : enfants.value(code)) {
            const Ligne& ligne = lignes.at(i);
            if (parCode_.contains(ligne.code))
                continue;
            const int noeud = int(noeuds_.size());
            parCode_.insert(ligne.code, noeud);
            aVoir.append({ligne.code, noeud});
            QList<int>& fils = noeudParent < 0 ? racines_ : noeuds_[noeudParent].fils;
            // The rank is the size of the sibling list before the node joins it, so the append to
            // fils must come after this line.
            noeuds_.append({ligne, noeudParent, int(fils.size()), {}});
            fils.append(noeud);
        }
    }
    endResetModel();
}

// The internal id of an index is the position of its node in noeuds_. The other model methods rely
// on this to find the node again, so an index is good only until the next Charge.
QModelIndex TModeleRub::Noeud(int Code) const {
    const int i = parCode_.value(Code, -1);
    return i < 0 ? QModelIndex() : createIndex(noeuds_.at(i).rang, 0, quintptr(i));
}

QList<int> TModeleRub::Codes() const {
    return parCode_.keys();
}

// Only the decoration changes, so the nodes are announced as changed without a reset, and the view
// keeps its selection and open branches.
void TModeleRub::AfficheCategories(bool visibles) {
    if (categories_ == visibles)
        return;
    categories_ = visibles;
    // Every level's rows, the top level included.
    const auto change = [this](const QModelIndex& parent, int n) {
        // One dataChanged signal can cover only rows under the same parent, hence one per level.
        // An empty level is skipped because it has no first or last index to give.
        if (n > 0)
            emit dataChanged(index(0, 0, parent), index(n - 1, 0, parent), {Qt::DecorationRole});
    };
    change({}, int(racines_.size()));
    for (const Noeud_& noeud : noeuds_)
        change(Noeud(noeud.ligne.code), int(noeud.fils.size()));
}

// An invalid parent stands for the invisible root, whose children are racines_.
const QList<int>& TModeleRub::Fils(const QModelIndex& parent) const {
    return parent.isValid() ? noeuds_.at(int(parent.internalId())).fils : racines_;
}

QModelIndex TModeleRub::index(int row, int column, const QModelIndex& parent) const {
    const QList<int>& fils = Fils(parent);
    // A position outside the level gives an invalid index, so callers may probe a row without
    // checking the count first.
    if (column != 0 || row < 0 || row >= fils.size())
        return {};
    return createIndex(row, 0, quintptr(fils.at(row)));
}

QModelIndex TModeleRub::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    const int parent = noeuds_.at(int(child.internalId())).parent;
    // The index of the parent needs its own row under the grandparent, which is why each node
    // stores its rank instead of searching for it here.
    return parent < 0 ? QModelIndex() : createIndex(noeuds_.at(parent).rang, 0, quintptr(parent));
}

int TModeleRub::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    return parent.column() > 0 ? 0 : int(Fils(parent).size());
}

int TModeleRub::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TModeleRub::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Ligne& ligne = noeuds_.at(int(index.internalId())).ligne;
    switch (role) {
    case Qt::DisplayRole:
        return ligne.lib;
    case Qt::DecorationRole:
        // The icon is worked out at each request and nothing is cached, so switching categories_
        // and announcing the change is enough to show or hide it.
        return categories_ ? QVariant(ImageCateg(ligne.categ)) : QVariant();
    case RoleCode:
        return ligne.code;
    case RoleCateg:
        return ligne.categ;
    default:
        return {};
    }
}

Qt::ItemFlags TModeleRub::flags(const QModelIndex& index) const {
    // The empty space below the nodes takes a drop too: to the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// The base model offers the same actions for drags as for drops, so this also keeps a drag from
// offering a move, after which the view would remove the dragged rows itself.
Qt::DropActions TModeleRub::supportedDropActions() const {
    return Qt::CopyAction;
}

TArbreRub::TArbreRub(QWidget* parent) : QTreeView(parent), modele_(new TModeleRub(this)) {
    setModel(modele_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // A copy drop: the view never moves nor removes the dragged node itself.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The result 0 for an invalid index doubles as the code of the top level, which is how a drop on
// the empty space becomes a move to the root.
int TArbreRub::Code(const QModelIndex& noeud) {
    return noeud.isValid() ? noeud.data(TModeleRub::RoleCode).toInt() : 0;
}

void TArbreRub::Selectionne(int Code) {
    const QModelIndex noeud = Noeud(Code);
    // An invalid index here clears the current node, so a code that is not in the tree leaves
    // nothing selected.
    setCurrentIndex(noeud);
    if (noeud.isValid())
        scrollTo(noeud);
}

void TArbreRub::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // Emitted after the base class has done its work, so a receiver that asks for CodeCourant gets
    // the new node. ChargeArbre blocks this signal while it rebuilds.
    emit CourantChange();
}

void TArbreRub::startDrag(Qt::DropActions actions) {
    // Without a GlisserPermis function no drag starts at all.
    if (GlisserPermis && GlisserPermis())
        QTreeView::startDrag(actions);
}

void TArbreRub::dragMoveEvent(QDragMoveEvent* evenement) {
    // Drags from another widget are turned away, since only a node of this tree has a code that
    // Deplacement can use. The same test is made again on the drop.
    if (evenement->source() != this) {
        evenement->ignore();
        return;
    }
    QTreeView::dragMoveEvent(evenement);
}

// The window re-parents the category and reloads the tree from the stored rows.
void TArbreRub::dropEvent(QDropEvent* evenement) {
    if (evenement->source() != this || !currentIndex().isValid()) {
        evenement->ignore();
        return;
    }
    // With single selection the dragged node is the current one, so its code need not travel in
    // the drag data.
    const int source = CodeCourant();
    const int cible = Code(indexAt(evenement->position().toPoint()));
    evenement->setDropAction(Qt::CopyAction);
    evenement->accept();
    // The call is queued so that it runs once this handler has returned, because Deplacement may
    // rebuild the model the view is still working with. It carries codes rather than indexes, as
    // codes keep their meaning across a rebuild, and the queued call is dropped if the view is
    // destroyed first.
    if (Deplacement)
        QMetaObject::invokeMethod(
            this, [this, source, cible] { Deplacement(source, cible); }, Qt::QueuedConnection);
}

// Builds the pages and the tree, then hands the base class its rules as functions that run later.
// Nothing here may use dmRubrique directly, since FormShow is what creates it.
TfListeRub::TfListeRub(QWidget* parent, bool ModeChoix)
    : TfListeFiche(parent, ModeChoix,
                   ModeChoix ? QStringLiteral("Sélectionner une rubrique") : QStringLiteral("Rubriques"),
                   QStringLiteral("Rub_liste"), false) {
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
    // Typed text is a search key for ValideRubParent, so pressing Enter must not add it to the
    // offered labels.
    cbRubParent->setInsertPolicy(QComboBox::NoInsert);
    // A separate string model lets ChargeArbre replace all the labels in one step.
    listeParents_ = new QStringListModel(cbRubParent);
    cbRubParent->setModel(listeParents_);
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
    // The menu clicks the button instead of calling the action itself, so both take the same path,
    // and a disabled button makes the menu entry do nothing.
    connect(ajouter, &QAction::triggered, bAjouter, &QPushButton::click);
    if (!ModeChoix) {
        QAction* supprimer = pmRub->addAction(QStringLiteral("&Supprimer la rubrique"));
        supprimer->setObjectName(QStringLiteral("pmRubSupprimer"));
        connect(supprimer, &QAction::triggered, bSupprimer, &QPushButton::click);
    }
    pmRub->addSeparator();
    connect(pmRub->addAction(QStringLiteral("Tout &développer")), &QAction::triggered, tvArbre,
            &QTreeView::expandAll);
    connect(pmRub->addAction(QStringLiteral("Développer la &branche")), &QAction::triggered, this, [this] {
        // With no current node there is no branch to open.
        if (tvArbre->currentIndex().isValid())
            tvArbre->expandRecursively(tvArbre->currentIndex());
    });
    connect(pmRub->addAction(QStringLiteral("Tout &réduire")), &QAction::triggered, tvArbre,
            &QTreeView::collapseAll);
    pmRub->addSeparator();
    pmRubCateg = pmRub->addAction(QStringLiteral("&Afficher la catégorie"));
    pmRubCateg->setObjectName(QStringLiteral("pmRubCateg"));
    pmRubCateg->setCheckable(true);
    // The choice goes to the preferences of the open file as well as to the tree. FormShow
    // restores it with signals blocked, so opening the window does not run this.
    connect(pmRubCateg, &QAction::toggled, this, [this](bool visibles) {
        if (dmDossier && dmDossier->Prefs)
            dmDossier->Prefs->ListeRubAffCat = visibles;
        AfficheCategories(visibles);
    });
    tvArbre->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvArbre, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ou) { pmRub->popup(tvArbre->viewport()->mapToGlobal(ou)); });

    connect(tvArbre, &TArbreRub::CourantChange, this, [this] { Protege([this] { PositionneRubrique(); }); });
    tvArbre->GlisserPermis = [this] {
        // A move saves the row, so it may not start while another row is being edited. Rattache
        // tests the same conditions again, because it can also be called directly and the state
        // may change before the queued call runs.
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
    // A function rather than a reference: dmRubrique is read when a duplicate is looked for, and
    // it need not exist yet when the window is built.
    const auto tableLib = []() -> db::DataSet& { return dmRubrique->tRub; };
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechRubLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre rubrique"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechRubAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour la rubrique '%s'."), true, dbeAbrev}};
    regle.VerifieAussi = [this] {
        const int code = tRub.Code->AsInteger();
        const int rubParent = tRub.RubParent->AsInteger();
        // A category may not hang under itself or one of its descendants, which would cut the
        // branch off from the top level and so from the tree. If 7 is under 5, giving 5 the parent
        // 7 is refused.
        if (rubParent != 0 && (rubParent == code || w_RubDescendante(code, rubParent)))
            Regle().RefuseFmt(kAttache, {tRub.Lib->AsString(), LibelleDe(rubParent)}, dbeLib);
    };
    regle.NouveauCode = w_NouvCodeRub;
    // A new category starts as an assignable expense at the top level.
    regle.ValeursNouvelles = [this] {
        tRub.Code->SetAsInteger(0);
        tRub.Categ->SetAsString(QStringLiteral("D"));
        tRub.Affect->SetAsInteger(1);
        tRub.RubParent->SetAsInteger(0);
        // Clearing the box emits editTextChanged, and the flag keeps cbRubParentEdite from reading
        // it as typing.
        const QScopedValueRollback<bool> garde(affichage_, true);
        cbRubParent->setEditText(QString());
        // The box is disabled in the chooser and the kind is locked under a parent, so both are
        // opened for the new row. ApresFinModif puts the box back.
        cbRubParent->setEnabled(true);
        dbrgCateg->setEnabled(true);
    };
    // The save and the push of its kind to every sub-category are one unit of work.
    regle.EcrituresLiees = [this](bool nouveau) {
        // A new category has no descendants yet, and an unchanged kind has nothing to pass on, so
        // both cases skip the walk through the table.
        if (!nouveau && tRub.Categ->AsString() != Regle().Ancienne(QStringLiteral("Categ")))
            PropageCateg();
    };
    regle.ApresEnregistrement = [this](bool) {
        // The saved row may not be the current node, as with a new category that has no node yet,
        // so its code is left for ChargeArbre to select.
        codeAttendu_ = tRub.Code->AsInteger();
        ChargeArbre();
    };
    regle.ApresEchec = [this] { ChargeArbre(); };
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la rubrique '%s' ?");
    // Gives the message that refuses the deletion, or an empty text. The result -1 has a message
    // of its own because sub-categories are in the way; 1 is the one result that gives the empty
    // text.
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
        // With no code expected, ChargeArbre looks for the node that was current. If that was the
        // deleted category it is no longer found, and nothing is selected.
        codeAttendu_ = 0;
        ChargeArbre();
    };

    dsFiche.OnDataChange = [this](db::Field* champ) {
        // A null field means the row as a whole changed, not one value. Outside Browse the box may
        // hold text still being typed, which must not be overwritten.
        if (!champ && tRub.State() == db::DataSetState::Browse)
            AfficheParent();
    };
    // Typing only opens the edit. The text is resolved to a category later, when an entry is
    // picked or the box is left, since a half-typed label would match nothing and clear the
    // parent.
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
    // Must come first: the label lookups below read their result from dmRubrique->tRub.
    CreeDmRubrique();
    TfListeFiche::FormShow();
    const TPrefDossier* prefs = dmDossier ? dmDossier->Prefs.get() : nullptr;
    {
        // Setting the check mark from the preferences must not write it back to them. ChargeArbre
        // then reads the mark, so this has to precede it.
        const QSignalBlocker bloque(pmRubCateg);
        pmRubCateg->setChecked(prefs && prefs->ListeRubAffCat);
    }
    ChargeArbre();
    if (prefs && prefs->ListeRubToutDev)
        tvArbre->expandAll();
    // Done after ChargeArbre has released its signal block, so CourantChange is emitted and brings
    // the table to the first category.
    if (tvArbre->Modele()->rowCount() > 0)
        tvArbre->setCurrentIndex(tvArbre->Modele()->index(0, 0));
}

QString TfListeRub::LibelleDe(int code) const {
    const QModelIndex noeud = tvArbre->Noeud(code);
    if (noeud.isValid())
        return noeud.data().toString();
    // The stored row is the fallback for a category that has no node, such as one left out of the
    // tree. The lookup leaves dmRubrique->tRub on the row it finds.
    return w_RechRubCode(code) ? dmRubrique->tRub.Lib->AsString() : QString();
}

void TfListeRub::ChargeArbre() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    // An expected code wins over the current node: after saving new category 12 while 5 is
    // current, 12 is selected. The code is used once and then cleared, and it must be read before
    // Charge empties the selection.
    const int selection = codeAttendu_ ? codeAttendu_ : tvArbre->CodeCourant();
    codeAttendu_ = 0;
    TModeleRub* modele = tvArbre->Modele();
    QList<int> ouverts;
    // Open nodes are remembered by code, because the indexes do not survive the reset. A code that
    // has gone gives an invalid index later and opens nothing.
    for (int code : modele->Codes())
        if (tvArbre->isExpanded(modele->Noeud(code)))
            ouverts << code;

    // The reset and the new selection would each emit CourantChange and move the table. With the
    // signal blocked, the table is positioned once, by the explicit call at the end.
    const QSignalBlocker bloque(tvArbre);
    modele->AfficheCategories(pmRubCateg->isChecked());
    modele->Charge(TModeleRub::Lit());
    for (int code : ouverts)
        tvArbre->setExpanded(modele->Noeud(code), true);
    tvArbre->Selectionne(selection);
    listeParents_->setStringList(modele->Libelles());
    // After a failed save the row can still be in edit, and moving the table or refreshing the
    // parent would disturb the input.
    if (!EnModification(tRub)) {
        PositionneRubrique();
        AfficheParent();
    }
}

void TfListeRub::AfficheCategories(bool visibles) {
    tvArbre->Modele()->AfficheCategories(visibles);
}

void TfListeRub::PositionneRubrique() {
    if (affichage_ && sender())
        return;
    if (EnModification(tRub))
        return;
    // With no current node the table stays where it is.
    if (tvArbre->currentIndex().isValid())
        tRub.FindKey({tvArbre->CodeCourant()});
    // The button pointer may be null, so it is tested before use.
    if (bSelectionner)
        bSelectionner->setEnabled(tvArbre->currentIndex().isValid());
}

// The parent's label and the kind's choice: a sub-category takes its parent's kind.
void TfListeRub::AfficheParent() {
    const QScopedValueRollback<bool> garde(affichage_, true);
    // An empty table has no row to read the parent from, so it counts as having none.
    const int parent = tRub.IsEmpty() ? 0 : tRub.RubParent->AsInteger();
    const QString libelle =
        parent != 0 && w_RechRubCode(parent) ? dmRubrique->tRub.Lib->AsString() : QString();
    cbRubParent->setEditText(libelle);
    // A parent code that is not found gives an empty label and so leaves the kind free to choose,
    // as at the top level.
    dbrgCateg->setEnabled(libelle.isEmpty());
}

void TfListeRub::cbRubParentEdite() {
    // Only the first keystroke matters: after it the table is in Edit and later ones return here.
    if (affichage_ || tRub.State() != db::DataSetState::Browse)
        return;
    try {
        tRub.Edit();
    } catch (const base::EAbort&) {
        // When the edit is refused the typed text is taken back, so the box shows the stored
        // parent again.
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
        // The lookup leaves the match as the current row of dmRubrique->tRub, so its values are
        // read before another lookup can move it.
        const TableRubrique& trouvee = dmRubrique->tRub;
        cbRubParent->setEditText(trouvee.Lib->AsString());
        tRub.RubParent->SetAsInteger(trouvee.Code->AsInteger());
        // Taking over the parent's kind may change this category's own, and the save then passes
        // it on to the descendants through PropageCateg.
        tRub.Categ->SetAsString(trouvee.Categ->AsString());
        dbrgCateg->setEnabled(false);
    } else {
        cbRubParent->setEditText(QString());
        tRub.RubParent->SetAsInteger(0);
        // The kind keeps its last value but can be chosen again, since no parent dictates it now.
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
    // Goes down level by level: if 5 has child 7 and 7 has child 9, the queue goes from 5 to 7 to
    // 9, and descendants ends as 7, 9. The starting code is already in vus, so a cycle that leads
    // back to it neither repeats the walk nor lists it for an update.
    QList<int> aVoir{tRub.Code->AsInteger()};
    QSet<int> vus(aVoir.cbegin(), aVoir.cend());
    QList<int> descendants;
    while (!aVoir.isEmpty()) {
        // The query is reused for each parent, so it is closed before its parameter changes.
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
    // The updates go through the database of tRub, the one the category itself is saved to. They
    // start only when the walk is over and its query closed.
    for (int code : descendants)
        base.ExecSQL(QStringLiteral("update Rubrique set Categ = ? where Code = ?"), {categ, code});
}

void TfListeRub::Rattache(int Source, int Cible) {
    if (tRub.State() != db::DataSetState::Browse || this->ModeChoix() || Source == Cible)
        return;
    // A move to the top level can neither form a cycle nor clash with a parent's kind, so these
    // checks are skipped for it.
    if (Cible != 0) {
        const QModelIndex source = tvArbre->Noeud(Source);
        const QModelIndex cible = tvArbre->Noeud(Cible);
        if (!source.isValid() || !cible.isValid())
            return;
        const QVariantList libelles{source.data(), cible.data()};
        // Dropping 5 onto 7 when 7 is below 5 would detach the branch from the root.
        if (w_RubDescendante(Source, Cible))
            Regle().RefuseFmt(kAttache, libelles, dbeLib);
        // Unlike a parent typed in the box, a drop does not take over the target's kind: a
        // difference refuses the move.
        if (source.data(TModeleRub::RoleCateg) != cible.data(TModeleRub::RoleCateg))
            Regle().RefuseFmt(
                QStringLiteral("La catégorie de la rubrique '%s' doit être la même que la rubrique '%s'"),
                libelles, dbeLib);
    }
    // The table is placed by key, since the dragged category need not be the row it stands on.
    if (!tRub.FindKey({Source}))
        return;
    tRub.Edit();
    tRub.RubParent->SetAsInteger(Cible);
    try {
        Regle().Enregistre();
    } catch (...) {
        // A failed save may leave the row in Edit, and then no selection change or drag would be
        // accepted any more. The edit is cancelled if still open, and the error goes on to the
        // caller.
        if (EnModification(tRub))
            tRub.Cancel();
        throw;
    }
}

void TfListeRub::ApresFinModif() {
    TfListeFiche::ApresFinModif();
    // Undoes the opening made for a new category: in the chooser the box is locked again.
    cbRubParent->setEnabled(!this->ModeChoix());
    if (tRub.State() == db::DataSetState::Browse)
        AfficheParent();
}

TfChoixRub::TfChoixRub(QWidget* parent) : TfListeRub(parent, true) {
    bSelectionner->setEnabled(false);
}

void TfChoixRub::FormShow() {
    TfListeRub::FormShow();
    // Replaces the first node, which the base class has just made current. A CodeChoisi of 0 or
    // less becomes 0, which clears the selection.
    tvArbre->Selectionne(CodeChoisi > 0 ? CodeChoisi : 0);
    // Set here again because the button must match the final selection even when no change of node
    // was signalled.
    bSelectionner->setEnabled(tvArbre->currentIndex().isValid());
}

void TfChoixRub::Selectionne() {
    const QModelIndex noeud = tvArbre->currentIndex();
    if (!noeud.isValid()) {
        MsgErreur(this, QStringLiteral("Vous devez sélectionner une rubrique"));
        tvArbre->setFocus();
        return;
    }
    // The tree does not hold the Affect value, so the row itself is looked up before it is tested.
    tRub.FindKey({TArbreRub::Code(noeud)});
    if (tRub.Affect->AsInteger() != 1) {
        MsgErreurFmt(
            this,
            QStringLiteral(
                "La rubrique '%s' n'est pas affectable. Utiliser une sous rubrique ou une autre rubrique"),
            {noeud.data().toString()});
        tvArbre->setFocus();
        return;
    }
    // The results are written only once the choice is accepted, so a refusal leaves the caller's
    // CodeChoisi as it was and the window open.
    CodeChoisi = TArbreRub::Code(noeud);
    LibChoisi = noeud.data().toString();
    accept();
}
