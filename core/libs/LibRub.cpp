/*
 * Finds categories and builds, edits and totals the tree that shows them. Loading starts from a
 * parent code, reads its sub-categories through tRubParent and goes down one branch at a time,
 * with the codes already on the branch guarding against loops. Nodes carry a TRubInfo, which the
 * edit and total routines require, while the search skips nodes without one. Whoever adds, moves
 * or deletes a node must keep its parent's images in step with whether it still has children.
 */
#include "libs/LibRub.h"

#include "data/Compteurs.h"
#include "data/DmRubrique.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

#include <QSet>

#include <stdexcept>

namespace {

void ImagesParent(TNoeud* noeud) {
    noeud->ImageIndex = 0;
    noeud->SelectedIndex = 1;
}

void ImagesFeuille(TNoeud* noeud) {
    noeud->ImageIndex = 2;
    noeud->SelectedIndex = 3;
}

void EtatSelonCateg(TNoeud* noeud, const QString& categ) {
    noeud->StateIndex = categ == QLatin1String("R") ? 1 : categ == QLatin1String("D") ? 2 : 3;
}

struct LigneRub {
    int code;
    int parent;
    QString lib;
    QString categ;
};

// The sub-categories of a code, in the order of I_RubParent.
std::vector<LigneRub> SousRubriques(int codeParent) {
    TableRubrique& t = dmRubrique->tRubParent;
    // The rows are copied out before any recursion, because the next level searches the same
    // tRubParent and would lose this level's place.
    std::vector<LigneRub> lignes;
    if (!t.FindKey({codeParent}))
        return lignes;
    for (; !t.Eof() && t.RubParent->AsInteger() == codeParent; t.Next())
        lignes.push_back(
            {t.Code->AsInteger(), t.RubParent->AsInteger(), t.Lib->AsString(), t.Categ->AsString()});
    return lignes;
}

// branche: the codes from the top down to codeParent, which are not entered again.
bool ChargeBranche(TNoeuds& noeuds, TNoeud* noeudParent, int codeParent, int nbMontants, QSet<int>& branche) {
    bool ajoute = false;
    branche.insert(codeParent);
    for (const LigneRub& ligne : SousRubriques(codeParent)) {
        // If 5 and 8 name each other as parent, loading under 5 adds 8, then skips 5 below it, and
        // 8 becomes a leaf.
        if (branche.contains(ligne.code))
            continue;
        TNoeud* noeud =
            AjouteNoeudRub(noeuds, noeudParent, ligne.code, ligne.parent, nbMontants, ligne.lib, ligne.categ);
        ajoute = true;
        if (ChargeBranche(noeuds, noeud, ligne.code, nbMontants, branche))
            ImagesParent(noeud);
        else
            ImagesFeuille(noeud);
    }
    // Taken off on the way back, so a code bars only its own descendants.
    branche.remove(codeParent);
    return ajoute;
}

} // namespace

bool w_RechRubCode(int Code) {
    CreeDmRubrique();
    return RechParCode(dmRubrique->tRub, Code);
}

bool w_RechRubLib(const QString& Lib) {
    CreeDmRubrique();
    return RechSurIndex(dmRubrique->tRub, QStringLiteral("I_Lib"), Lib);
}

bool w_RechRubAbrev(const QString& Abrev) {
    CreeDmRubrique();
    return RechTexteExact(dmRubrique->tRub, QStringLiteral("I_Abrev"), QStringLiteral("Abrev"),
                          db::FrenchUpper(Abrev));
}

bool w_RechRubAbrevLib(const QString& Texte) {
    return w_RechRubLib(Texte) || w_RechRubAbrev(Texte);
}

int w_NouvCodeRub(int Force) {
    return NouvCode(Compteur::Rub, Force);
}

void w_CategRub(int Code, QString& Categ) {
    Categ = w_RechRubCode(Code) ? dmRubrique->tRub.Categ->AsString() : QString();
}

bool w_RubDescendante(int Ancetre, int Code) {
    if (Ancetre == Code)
        return false;
    QSet<int> vus;
    // Climbs from Code through the parents, moving tRub along. With 2 under 5 under 9, asking for
    // 9 and 2 passes 5 and answers true. The climb ends with false at the top (0), at a missing
    // category or at a code already seen, which stops a circular chain.
    while (Ancetre != 0 && Code != 0 && !vus.contains(Code) && w_RechRubCode(Code)) {
        vus.insert(Code);
        const int parent = dmRubrique->tRub.RubParent->AsInteger();
        if (parent == Ancetre)
            return true;
        Code = parent;
    }
    return false;
}

