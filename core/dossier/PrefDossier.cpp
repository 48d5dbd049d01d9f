/*
 * Carries the preferences of the open dossier between the fields of TPrefDossier and the parameter
 * store of the dossier database. A single table, ParcourtCles, ties each key to its description,
 * field and default, and hands them one by one to a visitor. The constructor runs it with Defauts,
 * Charge with Chargeur and Enregistre with Enregistreur, so a preference added to the table is
 * initialised, loaded and saved without further code. Loading ends with a save, so values
 * corrected while reading go back to the store. The alias dbnLedgora must point at the dossier
 * before Charge or Enregistre is called.
 */
#include "dossier/PrefDossier.h"

#include "base/Decimal.h"
#include "data/DataModule.h"
#include "data/LibParam.h"
#include "db/Database.h"
#include "db/Session.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace {

// Packs red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23: Rgb(224, 224, 224) gives
// 0xE0E0E0. Nothing is masked, so a component above 255 would spill into the next one; each must
// stay within 0 to 255.
constexpr qint32 Rgb(int rouge, int vert, int bleu) {
    return rouge | (vert << 8) | (bleu << 16);
}
constexpr qint32 kBlanc = Rgb(255, 255, 255);

// Passed to w_EcritParam with each key saved here. Loading finds a preference by its key alone and
// does not look at this type.
const QString kTypePreference = QStringLiteral("D");

// How a stored number becomes an integer preference.
enum class Lecture { Tronque, Arrondi };

