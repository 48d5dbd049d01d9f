#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

#include <QTreeWidget>

class QAction;
class QComboBox;
class QMenu;
class TDBCheckBox;
class TDBRadioGroup;

// The tree of the category manager: labels sorted in French order, each node carrying its
// category's code, parent and kind. A drop inside the tree is only reported (Deplacement): the
// window decides and rebuilds the tree from the stored rows.
class TArbreRub : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int RoleCode = Qt::UserRole;
    static constexpr int RoleCateg = Qt::UserRole + 1;

    explicit TArbreRub(QWidget* parent = nullptr);

    // The node of the category; nullptr when there is none.
    QTreeWidgetItem* Noeud(int Code) const;
    static int Code(const QTreeWidgetItem* noeud);

    // The dragged node's code and the target's (0: the top level).
    std::function<void(int Source, int Cible)> Deplacement;
    // Whether a drag may start now.
    std::function<bool()> GlisserPermis;

protected:
    Qt::DropActions supportedDropActions() const override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    QHash<int, QTreeWidgetItem*> noeuds_;
    friend class TfListeRub;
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
    int codeAttendu_ = 0; // the category to select after a rebuild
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
