/*
 * Keeps a tree whose nodes are owned from above: the top-level list holds the roots and each node
 * holds its children, so dropping an entry frees its whole branch. TNoeuds makes the changes of
 * structure, after checking that the nodes it is given carry its own address as owner. parent_ is
 * a plain back pointer that must agree with the list holding the node.
 */
#include "libs/ArbreRub.h"

#include <algorithm>
#include <stdexcept>

TRubInfo::TRubInfo(int code, int codeParent, int NbMontants, const QString& categ)
    : Code(code), CodeParent(codeParent), Categ(categ) {
    // Tested before the cast, which would turn -1 into a huge size.
    if (NbMontants < 0)
        throw std::invalid_argument("TRubInfo: negative number of amounts");
    Montants.assign(static_cast<std::size_t>(NbMontants), 0.0);
}

bool TNoeud::Contient(const TNoeud* noeud) const {
    for (; noeud; noeud = noeud->parent_)
        if (noeud == this)
            return true;
    return false;
}

TNoeud* TNoeuds::AddChild(TNoeud* parent, const QString& text) {
    if (parent)
        Verifie(parent);
    std::vector<std::unique_ptr<TNoeud>>& liste = parent ? parent->enfants_ : racines_;
    liste.push_back(std::unique_ptr<TNoeud>(new TNoeud(*this, parent)));
    liste.back()->Text = text;
    return liste.back().get();
}

void TNoeuds::Delete(TNoeud* noeud) {
    Verifie(noeud);
    std::vector<std::unique_ptr<TNoeud>>& freres = Freres(noeud);
    freres.erase(
        std::find_if(freres.begin(), freres.end(), [noeud](const auto& n) { return n.get() == noeud; }));
}

void TNoeuds::MoveTo(TNoeud* noeud, TNoeud* parent) {
    Verifie(noeud);
    if (parent) {
        Verifie(parent);
        // Otherwise the branch would own itself and be cut off from the roots.
        if (noeud->Contient(parent))
            throw std::invalid_argument("TNoeuds::MoveTo: a node cannot move into its own branch");
    }
    std::vector<std::unique_ptr<TNoeud>>& freres = Freres(noeud);
    const auto place =
        std::find_if(freres.begin(), freres.end(), [noeud](const auto& n) { return n.get() == noeud; });
    // The node is taken out before erase, which would otherwise destroy it with its descendants.
    std::unique_ptr<TNoeud> deplace = std::move(*place);
    freres.erase(place);
    deplace->parent_ = parent;
    (parent ? parent->enfants_ : racines_).push_back(std::move(deplace));
}

void TNoeuds::Clear() {
    racines_.clear();
}

std::vector<TNoeud*> TNoeuds::Tous() const {
    std::vector<TNoeud*> tous;
    std::vector<TNoeud*> aVoir;
    // Pushed in reverse because the stack gives back the last one first: roots A and B come out as
    // A, A's descendants, then B.
    for (auto it = racines_.rbegin(); it != racines_.rend(); ++it)
        aVoir.push_back(it->get());
    while (!aVoir.empty()) {
        TNoeud* noeud = aVoir.back();
        aVoir.pop_back();
        tous.push_back(noeud);
        for (auto it = noeud->enfants_.rbegin(); it != noeud->enfants_.rend(); ++it)
            aVoir.push_back(it->get());
    }
    return tous;
}

void TNoeuds::Verifie(const TNoeud* noeud) const {
    if (!noeud || noeud->owner_ != this)
        throw std::invalid_argument("TNoeuds: the node does not belong to this tree");
}

std::vector<std::unique_ptr<TNoeud>>& TNoeuds::Freres(TNoeud* noeud) {
    return noeud->parent_ ? noeud->parent_->enfants_ : racines_;
}