// Calls the visitor for every key, in the order of saving, with its description, its field and its
// default.
template <class Visiteur> void ParcourtCles(TPrefDossier& p, Visiteur& v) {
    // The key text is what links a field to its stored value: under a changed key the old value is
    // no longer found, and the default is stored in its place. For this key, the opening of the
    // dossier sets the field back to 0 when RechParCode does not find the account; that correction
    // reaches the store at the next Enregistre.
    v.Entier("CODE_CPTE_DEF", "Code compte par défaut", p.CodeCpteDef, 0);
    v.Booleen("AFF_CONTREVALEUR", "Afficher la devise de contrevaleur", p.AffContrevaleur, true);
    v.Booleen("LISTERUB_AFFCAT", "Afficher la catégorie de rubrique", p.ListeRubAffCat, false);
    v.Booleen("LISTERUB_TOUTDEV", "Développer toute l'arborescence", p.ListeRubToutDev, true);
    v.Entier("BANDEAU_COULFOND", "Couleur fond bandeau surgissant", p.BandeauCoulFond, Rgb(224, 224, 224));
    v.Entier("BANDEAU_COULFONDTITRE", "Couleur fond titre bandeau surgissant", p.BandeauCoulFondTitre,
             Rgb(128, 128, 128));
    v.Entier("BANDEAU_COULTITRE", "Couleur titre bandeau surgissant", p.BandeauCoulTitre, kBlanc);
    v.Booleen("COMP_COMP", "Compresser le dossier", p.CompComp, false);
    // The one key with limits narrower than its field, which is why the reading mode has to be
    // spelled out before them. A stored 12 loads as 9, -3 as 0 and 6.9 as 6.
    v.Entier("COMP_TAUX", "Taux compression dossier (0-9)", p.CompTaux, 6, Lecture::Tronque, 0, 9);
    v.Booleen("SVG_RAPPELAUTO", "Rappel de sauvegarde", p.SvgRappelAuto, true);
    v.Entier("SVG_NBJOURS", "Rappel de sauvegarde, nombre de jours", p.SvgNbJours, 30);
    // Negative values are meaningful here, so no limits are given: the defaults of
    // Chargeur::Entier cover the whole signed range and let -7 through unchanged.
    v.Entier("CHQ_FORMAT", "Format des numéros chèque automatiques", p.ChqFormat, -7);
    v.Booleen("CPTE_FORMAT_FR", "Comptes bancaires au format Français", p.CpteFormatFr, true);
    v.Booleen("SAI_ANNEE", "Vérifier l'année en saisie", p.SaiAnnee, false);
    v.Booleen("SAI_CATRUB", "Vérifier la catégorie de rubrique en saisie", p.SaiCatRub, false);
    v.Booleen("SAI_ECRINUL", "Avertir quand écriture à montant nul", p.SaiEcriNul, true);
    v.Booleen("SAI_CONFSUPPR", "Confirmer les suppressions d'écriture", p.SaiConfSuppr, true);
    v.Booleen("SAI_VERRRAPPR", "Verrouiller les écritures rapprochées", p.SaiVerrRappr, false);
    v.Booleen("SAI_RECHOPERTIERS", "Rechercher dernière opération sur le tiers", p.SaiRechOperTiers, true);
    v.Booleen("GESTCPTES_COL_CODEBQE", "Gestionnaire cptes, colonne Code banque", p.GestCptesColCodeBqe,
              false);
    v.Booleen("GESTCPTES_COL_GUICHETBQE", "Gestionnaire cptes, colonne Code guichet",
              p.GestCptesColGuichetBqe, false);
    v.Booleen("GESTCPTES_COL_CLERIB", "Gestionnaire cptes, colonne Clé RIB", p.GestCptesColCleRib, false);
    v.Booleen("GESTCPTES_COL_NUMCPTE", "Gestionnaire cptes, colonne Numéro cpte", p.GestCptesColNumCpte,
              true);
    v.Booleen("GESTCPTES_COL_NOMBQE", "Gestionnaire cptes, colonne Nom banque", p.GestCptesColNomBqe, true);
    v.Booleen("GESTCPTES_COL_DVISE", "Gestionnaire cptes, colonne Devise", p.GestCptesColDvise, false);
    v.Booleen("GESTCPTES_COL_NBOPER", "Gestionnaire cptes, colonne Nbre opérations", p.GestCptesColNbOper,
              true);
    v.Booleen("GESTCPTES_COL_EUROS", "Gestionnaire cptes, colonne Contrevaleur Euros", p.GestCptesColEuros,
              false);
    v.Booleen("GESTCPTES_COL_SOLDEDIFF", "Gestionnaire cptes, colonne Solde différé", p.GestCptesColSoldeDiff,
              false);
    v.Booleen("GESTCPTES_AFFCPTESVERR", "Gestionnaire cptes, Afficher cptes verrouillés",
              p.GestCptesAffCptesVerr, true);
    v.Booleen("LCPTES_MONO", "Livre de compte monoinstance", p.LCptesMono, false);
    v.Booleen("LCPTES_MULTICPTES", "Livre de comptes, Plusieurs fiches par compte", p.LCptesMultiCptes,
              false);
    v.Booleen("LCPTES_OUVERTUREAUTO", "Livre de comptes, Ouverture automatique", p.LCptesOuvertureAuto,
              false);
    v.Booleen("LCPTES_COL_PAIMNT", "Livre de comptes, colonne Paiement", p.LCptesColPaimnt, true);
    v.Booleen("LCPTES_COL_TIERS", "Livre de comptes, colonne Tiers", p.LCptesColTiers, true);
    v.Booleen("LCPTES_COL_RUB", "Livre de comptes, colonne Rubrique", p.LCptesColRub, false);
    v.Booleen("LCPTES_COL_NR", "Livre de comptes, colonne Numéro", p.LCptesColNr, false);
    v.Booleen("LCPTES_COL_DTVAL", "Livre de comptes, colonne Date valeur", p.LCptesColDtVal, false);
    v.Booleen("LCPTES_COL_EUROS", "Livre de comptes, colonne Contrevaleur Euros", p.LCptesColEuros, true);
    v.Booleen("ECHEANC_COL_PAIMNT", "Echéancier, colonne Paiement", p.EcheancColPaimnt, false);
    v.Booleen("ECHEANC_COL_TIERS", "Echéancier, colonne Tiers", p.EcheancColTiers, true);
    v.Booleen("ECHEANC_COL_RUB", "Echéancier, colonne Rubrique", p.EcheancColRub, false);
    v.Booleen("ECHEANC_COL_PERIOD", "Echéancier, colonne Périodicité", p.EcheancColPeriod, false);
    v.Booleen("ECHEANC_COL_LIB", "Echéancier, colonne Libellé", p.EcheancColLib, true);
    v.Booleen("ECHEANC_COL_EUROS", "Echéancier, colonne Contrevaleur Euros", p.EcheancColEuros, true);
    v.Booleen("ECHEANC_RAPPEL", "Echéancier, Rappel des échéances", p.EcheancRappel, true);
    // Rounded instead of truncated, with halves going to the even number: a stored 5.6 gives 6,
    // 4.5 gives 4 and 5.5 gives 6.
    v.Entier("ECHEANC_NBJOURS", "Echéancier, Nbre de jours avant échéance", p.EcheancNbJours, 5,
             Lecture::Arrondi);
    v.Booleen("ECHEANC_AFF_ECHSAI", "Echéancier, Afficher les échéances saisies", p.EcheancAffEchSai, true);
    v.Entier("ECHEANC_RAPPEL_OPT", "Echéancier, Option sélectionnée rappel échéances", p.EcheancRappelOpt, 0);
    v.Booleen("ECHEANC_OUVERTUREAUTO", "Echéancier, Ouverture automatique", p.EcheancOuvertureAuto, false);
    // Takes no default: Defauts and Chargeur each supply true (type 2) for it themselves, and the
    // two must agree.
    v.TypeVariation("GESTPORTEF_TYPEVAR", "Type variation calculée", p.GestPortefTypeVar);
    v.Booleen("GESTPORTEF_COL_CODEBQE", "Gestionnaire portefeuille, colonne Code banque",
              p.GestPortefColCodeBqe, false);
    v.Booleen("GESTPORTEF_COL_GUICHETBQE", "Gestionnaire portefeuille, colonne Code guichet",
              p.GestPortefColGuichetBqe, false);
    v.Booleen("GESTPORTEF_COL_NOMBQE", "Gestionnaire portefeuille, colonne Nom banque", p.GestPortefColNomBqe,
              true);
    v.Booleen("GESTPORTEF_COL_NBOPER", "Gestionnaire portefeuille, colonne Nbre opérations",
              p.GestPortefColNbOper, true);
    v.Booleen("GESTPORTEF_COL_CODEBOURSE", "Gestionnaire portefeuille, colonne Code bourse",
              p.GestPortefColCodeBourse, true);
    v.Booleen("GESTPORTEF_COL_TYPE", "Gestionnaire portefeuille, colonne Type placement", p.GestPortefColType,
              true);
    v.Booleen("GESTPORTEF_COL_DVISE", "Gestionnaire portefeuille, colonne Devise", p.GestPortefColDvise,
              false);
    v.Booleen("GESTPORTEF_COL_QTETOT", "Gestionnaire portefeuille, colonne Quantité totale",
              p.GestPortefColQteTot, true);
    v.Booleen("GESTPORTEF_COL_DERNCOURS", "Gestionnaire portefeuille, colonne Dernier cours",
              p.GestPortefColDernCours, true);
    v.Booleen("GESTPORTEF_COL_MTACTUEL", "Gestionnaire portefeuille, colonne Montant actuel",
              p.GestPortefColMtActuel, true);
    v.Booleen("GESTPORTEF_COL_MTHAUT", "Gestionnaire portefeuille, colonne Cours le + haut",
              p.GestPortefColMtHaut, false);
    v.Booleen("GESTPORTEF_COL_MTBAS", "Gestionnaire portefeuille, colonne Cours le + bas",
              p.GestPortefColMtBas, false);
    v.Booleen("GESTPORTEF_COL_VARVAL", "Gestionnaire portefeuille, colonne Variation valeur",
              p.GestPortefColVarVal, true);
    v.Booleen("GESTPORTEF_COL_VARPOURC", "Gestionnaire portefeuille, colonne Variation pourcentage",
              p.GestPortefColVarPourc, true);
    v.Booleen("GESTPORTEF_COL_VARINDIC", "Gestionnaire portefeuille, colonne Indicateur variation",
              p.GestPortefColVarIndic, true);
    v.Booleen("AIDEMEM_RAPPEL", "Aide mémoire, Rappel si notes à échéances", p.AideMemRappel, true);
    v.Entier("TELEMATIQUE_ECARTDT", "Télématique, Rapprochement - Nbre de jours d'écart",
             p.Telematique.EcartDt, 5);
    v.Texte("TELEMATIQUE_REPERTOIRE", "Télématique, Répertoire par défaut", p.Telematique.Repertoire,
            QString());
    // The default separators serve only while the key is absent. The first Charge stores them, so
    // changing the constants later has no effect on a dossier already loaded once.
    v.Texte("TELEMATIQUE_SEPAR_DECIMAL", "Télématique, Séparateur décimal par défaut",
            p.Telematique.SeparDecimal, QString(base::decimal::kDecimalSeparator));
    v.Texte("TELEMATIQUE_SEPAR_MILLIERS", "Télématique, Séparateur des milliers par défaut",
            p.Telematique.SeparMilliers, QString(base::decimal::kThousandsSeparator));
    v.Texte("TELEMATIQUE_FORMAT_DATE", "Télématique, Format des dates par défaut", p.Telematique.FormatDate,
            QString());
    v.Booleen("SON_ACTIVER", "Son, activer les sons", p.SonActiver, true);
    // The index, not the place in this list, ties a key to its event: the keys run 1, 2, 3, 5, 6,
    // 4, 7. Renumbering them in sequence would attach stored sounds to the wrong events.
    v.Texte("SON_VALIDEROPER", "Son, validation opération", p.Sons[1],
            QStringLiteral("Media/Valider operation.wav"));
    v.Texte("SON_AFFICHERDIALOGUE", "Son, affichage dialogue", p.Sons[2],
            QStringLiteral("Media/Afficher dialogue.wav"));
    v.Texte("SON_CHANGERONGLET", "Son, changement onglet", p.Sons[3],
            QStringLiteral("Media/Changer onglet.wav"));
    v.Texte("SON_RAPPROCHEROPER", "Son, rapprocher opération", p.Sons[5],
            QStringLiteral("Media/Rapprocher operation.wav"));
    v.Texte("SON_ANNULEROPER", "Son, annuler opération", p.Sons[6],
            QStringLiteral("Media/Annuler operation.wav"));
    v.Texte("SON_SUPPRIMEROPER", "Son, supprimer opération", p.Sons[4],
            QStringLiteral("Media/Supprimer operation.wav"));
    v.Texte("SON_FENETRESURGISSANTE", "Son, fenêtre surgissante", p.Sons[7],
            QStringLiteral("Media/Fenetre surgissante.wav"));
    v.Booleen("RECH_DATE", "Recherche, sur la date", p.RechDate, false);
    v.Booleen("RECH_PAIEMENT", "Recherche, sur le mode de paiement", p.RechPaiement, false);
    v.Booleen("RECH_TIERS", "Recherche, sur le tiers", p.RechTiers, false);
    v.Booleen("RECH_DEBIT", "Recherche, sur le montant au débit", p.RechDebit, false);
    v.Booleen("RECH_CREDIT", "Recherche, sur le montant au crédit", p.RechCredit, false);
    v.Booleen("RECH_NATURE", "Recherche, sur la nature", p.RechNature, true);
    v.Booleen("RECH_ECH_LIB", "Recherche Echéancier, sur le libellé", p.RechEchLib, true);
    // The field is a quint8, so the limits taken from its type are 0 and 255: a stored -1 loads as
    // 0 and 300 as 255.
    v.Entier("RECH_DIRECTION", "Recherche, sens de la recherche", p.RechDirection, 0);
    v.Booleen("RECH_DIFFMINMAJ", "Recherche, respecter la casse", p.RechDiffMinMaj, false);
    v.Booleen("AFF_MDI_MAXIMISEES", "Affichage, MDI filles maximisées", p.AffMdiMaximisees, false);
    v.Entier("ETATGRAPHIQUE_COUL_FOND", "Etats, couleur de fond", p.EtatGraphiqueCoulFond, kBlanc);
}

