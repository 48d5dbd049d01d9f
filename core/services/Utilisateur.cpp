#include "Utilisateur.h"

#include <cstdio>

namespace {

// Without a user interface: boxes on standard error, nothing else shown.
class TSansInterface final : public TUtilisateur {
public:
    int MontreBoite(const DemandeBoite& demande) override {
        std::fprintf(stderr, "%s: %s\n", demande.titre.toLocal8Bit().constData(),
                     demande.texte.toLocal8Bit().constData());
        std::fflush(stderr);
        switch (demande.genre) {
        case GenreBoite::Question:
            return IDNO;
        case GenreBoite::Confirmation:
        case GenreBoite::OkAnnuler:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    void MontreErreurInterne(const QStringList&) override {}
    void OuvreAttente(const QString&, const QString&, int) override {}
    void PositionAttente(int) override {}
    void MessageAttente(const QString&) override {}
    void PremierPlanAttente() override {}
    void FermeAttente() override {}
    void MontreSablier(bool) override {}
};

TSansInterface sansInterface;
// Not owned: replacing it deletes nothing, so a caller can keep the pointer DefinitUtilisateur
// returns and install it again later.
TUtilisateur* installe = nullptr;

} // namespace

TUtilisateur& Utilisateur() {
    return installe ? *installe : sansInterface;
}

TUtilisateur* DefinitUtilisateur(TUtilisateur* utilisateur) {
    TUtilisateur* precedent = installe;
    installe = utilisateur;
    return precedent;
}
