/*
 * Checks that the preferences of a dossier survive the trip between the fields of TPrefDossier and
 * the rows of the parameter table. Charge reads the rows, falls back on a default where there is
 * none, and writes the result back, while Enregistre saves changed fields as a whole or not at
 * all. The tests look at both ends: the fields directly, and the rows through dmParam or
 * w_LitParam. kDefauts is the reference for a first load, so a key added to the preferences needs
 * a row there too.
 */
#include "DossierTemp.h"

#include "data/DmParam.h"
#include "data/LibParam.h"
#include "db/Errors.h"
#include "dossier/PrefDossier.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "PrintQString.h"

namespace {

// A stored preference: its number (none: a text key, whose number must be Null) or its text.
struct Stocke {
    const char* cle;
    const char* lib;
    // Each row of kDefauts sets either vn1 or alpha1. VerifieLigne dereferences vn1 whenever
    // alpha1 is nullptr, so a row with neither would read an empty optional.
    std::optional<double> vn1;
    const char* alpha1; // nullptr for a number
};

// Every key with its description and its default as stored.
const Stocke kDefauts[] = {
    {"CODE_CPTE_DEF", "Code compte par défaut", 0, nullptr},
    {"AFF_CONTREVALEUR", "Afficher la devise de contrevaleur", 1.0, nullptr},
    {"LISTERUB_AFFCAT", "Afficher la catégorie de rubrique", 0.0, nullptr},
    {"LISTERUB_TOUTDEV", "Développer toute l'arborescence", 1.0, nullptr},
    {"BANDEAU_COULFOND", "Couleur fond bandeau surgissant", 14737632, nullptr},
    {"BANDEAU_COULFONDTITRE", "Couleur fond titre bandeau surgissant", 8421504, nullptr},
    {"BANDEAU_COULTITRE", "Couleur titre bandeau surgissant", 16777215, nullptr},
    {"COMP_COMP", "Compresser le dossier", 0.0, nullptr},
    {"COMP_TAUX", "Taux compression dossier (0-9)", 6, nullptr},
    {"SVG_RAPPELAUTO", "Rappel de sauvegarde", 1.0, nullptr},
    {"SVG_NBJOURS", "Rappel de sauvegarde, nombre de jours", 30, nullptr},
    {"CHQ_FORMAT", "Format des numéros chèque automatiques", -7, nullptr},
    {"CPTE_FORMAT_FR", "Comptes bancaires au format Français", 1.0, nullptr},
    {"SAI_ANNEE", "Vérifier l'année en saisie", 0.0, nullptr},
    {"SAI_CATRUB", "Vérifier la catégorie de rubrique en saisie", 0.0, nullptr},
    {"SAI_ECRINUL", "Avertir quand écriture à montant nul", 1.0, nullptr},
    {"SAI_CONFSUPPR", "Confirmer les suppressions d'écriture", 1.0, nullptr},
    {"SAI_VERRRAPPR", "Verrouiller les écritures rapprochées", 0.0, nullptr},
    {"SAI_RECHOPERTIERS", "Rechercher dernière opération sur le tiers", 1.0, nullptr},
    {"GESTCPTES_COL_CODEBQE", "Gestionnaire cptes, colonne Code banque", 0.0, nullptr},
    {"GESTCPTES_COL_GUICHETBQE", "Gestionnaire cptes, colonne Code guichet", 0.0, nullptr},
    {"GESTCPTES_COL_CLERIB", "Gestionnaire cptes, colonne Clé RIB", 0.0, nullptr},
    {"GESTCPTES_COL_NUMCPTE", "Gestionnaire cptes, colonne Numéro cpte", 1.0, nullptr},
    {"GESTCPTES_COL_NOMBQE", "Gestionnaire cptes, colonne Nom banque", 1.0, nullptr},
    {"GESTCPTES_COL_DVISE", "Gestionnaire cptes, colonne Devise", 0.0, nullptr},
    {"GESTCPTES_COL_NBOPER", "Gestionnaire cptes, colonne Nbre opérations", 1.0, nullptr},
    {"GESTCPTES_COL_EUROS", "Gestionnaire cptes, colonne Contrevaleur Euros", 0.0, nullptr},
    {"GESTCPTES_COL_SOLDEDIFF", "Gestionnaire cptes, colonne Solde différé", 0.0, nullptr},
    {"GESTCPTES_AFFCPTESVERR", "Gestionnaire cptes, Afficher cptes verrouillés", 1.0, nullptr},
    {"LCPTES_MONO", "Livre de compte monoinstance", 0.0, nullptr},
    {"LCPTES_MULTICPTES", "Livre de comptes, Plusieurs fiches par compte", 0.0, nullptr},
    {"LCPTES_OUVERTUREAUTO", "Livre de comptes, Ouverture automatique", 0.0, nullptr},
    {"LCPTES_COL_PAIMNT", "Livre de comptes, colonne Paiement", 1.0, nullptr},
    {"LCPTES_COL_TIERS", "Livre de comptes, colonne Tiers", 1.0, nullptr},
    {"LCPTES_COL_RUB", "Livre de comptes, colonne Rubrique", 0.0, nullptr},
    {"LCPTES_COL_NR", "Livre de comptes, colonne Numéro", 0.0, nullptr},
    {"LCPTES_COL_DTVAL", "Livre de comptes, colonne Date valeur", 0.0, nullptr},
    {"LCPTES_COL_EUROS", "Livre de comptes, colonne Contrevaleur Euros", 1.0, nullptr},
    {"ECHEANC_COL_PAIMNT", "Echéancier, colonne Paiement", 0.0, nullptr},
    {"ECHEANC_COL_TIERS", "Echéancier, colonne Tiers", 1.0, nullptr},
    {"ECHEANC_COL_RUB", "Echéancier, colonne Rubrique", 0.0, nullptr},
    {"ECHEANC_COL_PERIOD", "Echéancier, colonne Périodicité", 0.0, nullptr},
    {"ECHEANC_COL_LIB", "Echéancier, colonne Libellé", 1.0, nullptr},
    {"ECHEANC_COL_EUROS", "Echéancier, colonne Contrevaleur Euros", 1.0, nullptr},
    {"ECHEANC_RAPPEL", "Echéancier, Rappel des échéances", 1.0, nullptr},
    {"ECHEANC_NBJOURS", "Echéancier, Nbre de jours avant échéance", 5, nullptr},
    {"ECHEANC_AFF_ECHSAI", "Echéancier, Afficher les échéances saisies", 1.0, nullptr},
    {"ECHEANC_RAPPEL_OPT", "Echéancier, Option sélectionnée rappel échéances", 0, nullptr},
    {"ECHEANC_OUVERTUREAUTO", "Echéancier, Ouverture automatique", 0.0, nullptr},
    {"GESTPORTEF_TYPEVAR", "Type variation calculée", 2.0, nullptr},
    {"GESTPORTEF_COL_CODEBQE", "Gestionnaire portefeuille, colonne Code banque", 0.0, nullptr},
    {"GESTPORTEF_COL_GUICHETBQE", "Gestionnaire portefeuille, colonne Code guichet", 0.0, nullptr},
    {"GESTPORTEF_COL_NOMBQE", "Gestionnaire portefeuille, colonne Nom banque", 1.0, nullptr},
    {"GESTPORTEF_COL_NBOPER", "Gestionnaire portefeuille, colonne Nbre opérations", 1.0, nullptr},
    {"GESTPORTEF_COL_CODEBOURSE", "Gestionnaire portefeuille, colonne Code bourse", 1.0, nullptr},
    {"GESTPORTEF_COL_TYPE", "Gestionnaire portefeuille, colonne Type placement", 1.0, nullptr},
    {"GESTPORTEF_COL_DVISE", "Gestionnaire portefeuille, colonne Devise", 0.0, nullptr},
    {"GESTPORTEF_COL_QTETOT", "Gestionnaire portefeuille, colonne Quantité totale", 1.0, nullptr},
    {"GESTPORTEF_COL_DERNCOURS", "Gestionnaire portefeuille, colonne Dernier cours", 1.0, nullptr},
    {"GESTPORTEF_COL_MTACTUEL", "Gestionnaire portefeuille, colonne Montant actuel", 1.0, nullptr},
    {"GESTPORTEF_COL_MTHAUT", "Gestionnaire portefeuille, colonne Cours le + haut", 0.0, nullptr},
    {"GESTPORTEF_COL_MTBAS", "Gestionnaire portefeuille, colonne Cours le + bas", 0.0, nullptr},
    {"GESTPORTEF_COL_VARVAL", "Gestionnaire portefeuille, colonne Variation valeur", 1.0, nullptr},
    {"GESTPORTEF_COL_VARPOURC", "Gestionnaire portefeuille, colonne Variation pourcentage", 1.0, nullptr},
    {"GESTPORTEF_COL_VARINDIC", "Gestionnaire portefeuille, colonne Indicateur variation", 1.0, nullptr},
    {"AIDEMEM_RAPPEL", "Aide mémoire, Rappel si notes à échéances", 1.0, nullptr},
    {"TELEMATIQUE_ECARTDT", "Télématique, Rapprochement - Nbre de jours d'écart", 5, nullptr},
    {"TELEMATIQUE_REPERTOIRE", "Télématique, Répertoire par défaut", std::nullopt, ""},
    {"TELEMATIQUE_SEPAR_DECIMAL", "Télématique, Séparateur décimal par défaut", std::nullopt, ","},
    {"TELEMATIQUE_SEPAR_MILLIERS", "Télématique, Séparateur des milliers par défaut", std::nullopt, "\u00A0"},
    {"TELEMATIQUE_FORMAT_DATE", "Télématique, Format des dates par défaut", std::nullopt, ""},
    {"SON_ACTIVER", "Son, activer les sons", 1.0, nullptr},
    {"SON_VALIDEROPER", "Son, validation opération", std::nullopt, "Media/Valider operation.wav"},
    {"SON_AFFICHERDIALOGUE", "Son, affichage dialogue", std::nullopt, "Media/Afficher dialogue.wav"},
    {"SON_CHANGERONGLET", "Son, changement onglet", std::nullopt, "Media/Changer onglet.wav"},
    {"SON_RAPPROCHEROPER", "Son, rapprocher opération", std::nullopt, "Media/Rapprocher operation.wav"},
    {"SON_ANNULEROPER", "Son, annuler opération", std::nullopt, "Media/Annuler operation.wav"},
    {"SON_SUPPRIMEROPER", "Son, supprimer opération", std::nullopt, "Media/Supprimer operation.wav"},
    {"SON_FENETRESURGISSANTE", "Son, fenêtre surgissante", std::nullopt, "Media/Fenetre surgissante.wav"},
    {"RECH_DATE", "Recherche, sur la date", 0.0, nullptr},
    {"RECH_PAIEMENT", "Recherche, sur le mode de paiement", 0.0, nullptr},
    {"RECH_TIERS", "Recherche, sur le tiers", 0.0, nullptr},
    {"RECH_DEBIT", "Recherche, sur le montant au débit", 0.0, nullptr},
    {"RECH_CREDIT", "Recherche, sur le montant au crédit", 0.0, nullptr},
    {"RECH_NATURE", "Recherche, sur la nature", 1.0, nullptr},
    {"RECH_ECH_LIB", "Recherche Echéancier, sur le libellé", 1.0, nullptr},
    {"RECH_DIRECTION", "Recherche, sens de la recherche", 0, nullptr},
    {"RECH_DIFFMINMAJ", "Recherche, respecter la casse", 0.0, nullptr},
    {"AFF_MDI_MAXIMISEES", "Affichage, MDI filles maximisées", 0.0, nullptr},
    {"ETATGRAPHIQUE_COUL_FOND", "Etats, couleur de fond", 16777215, nullptr},
};

using PrefDossierTest = SurDossier;

// Checks the stored row of a key.
void VerifieLigne(const Stocke& attendu) {
    // The trace names the key in a failure. An ASSERT below leaves only this helper, so the
    // caller's loop still checks the keys that follow.
    SCOPED_TRACE(attendu.cle);
    CreeDmParam();
    TableParam& t = dmParam->tParam;
    // FindKey also moves the cursor to the row, and the field objects read below show the row
    // under the cursor. If the key is missing they would show some other row, hence the ASSERT.
    ASSERT_TRUE(t.FindKey({QString::fromUtf8(attendu.cle)}));
    EXPECT_EQ(t.Type->AsString(), QStringLiteral("D"));
    EXPECT_EQ(t.Lib->AsString(), QString::fromUtf8(attendu.lib));
    // The pointer is tested, not the length: a default of "" is still a text key, whose number
    // must be Null.
    if (attendu.alpha1) {
        EXPECT_TRUE(t.Vn1->IsNull());
        EXPECT_EQ(t.Alpha1->AsString(), QString::fromUtf8(attendu.alpha1));
    } else {
        ASSERT_FALSE(t.Vn1->IsNull());
        EXPECT_EQ(t.Vn1->AsFloat(), *attendu.vn1);
        EXPECT_TRUE(t.Alpha1->IsNull());
    }
}

// Reads back the number stored for a key. When the read fails the test is marked as failed but
// goes on, and the initial -1 is a value that no caller expects.
double Vn1Stocke(const char* cle) {
    double vn1 = -1;
    EXPECT_TRUE(w_LitParam(QString::fromUtf8(cle), &vn1)) << cle;
    return vn1;
}

TEST_F(PrefDossierTest, FirstLoadGivesEveryDefaultAndStoresEveryKey) {
    TPrefDossier prefs;
    // This load is what must create the rows, not only fill the fields: nothing is saved
    // explicitly before the table is checked.
    prefs.Charge();

    for (const Stocke& attendu : kDefauts)
        VerifieLigne(attendu);
    TableParam& t = dmParam->tParam;
    int lignes = 0;
    // First is needed because VerifieLigne left the cursor on the last key it looked for; counting
    // from there would miss the rows before it.
    for (t.First(); !t.Eof(); t.Next())
        ++lignes;
    // Every listed key was found above, so an equal count proves that Charge stored no key missing
    // from kDefauts.
    EXPECT_EQ(lignes, static_cast<int>(std::size(kDefauts)));

    // The fields read by the windows, not only the stored rows.
    EXPECT_TRUE(prefs.AffContrevaleur);
    EXPECT_EQ(prefs.CompTaux, 6);
    EXPECT_EQ(prefs.ChqFormat, -7);
    // This flag is not stored as 0 or 1: its default row holds 2, which reads as true, while 1
    // reads as false.
    EXPECT_TRUE(prefs.GestPortefTypeVar);
    EXPECT_EQ(prefs.Telematique.EcartDt, 5);
    EXPECT_EQ(prefs.Telematique.SeparMilliers, QStringLiteral("\u00A0"));
    // The index in Sons does not follow the order of the rows in kDefauts: the sound for deleting
    // is number 4 and the one for reconciling is number 5, although their rows come the other way
    // round.
    EXPECT_EQ(prefs.Sons[4], QStringLiteral("Media/Supprimer operation.wav"));
    EXPECT_EQ(prefs.Sons[5], QStringLiteral("Media/Rapprocher operation.wav"));
    // The same colour as the stored 14737632, split into its three bytes: 224 + 224 * 256 + 224 *
    // 65536.
    EXPECT_EQ(prefs.BandeauCoulFond, 224 | 224 << 8 | 224 << 16);
}

// A number stored before the first load: what the field reads and what is saved back.
struct CasLecture {
    const char* cle;
    double stocke;
    // Reads the field under test as a double, so that flags and integers of several widths fit one
    // table of cases; a flag gives 0 or 1.
    std::function<double(const TPrefDossier&)> champ;
    double lu;
    // What the row holds after the load. It can differ from both other numbers: a
    // GESTPORTEF_TYPEVAR of 3 reads as true, that is 1, and is stored again as 2.
    double reecrit;
};

TEST_F(PrefDossierTest, StoredNumbersReadAsTheirKindSays) {
    const auto saiAnnee = [](const TPrefDossier& p) { return double(p.SaiAnnee); };
    const auto typeVar = [](const TPrefDossier& p) { return double(p.GestPortefTypeVar); };
    const auto chqFormat = [](const TPrefDossier& p) { return double(p.ChqFormat); };
    const auto nbJours = [](const TPrefDossier& p) { return double(p.EcheancNbJours); };
    const auto compTaux = [](const TPrefDossier& p) { return double(p.CompTaux); };
    // A plain flag is true at 1 but false at 2 or 0.5, whereas GESTPORTEF_TYPEVAR is false at 1
    // and true at 0 or 3. Whole numbers differ by key: SVG_NBJOURS cuts 7.9 to 7, while
    // ECHEANC_NBJOURS rounds 7.6 to 8 and 6.5 to 6. A value beyond the range stops at the bound,
    // so a COMP_TAUX of 12 gives 9 and -3 gives 0.
    const CasLecture cas[] = {
        {"SAI_ANNEE", 2.0, saiAnnee, 0, 0.0},
        {"SAI_ANNEE", 1.0, saiAnnee, 1, 1.0},
        {"SAI_ECRINUL", 0.5, [](const TPrefDossier& p) { return double(p.SaiEcriNul); }, 0, 0.0},
        {"GESTPORTEF_TYPEVAR", 1.0, typeVar, 0, 1.0},
        {"GESTPORTEF_TYPEVAR", 0.0, typeVar, 1, 2.0},
        {"GESTPORTEF_TYPEVAR", 3.0, typeVar, 1, 2.0},
        {"CHQ_FORMAT", -4, chqFormat, -4, -4},
        {"CHQ_FORMAT", -4.7, chqFormat, -4, -4}, // truncated towards zero
        {"SVG_NBJOURS", 7.9, [](const TPrefDossier& p) { return double(p.SvgNbJours); }, 7, 7},
        {"ECHEANC_NBJOURS", 7.6, nbJours, 8, 8}, // rounded
        {"ECHEANC_NBJOURS", 6.5, nbJours, 6, 6}, // halves to even
        {"ECHEANC_NBJOURS", 7.5, nbJours, 8, 8},
        // Out of the field's range: kept at its bound, never wrapped.
        {"COMP_TAUX", 12, compTaux, 9, 9},
        {"COMP_TAUX", -3, compTaux, 0, 0},
        {"RECH_DIRECTION", 300, [](const TPrefDossier& p) { return double(p.RechDirection); }, 255, 255},
        {"CODE_CPTE_DEF", 1e12, [](const TPrefDossier& p) { return double(p.CodeCpteDef); }, 2147483647,
         2147483647},
        {"ETATGRAPHIQUE_COUL_FOND", 255,
         [](const TPrefDossier& p) { return double(p.EtatGraphiqueCoulFond); }, 255, 255},
    };
    for (const CasLecture& c : cas) {
        SCOPED_TRACE(testing::Message() << c.cle << " stored " << c.stocke);
        CreeDmParam();
        // The previous load filled the table with every key. Emptying it leaves the row written
        // next as the only one, so each case starts from the same state, even when a key such as
        // SAI_ANNEE comes twice.
        dmParam->tParam.EmptyTable();
        w_EcritParam(QString::fromUtf8(c.cle), QStringLiteral("D"), QStringLiteral("?"), c.stocke);
        // A new object for each case, so that no field keeps the value read by the case before.
        TPrefDossier prefs;
        prefs.Charge();
        EXPECT_EQ(c.champ(prefs), c.lu);
        // Enregistre is not called here: it is Charge that has replaced the stored number by the
        // one the field stands for, such as 12 by 9.
        EXPECT_EQ(Vn1Stocke(c.cle), c.reecrit);
    }
}

TEST_F(PrefDossierTest, ChangedValuesAreSavedAndReloaded) {
    // Written before the first load, with a value and a description that both differ from the
    // defaults, to show that Charge takes an existing row as it is.
    w_EcritParam(QStringLiteral("SAI_ANNEE"), QStringLiteral("D"), QStringLiteral("Ancienne description"),
                 1.0);
    // A text key: std::nullopt in the place of the number leaves it unset, and the text itself is
    // the last argument.
    w_EcritParam(QStringLiteral("TELEMATIQUE_REPERTOIRE"), QStringLiteral("D"), QStringLiteral("Rép."),
                 std::nullopt, std::nullopt, QStringLiteral("/srv/relevés"));
    TPrefDossier prefs;
    prefs.Charge();
    EXPECT_TRUE(prefs.SaiAnnee);
    EXPECT_EQ(prefs.Telematique.Repertoire, QStringLiteral("/srv/relevés"));

    // Each value assigned here differs from the one just loaded, so a field that Enregistre
    // forgets comes back with its old value and fails below.
    prefs.SaiAnnee = false;
    prefs.ChqFormat = -4;
    prefs.CompComp = true;
    prefs.GestPortefTypeVar = false;
    prefs.BandeauCoulTitre = 0x123456;
    // 200 is above 127, so it would come back as -56 if it passed through a signed byte.
    prefs.RechDirection = 200;
    prefs.Telematique.FormatDate = QStringLiteral("dd/MM/yyyy");
    // An emptied sound has to stay empty after the reload. It must not be taken for a missing row
    // and given its default file again.
    prefs.Sons[4] = QString();
    prefs.Sons[7] = QStringLiteral("Media/Autre.wav");
    prefs.Enregistre();

    // A second object, so that the values compared can only come from the table and not from the
    // memory of prefs.
    TPrefDossier relu;
    relu.Charge();
    EXPECT_FALSE(relu.SaiAnnee);
    EXPECT_EQ(relu.ChqFormat, -4);
    EXPECT_TRUE(relu.CompComp);
    EXPECT_FALSE(relu.GestPortefTypeVar);
    EXPECT_EQ(relu.BandeauCoulTitre, 0x123456);
    EXPECT_EQ(relu.RechDirection, 200);
    EXPECT_EQ(relu.Telematique.FormatDate, QStringLiteral("dd/MM/yyyy"));
    // Not assigned since the first load: saving the other fields must not disturb it. Sons[1]
    // below checks the same for a value that came from a default.
    EXPECT_EQ(relu.Telematique.Repertoire, QStringLiteral("/srv/relevés"));
    EXPECT_EQ(relu.Sons[4], QString());
    EXPECT_EQ(relu.Sons[7], QStringLiteral("Media/Autre.wav"));
    EXPECT_EQ(relu.Sons[1], QStringLiteral("Media/Valider operation.wav"));

    // A description already stored is kept.
    ASSERT_TRUE(dmParam->tParam.FindKey({QStringLiteral("SAI_ANNEE")}));
    EXPECT_EQ(dmParam->tParam.Lib->AsString(), QStringLiteral("Ancienne description"));
}

TEST_F(PrefDossierTest, AFailedSaveLeavesTheStoredPreferencesAsTheyWere) {
    TPrefDossier prefs;
    // Stores the defaults first, so that there are known rows to fall back on: 0 for SAI_ANNEE and
    // an empty text for TELEMATIQUE_REPERTOIRE.
    prefs.Charge();
    prefs.SaiAnnee = true;                             // saved before the text that fails
    prefs.Telematique.Repertoire = QString(300, u'x'); // longer than its field
    EXPECT_THROW(prefs.Enregistre(), db::EDBEngineError);
    // SAI_ANNEE had already been written as 1 when the text failed, so finding 0 again shows that
    // the whole save is undone and not only the row that failed.
    EXPECT_EQ(Vn1Stocke("SAI_ANNEE"), 0.0);
    // Starts from a text other than the expected one, so that the empty result must have been read
    // from the row.
    QString repertoire = QStringLiteral("?");
    EXPECT_TRUE(w_LitParam(QStringLiteral("TELEMATIQUE_REPERTOIRE"), nullptr, nullptr, &repertoire));
    EXPECT_EQ(repertoire, QString());
}

TEST_F(PrefDossierTest, SoundsAreIndexedOneToSeven) {
    // Charge is not called: the default sounds are already there once the object is constructed.
    TPrefDossier prefs;
    EXPECT_EQ(prefs.Sons[7], QStringLiteral("Media/Fenetre surgissante.wav"));
    // The index is checked on both sides: 0 and 8 throw instead of reaching past the seven
    // entries, so a loop over the sounds must start at 1.
    EXPECT_THROW(prefs.Sons[0], std::out_of_range);
    EXPECT_THROW(prefs.Sons[8], std::out_of_range);
}

} // namespace