// Puts every default in place.
struct Defauts {
    // Ignores keys and descriptions and writes only to the fields, so building a TPrefDossier
    // needs no open database. The method names and parameters must stay in line with the other two
    // visitors, as ParcourtCles is compiled against all three.
    void Booleen(const char*, const char*, bool& champ, bool defaut) { champ = defaut; }
    // T is deduced from the field alone; type_identity_t keeps the default out of the deduction.
    // Without it, the int 6 given for the qint16 CompTaux would make the two deductions conflict
    // and the call would not compile.
    template <class T>
    void Entier(const char*, const char*, T& champ, std::type_identity_t<T> defaut,
                Lecture = Lecture::Tronque, double = 0, double = 0) {
        champ = defaut;
    }
    void Texte(const char*, const char*, QString& champ, const QString& defaut) { champ = defaut; }
    // True stands for type 2, the same result as Chargeur::TypeVariation for a key that is not
    // stored.
    void TypeVariation(const char*, const char*, bool& champ) { champ = true; }
};

// Reads every key; a key that is not stored takes its default.
struct Chargeur {
    // Returns no value when w_LitParam reports failure, which keeps an absent key (the default
    // applies) apart from a stored 0 (a real value).
    static std::optional<double> Nombre(const char* cle) {
        double vn1 = 0;
        if (!w_LitParam(QString::fromUtf8(cle), &vn1))
            return std::nullopt;
        return vn1;
    }