int w_RubUtilise(int Code) {
    if (!w_RechRubCode(Code))
        return 0;
    if (dmRubrique->tRubParent.FindKey({Code}))
        return -1;
    // Later checks overwrite earlier ones: a category used in both Ventil and Tiers gives -4.
    // Sub-categories end the routine sooner, with -1.
    int resultat = 1;
    if (LigneExiste(QStringLiteral("Ventil"), QStringLiteral("Rubrique"), Code))
        resultat = -2;
    if (LigneExiste(QStringLiteral("Budetail"), QStringLiteral("Rubrique"), Code))
        resultat = -3;
    if (LigneExiste(QStringLiteral("Tiers"), QStringLiteral("Rub"), Code))
        resultat = -4;
    return resultat;
}

void ChargeArbreRub(TNoeuds& Noeuds, int NbMontants) {
    ChargeSousArbreRub(Noeuds, nullptr, 0, NbMontants);
}

bool ChargeSousArbreRub(TNoeuds& Noeuds, TNoeud* NoeudParent, int CodeParent, int NbMontants) {
    CreeDmRubrique();
    QSet<int> branche;
    // The categories above NoeudParent in the tree are on the branch too.
    for (TNoeud* n = NoeudParent; n; n = n->Parent())
        if (n->Data())
            branche.insert(n->Data()->Code);
    return ChargeBranche(Noeuds, NoeudParent, CodeParent, NbMontants, branche);
}

TNoeud* AjouteNoeudRub(TNoeuds& Noeuds, TNoeud* Parent, int Code, int CodeParent, int NbMontants,
                       const QString& Lib, const QString& Categ) {
    auto info = std::make_unique<TRubInfo>(Code, CodeParent, NbMontants, Categ);
    TNoeud* noeud = Noeuds.AddChild(Parent, Lib);
    noeud->SetData(std::move(info));
    EtatSelonCateg(noeud, Categ);
    // The new node's own images are left to the caller, as ChargeBranche sets them once it knows
    // whether children follow.
    if (Parent)
        ImagesParent(Parent);
    return noeud;
}

void MajNoeudRub(TNoeuds& Noeuds, TNoeud* Noeud, int Code, int CodeParent, const QString& Lib,
                 const QString& Categ) {
    TRubInfo* info = Noeud->Data();
    if (!info)
        throw std::logic_error("MajNoeudRub: a node without its category");
    if (CodeParent != info->CodeParent) {
        TNoeud* ancienParent = Noeud->Parent();
        // Counted before the move, since afterwards the old parent no longer has this node.
        const bool seulEnfant = ancienParent && ancienParent->Count() == 1;
        // A parent code of 0, or one with no node in the tree, gives MoveTo a null parent.
        TNoeud* nouveauParent = CodeParent != 0 ? RechNoeudRub(Noeuds, CodeParent) : nullptr;
        Noeuds.MoveTo(Noeud, nouveauParent);
        if (seulEnfant)
            ImagesFeuille(ancienParent);
        if (nouveauParent)
            ImagesParent(nouveauParent);
        info->CodeParent = CodeParent;
    }
    info->Code = Code;
    info->Categ = Categ;
    Noeud->Text = Lib;
    EtatSelonCateg(Noeud, Categ);
}

void SupprimeNoeudRub(TNoeuds& Noeuds, TNoeud* Noeud) {
    TNoeud* parent = Noeud->Parent();
    // The parent and its count are read first, because Noeud cannot be used after Delete.
    const bool seulEnfant = parent && parent->Count() == 1;
    Noeuds.Delete(Noeud);
    if (seulEnfant)
        ImagesFeuille(parent);
}

TNoeud* RechNoeudRub(const TNoeuds& Noeuds, int Code) {
    for (TNoeud* noeud : Noeuds.Tous())
        if (noeud->Data() && noeud->Data()->Code == Code)
            return noeud;
    return nullptr;
}

void LibereArbreRub(TNoeuds& Noeuds) {
    // The nodes stay but lose their data, after which RechNoeudRub finds none of them and
    // MajNoeudRub throws.
    for (TNoeud* noeud : Noeuds.Tous())
        noeud->SetData(nullptr);
}

void CumuleNoeudRub(TNoeud* Noeud) {
    TRubInfo* info = Noeud->Data();
    if (!info)
        throw std::logic_error("CumuleNoeudRub: a node without its amounts");
    for (int i = 0; i < Noeud->Count(); ++i) {
        TNoeud* enfant = Noeud->Item(i);
        // The child is totalled first, so its amounts already include its descendants: 10 over 5
        // over 2 becomes 17 over 7 over 2. Sums are made in place, so a second run would count the
        // children again and give 26 over 9 over 2.
        CumuleNoeudRub(enfant);
        const std::vector<double>& montants = enfant->Data()->Montants;
        // at() throws if a child has fewer amounts than its parent.
        for (std::size_t j = 0; j < info->Montants.size(); ++j)
            info->Montants[j] += montants.at(j);
    }
}

void CumuleArbreRub(TNoeuds& Noeuds) {
    for (int i = 0; i < Noeuds.TopCount(); ++i)
        CumuleNoeudRub(Noeuds.TopItem(i));
}
