#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

#include <QAbstractItemModel>
#include <QTreeView>

class QAction;
class QComboBox;
class QMenu;
class QStringListModel;
class TDBCheckBox;
class TDBRadioGroup;

// The category rows as a tree: one node per category, each level in French order of labels. The
// rows are read once (Lit) and sorted once (Charge); the model never writes.
class TModeleRub : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int RoleCode = Qt::UserRole;
    static constexpr int RoleCateg = Qt::UserRole + 1;

    struct Ligne {
        int code;
        QString lib;
        QString categ;
        int parent; // 0: the top level
    };

    using QAbstractItemModel::QAbstractItemModel;

    // Every stored category.
    static QList<Ligne> Lit();
    // Replaces the tree by these rows; a row whose parent is missing or sits on a parent cycle
    // (damaged data) is left out of the tree.
    void Charge(QList<Ligne> lignes);
    // The labels of every row loaded, those left out of the tree included, in French order.
    const QStringList& Libelles() const { return libelles_; }
    // The category's node; invalid when there is none.
    QModelIndex Noeud(int Code) const;
    QList<int> Codes() const;
    void AfficheCategories(bool visibles);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Noeud_ {
        Ligne ligne;
        int parent;      // index in noeuds_, -1 at the top level
        int rang;        // row under its parent
        QList<int> fils; // indexes in noeuds_, in French order
    };
    const QList<int>& Fils(const QModelIndex& parent) const;

    QList<Noeud_> noeuds_;
    QList<int> racines_;
    QStringList libelles_;
    QHash<int, int> parCode_;
    bool categories_ = false;
};

// The tree view of the category manager. A drop inside the tree is only reported (Deplacement): the
// window decides and reloads the model from the stored rows.
class TArbreRub : public QTreeView {
    Q_OBJECT
public:
    explicit TArbreRub(QWidget* parent = nullptr);

    TModeleRub* Modele() const { return modele_; }
    QModelIndex Noeud(int Code) const { return modele_->Noeud(Code); }
    static int Code(const QModelIndex& noeud);
    // The current category's code; 0 when none is current.
    int CodeCourant() const { return Code(currentIndex()); }
    // Makes the category current and visible (none when it is not in the tree).
    void Selectionne(int Code);

    // The dragged node's code and the target's (0: the top level).
    std::function<void(int Source, int Cible)> Deplacement;
    // Whether a drag may start now.
    std::function<bool()> GlisserPermis;

signals:
    void CourantChange();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    TModeleRub* modele_;
};

// The category manager: the tree of income and expense categories with their sub-categories, the
// detail of the selected one, and the list rules. Every write that changes the tree is committed
// first; the tree and the parent list are then rebuilt from the stored rows.
class TfListeRub : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeRub(QWidget* parent = nullptr) : TfListeRub(parent, false) {}
    ~TfListeRub() override;

    TableRubrique tRub;
    TArbreRub* tvArbre;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    TDBEdit* dbeNature;
    QComboBox* cbRubParent;
    TDBRadioGroup* dbrgCateg;
    TDBCheckBox* dbcbAffect;
    QMenu* pmRub;
    QAction* pmRubCateg;

    // Re-parents the category (0: top level) as a drop does.
    void Rattache(int Source, int Cible);
    // Reads the stored categories into the tree and the parent list, keeping the selection.
    void ChargeArbre();

protected:
    TfListeRub(QWidget* parent, bool ModeChoix);
    void FormShow() override;
    void ApresFinModif() override;

private:
    void PositionneRubrique();
    void AfficheParent();
    void ValideRubParent();
    void cbRubParentEdite();
    void PropageCateg();
    void AfficheCategories(bool visibles);
    QString LibelleDe(int code) const;

    bool affichage_ = false;
    int codeAttendu_ = 0;            // the category to select after a rebuild
    QStringListModel* listeParents_; // the labels offered by cbRubParent
};

// The category chooser: CodeChoisi in, the category to preselect (0 or less: none; one that no
// longer exists selects nothing); out, with LibChoisi, the category chosen. Only an assignable
// category can be chosen; the tree cannot be rearranged here.
class TfChoixRub : public TfListeRub {
    Q_OBJECT
public:
    explicit TfChoixRub(QWidget* parent = nullptr);

    int CodeChoisi = 0;
    QString LibChoisi;

protected:
    void FormShow() override;
    void Selectionne() override;
};