    // The default counts only for an absent key: a stored 0.0 gives false even where the default
    // is true.
    void Booleen(const char* cle, const char*, bool& champ, bool defaut) {
        const std::optional<double> vn1 = Nombre(cle);
        champ = vn1 ? *vn1 == 1.0 : defaut;
    }

    // The stored number truncated (or rounded, halves to even) and kept within [min, max], which
    // default to the range of the field: a value out of range never wraps.
    template <class T>
    void Entier(const char* cle, const char*, T& champ, std::type_identity_t<T> defaut,
                Lecture lecture = Lecture::Tronque, double min = std::numeric_limits<T>::min(),
                double max = std::numeric_limits<T>::max()) {
        // An absent key takes its default as it stands, without passing through the limits, so a
        // default in ParcourtCles must itself lie within them.
        const std::optional<double> vn1 = Nombre(cle);
        if (!vn1) {
            champ = defaut;
            return;
        }
        // Truncation goes towards zero, so -7.9 becomes -7, not -8.
        const double entier = lecture == Lecture::Arrondi ? std::nearbyint(*vn1) : std::trunc(*vn1);
        // NaN is tested first because it compares false with both limits: clamp would return it
        // unchanged and the conversion to an integer would be undefined. It gives 0, not the
        // default. Clamping as a double before the cast keeps the conversion in range, infinities
        // included: 3e9 in a qint32 field becomes 2147483647.
        champ = std::isnan(entier) ? T{0} : static_cast<T>(std::clamp(entier, min, max));
    }

