#pragma once

#include "libs/ArbreRub.h"

#include <QString>

// The category library: finders over the category module (created first when needed), the
// category counter, the parent chain, and the category tree. A successful finder leaves the found
// category as the current row of tRub, back on its primary index.

bool w_RechRubCode(int Code);
// Exact label (index I_Lib, which ignores case).
bool w_RechRubLib(const QString& Lib);
// The category whose stored abbreviation is exactly the upper-cased text (a stored lower-case
// abbreviation never matches).
bool w_RechRubAbrev(const QString& Abrev);
// By label, else by abbreviation.
bool w_RechRubAbrevLib(const QString& Texte);
// The next category code (counter DER_CODE_RUB); a Force of 0 or more is taken as the code.
int w_NouvCodeRub(int Force);
// The category's kind; empty when the category does not exist.
void w_CategRub(int Code, QString& Categ);
// True when Ancetre is a strict ancestor of Code; a category is never its own. A parent chain that
// comes back to a category it has passed (damaged data) ends the walk: false.
bool w_RubDescendante(int Ancetre, int Code);
// Whether the category may be deleted: 1 yes; 0 it does not exist; -1 it has sub-categories; else
// the last of these that uses it: -2 a split line, -3 a budget line, -4 a payee's default category.
int w_RubUtilise(int Code);

// Node pictures: a node with children shows 0 (1 selected), a leaf 2 (3 selected); the state
// picture is 1 for an income category, 2 for an expense, 3 for any other kind.

// Adds the whole category tree at the top level (the nodes already there stay).
void ChargeArbreRub(TNoeuds& Noeuds, int NbMontants);
// Adds the sub-categories of CodeParent under NoeudParent, recursively, siblings in the order of
// I_RubParent; true when at least one was added. A category met twice on one branch (a parent cycle
// in damaged data) is not entered again.
bool ChargeSousArbreRub(TNoeuds& Noeuds, TNoeud* NoeudParent, int CodeParent, int NbMontants);
// Adds one node with a new payload; the parent gets the pictures of a node with children. The new
// node's own pictures are left to the caller.
TNoeud* AjouteNoeudRub(TNoeuds& Noeuds, TNoeud* Parent, int Code, int CodeParent, int NbMontants,
                       const QString& Lib, const QString& Categ);
// Brings the node in line with its edited category; a new parent moves it (with its branch) to the
// end of the children of the node of that code, or to the top level when there is none or the code
// is 0. A new parent inside the node's own branch is refused (std::invalid_argument) and changes
// nothing.
void MajNoeudRub(TNoeuds& Noeuds, TNoeud* Noeud, int Code, int CodeParent, const QString& Lib,
                 const QString& Categ);
// Removes the node with its branch and their payloads; a parent left without children gets the
// pictures of a leaf.
void SupprimeNoeudRub(TNoeuds& Noeuds, TNoeud* Noeud);
// The first node, in the tree's order, whose payload has this code; nullptr for none.
TNoeud* RechNoeudRub(const TNoeuds& Noeuds, int Code);
// Frees the payload of every node (the nodes stay).
void LibereArbreRub(TNoeuds& Noeuds);
// Adds into the node the amounts of all its descendants. Every node of the branch needs a payload
// with at least as many amounts as the node (std::logic_error, std::out_of_range otherwise).
void CumuleNoeudRub(TNoeud* Noeud);
// CumuleNoeudRub on every top-level node.
void CumuleArbreRub(TNoeuds& Noeuds);
