#pragma once

#include <QString>

#include <memory>
#include <vector>

// The payload of a node of a category tree.
class TRubInfo {
public:
    // NbMontants amounts, all 0.0; a negative count is refused (std::invalid_argument).
    TRubInfo(int code, int codeParent, int NbMontants, const QString& categ);

    int Code;
    int CodeParent; // 0 at the top level
    QString Categ;  // "R" income, "D" expense, anything else unclassified
    std::vector<double> Montants;
};

class TNoeuds;

// A node of a tree: its text, its pictures (indexes into the image lists of the view that shows it;
// -1 for none) and its payload, which it owns.
class TNoeud {
public:
    TNoeud(const TNoeud&) = delete;
    TNoeud& operator=(const TNoeud&) = delete;

    QString Text;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    int StateIndex = -1;

    TRubInfo* Data() const { return data_.get(); }
    // Replaces the payload (the previous one is freed); nullptr frees it.
    void SetData(std::unique_ptr<TRubInfo> data) { data_ = std::move(data); }

    TNoeud* Parent() const { return parent_; } // nullptr at the top level
    int Count() const { return static_cast<int>(enfants_.size()); }
    TNoeud* Item(int index) const { return enfants_.at(static_cast<std::size_t>(index)).get(); }
    bool HasChildren() const { return !enfants_.empty(); }
    // True when the node is this one or lies below it.
    bool Contient(const TNoeud* noeud) const;

private:
    friend class TNoeuds;
    TNoeud(TNoeuds& owner, TNoeud* parent) : owner_(&owner), parent_(parent) {}

    TNoeuds* owner_;
    TNoeud* parent_;
    std::vector<std::unique_ptr<TNoeud>> enfants_;
    std::unique_ptr<TRubInfo> data_;
};

// The nodes of a tree. Their order is that of a tree view's node list: each node, then its children
// in order. A node passed to these routines must belong to this tree (std::invalid_argument).
class TNoeuds {
public:
    TNoeuds() = default;
    TNoeuds(const TNoeuds&) = delete;
    TNoeuds& operator=(const TNoeuds&) = delete;

    // A new node, last child of the parent (of the top level for nullptr).
    TNoeud* AddChild(TNoeud* parent, const QString& text);
    // Removes the node with its descendants and their payloads.
    void Delete(TNoeud* noeud);
    // Makes the node the last child of the parent (of the top level for nullptr), with its
    // descendants. A parent inside the node's own branch is refused (std::invalid_argument) and
    // changes nothing.
    void MoveTo(TNoeud* noeud, TNoeud* parent);
    void Clear();

    int TopCount() const { return static_cast<int>(racines_.size()); }
    TNoeud* TopItem(int index) const { return racines_.at(static_cast<std::size_t>(index)).get(); }
    // Every node, in the tree's order.
    std::vector<TNoeud*> Tous() const;
    int Count() const { return static_cast<int>(Tous().size()); }

private:
    void Verifie(const TNoeud* noeud) const;
    std::vector<std::unique_ptr<TNoeud>>& Freres(TNoeud* noeud);

    std::vector<std::unique_ptr<TNoeud>> racines_;
};