    // Asks w_LitParam for the text only, with null for the other outputs. The choice rests on its
    // result and not on the text, so an empty text that is found stays empty and does not bring
    // the default back.
    void Texte(const char* cle, const char*, QString& champ, const QString& defaut) {
        QString alpha1;
        champ = w_LitParam(QString::fromUtf8(cle), nullptr, nullptr, &alpha1) ? alpha1 : defaut;
    }

    // Stored 1.0 is type 1; any other number is type 2.
    void TypeVariation(const char* cle, const char*, bool& champ) {
        // The reverse of a boolean key: 1.0 gives false, while 2.0, 0.0 or an absent key gives
        // true. Reading this key through Booleen would swap the two types.
        const std::optional<double> vn1 = Nombre(cle);
        champ = !vn1 || *vn1 != 1.0;
    }
};

// Writes every key.
struct Enregistreur {
    // A preference carries either a number or a text: the numeric callers leave alpha1 out, and
    // Texte passes no number.
    static void Ecrit(const char* cle, const char* lib, std::optional<double> vn1,
                      const std::optional<QString>& alpha1 = std::nullopt) {
        // The descriptions contain accented letters, so the literals have to be decoded as UTF-8.
        w_EcritParam(QString::fromUtf8(cle), kTypePreference, QString::fromUtf8(lib), vn1, std::nullopt,
                     alpha1);
    }

