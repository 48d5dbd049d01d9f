#pragma once

#include <QHashFunctions>

// The kinds of the main window's child windows, which are also the kinds of its actions: an action
// of a window kind is a context action, shown while a child of that kind is active. Global actions
// belong to the main window itself; the actions kept out of the kind rule are never shown or hidden
// by it.
enum class GenreFenetre : int {
    HorsRegle = -1,
    Global = 0,
    GestCpte = 1,    // account manager
    LivreCpte = 2,   // account registers
    Echeancier = 3,  // schedule
    Budget = 4,      // budgets
    EtatApercu = 5,  // report preview
    AideMemoire = 6, // reminder notes
    Telematique = 7, // bank download
};

// The window kinds, in order.
inline constexpr GenreFenetre kGenresFenetres[] = {
    GenreFenetre::GestCpte,   GenreFenetre::LivreCpte,   GenreFenetre::Echeancier, GenreFenetre::Budget,
    GenreFenetre::EtatApercu, GenreFenetre::AideMemoire, GenreFenetre::Telematique};

// True for the kinds of child windows (neither global nor out of the rule).
constexpr bool EstGenreFenetre(GenreFenetre genre) {
    return genre > GenreFenetre::Global;
}

inline size_t qHash(GenreFenetre genre, size_t graine = 0) noexcept {
    return ::qHash(static_cast<int>(genre), graine);
}