    // Writes the exact 1.0 that Chargeur::Booleen tests for. The default is ignored, here as in
    // the other methods, so a field still at its default is written too.
    void Booleen(const char* cle, const char* lib, bool& champ, bool) { Ecrit(cle, lib, champ ? 1.0 : 0.0); }
    // A double holds each value of these integer fields exactly, so a saved number reads back the
    // same. The limits are not applied on saving: a CompTaux of 12 set in memory is written as 12
    // and becomes 9 only at the next load.
    template <class T>
    void Entier(const char* cle, const char* lib, T& champ, std::type_identity_t<T>,
                Lecture = Lecture::Tronque, double = 0, double = 0) {
        Ecrit(cle, lib, static_cast<double>(champ));
    }
    // An empty string is still passed as a text that is present, not as nullopt, so a sound or
    // separator the user has emptied is written as such.
    void Texte(const char* cle, const char* lib, QString& champ, const QString&) {
        Ecrit(cle, lib, std::nullopt, champ);
    }
    // Mirrors Chargeur::TypeVariation: true is written as 2.0 and false as 1.0. Change the two
    // together.
    void TypeVariation(const char* cle, const char* lib, bool& champ) { Ecrit(cle, lib, champ ? 2.0 : 1.0); }
};

} // namespace

// Turns the index 1 to 7 into the array position 0 to 6. The check comes before the cast, as an
// index of 0 would otherwise become a huge unsigned position.
std::size_t TSonsDossier::Position(int Index) {
    if (Index < 1 || Index > NbSons)
        throw std::out_of_range("sound index outside 1..7");
    return static_cast<std::size_t>(Index - 1);
}

// Returns the array element itself, which lets the visitors of ParcourtCles fill a sound like an
// ordinary QString field.
QString& TSonsDossier::operator[](int Index) {
    return fichiers_[Position(Index)];
}

const QString& TSonsDossier::operator[](int Index) const {
    return fichiers_[Position(Index)];
}

// The fields are first zeroed by their initialisers in the class, then get their defaults from the
// same table that Charge uses, so a new object and a load from an empty store give the same
// values.
TPrefDossier::TPrefDossier() {
    Defauts defauts;
    ParcourtCles(*this, defauts);
}

void TPrefDossier::Charge() {
    Chargeur chargeur;
    ParcourtCles(*this, chargeur);
    // Also writes back what the reading corrected: a COMP_TAUX stored as 12 becomes 9, and a
    // boolean stored as 2.0 becomes 0.0. If this save throws, the fields keep the loaded values
    // but the error passes to the caller, and during an opening it makes the opening fail.
    Enregistre();
}

// Commit is reached only once the last key has been written; an exception on the way skips it and
// passes to the caller. When a dossier closes, this runs before the in-use flag is cleared, so a
// failed save leaves the flag set.
void TPrefDossier::Enregistre() {
    db::Transaction transaction(db::Session::instance().DatabaseFor(dbnLedgora));
    Enregistreur enregistreur;
    // The visitor only reads the fields, although it takes them by non-const reference: the table
    // is shared with the visitors that modify them, which is also why this method is not const.
    ParcourtCles(*this, enregistreur);
    transaction.Commit();
}
