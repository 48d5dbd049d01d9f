// The registration of child windows and their commands: what each part registers leaves no command
// of its kinds out, and a registration that names an action wrongly is refused.
#include "Parties.h"
#include "Voisins.h"

#include "AncMDI.h"
#include "ApplicationTest.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A notes window, and another class.
class TfNotesEssai : public TfAncMDI {
public:
    // The tag is the window kind, and it has to agree with the kind the class is registered under
    // for its commands to be found.
    explicit TfNotesEssai(QMdiArea* zone) : TfAncMDI(zone) { Tag = GenreFenetre::AideMemoire; }
    void Ajoute() {}
    void Supprime() {}
    // Counts its calls, so a test can tell that the command reached this very window.
    void Traite() { ++traitees; }
    int traitees = 0;
};

// Carries the same tag as TfNotesEssai, so nothing but the class tells the two windows apart.
class TfAutreEssai : public TfAncMDI {
public:
    explicit TfAutreEssai(QMdiArea* zone) : TfAncMDI(zone) { Tag = GenreFenetre::AideMemoire; }
};

// Joins the names with spaces into one string, so a failed comparison prints them in full; the
// order of the names counts.
std::string Texte(const QStringList& noms) {
    return noms.join(QLatin1Char(' ')).toStdString();
}

TEST(RegistreFenetres, everyPartLeavesNoCommandOut) {
    TFenetresVoisines registre;
    EnregistreParties(registre);
    // CommandesNonEnregistrees reports on registered kinds alone, so its empty answer would prove
    // little if this kind were absent.
    EXPECT_TRUE(registre.Fenetres.contains(GenreFenetre::GestCpte));
    EXPECT_TRUE(registre.FabriqueDe(GenreFenetre::GestCpte));
    EXPECT_EQ(Texte(registre.CommandesNonEnregistrees()), "");
}

TEST(RegistreFenetres, aCommandLeftOutIsFound) {
    TFenetresVoisines registre;
    // Registers one of the three commands of this kind; the other two must be reported.
    registre.EnregistreFenetre<TfNotesEssai>(GenreFenetre::AideMemoire, {},
                                             {{"aAideMemTraiter", &TfNotesEssai::Traite}});
    EXPECT_EQ(Texte(registre.CommandesNonEnregistrees()), "aAideMemAjouter aAideMemSupprimer");
    // A command stated as not built yet is not left out.
    TFenetresVoisines complet;
    // A null method still counts as an entry for its action.
    complet.EnregistreFenetre<TfNotesEssai>(GenreFenetre::AideMemoire, {},
                                            {{"aAideMemAjouter", &TfNotesEssai::Ajoute},
                                             {"aAideMemSupprimer", nullptr},
                                             {"aAideMemTraiter", &TfNotesEssai::Traite}});
    EXPECT_EQ(Texte(complet.CommandesNonEnregistrees()), "");
}

TEST(RegistreFenetres, wrongRegistrationsAreRefused) {
    struct Cas {
        const char* nom;
        GenreFenetre genre;
        const char* action;
        const char* seconde; // a second command, or nullptr
    };
    // Each case breaks one rule. The same CSV action that is refused here under HorsRegle is
    // accepted under EtatApercu in the next test.
    const Cas cas[] = {
        {"not a window kind", GenreFenetre::Global, "aAideMemTraiter", nullptr},
        {"out of the rule is not a kind", GenreFenetre::HorsRegle, "aEtatsExporterCSV", nullptr},
        {"unknown action", GenreFenetre::AideMemoire, "aAideMemTraitee", nullptr},
        {"action of another kind", GenreFenetre::AideMemoire, "aGestCpteOuvrir", nullptr},
        {"global action", GenreFenetre::AideMemoire, "aDossierOuvrir", nullptr},
        {"action without command", GenreFenetre::EtatApercu, "aEtatsZoomPersonnalise", nullptr},
        {"action named twice", GenreFenetre::AideMemoire, "aAideMemTraiter", "aAideMemTraiter"},
    };
    for (const Cas& c : cas) {
        TFenetresVoisines registre;
        // A null second name must not be passed on as an action, hence the two forms of the call.
        const auto enregistre = [&] {
            if (c.seconde)
                registre.EnregistreFenetre<TfNotesEssai>(
                    c.genre, {}, {{c.action, &TfNotesEssai::Traite}, {c.seconde, &TfNotesEssai::Traite}});
            else
                registre.EnregistreFenetre<TfNotesEssai>(c.genre, {}, {{c.action, &TfNotesEssai::Traite}});
        };
        EXPECT_THROW(enregistre(), std::logic_error) << c.nom;
        // A refusal leaves the registry untouched, even when the action is named twice and the
        // first entry was valid on its own.
        EXPECT_TRUE(registre.Fenetres.isEmpty()) << c.nom;
    }
}

TEST(RegistreFenetres, aKindIsRegisteredOnce) {
    TFenetresVoisines registre;
    registre.EnregistreFenetre<TfNotesEssai>(GenreFenetre::AideMemoire, {}, {});
    // The second call is refused although it repeats the same class with the same empty lists; it
    // neither replaces nor merges.
    EXPECT_THROW(registre.EnregistreFenetre<TfNotesEssai>(GenreFenetre::AideMemoire, {}, {}),
                 std::logic_error);
    // The actions kept out of the kind rule are the report preview's.
    EXPECT_NO_THROW(registre.EnregistreFenetre<TfNotesEssai>(GenreFenetre::EtatApercu, {},
                                                             {{"aEtatsExporterCSV", &TfNotesEssai::Traite}}));
}

// A command acts on a window of the registered class only, and not while it is not built yet.
TEST(RegistreFenetres, aCommandActsOnTheRegisteredClassOnly) {
    // Qt cannot build a widget without an application object, so this comes before the MDI area.
    ApplicationTest();
    QMdiArea zone;
    TFenetresVoisines registre;
    registre.EnregistreFenetre<TfNotesEssai>(
        GenreFenetre::AideMemoire, {},
        {{"aAideMemTraiter", &TfNotesEssai::Traite}, {"aAideMemSupprimer", nullptr}});
    auto* notes = new TfNotesEssai(&zone);
    auto* autre = new TfAutreEssai(&zone);
    // The lookup takes the window and the action name and returns a pointer to the stored command,
    // which is then called with that window.
    const TFenetresVoisines::CommandeFenetre* traite = registre.CommandeDe(*notes, "aAideMemTraiter");
    ASSERT_NE(traite, nullptr);
    (*traite)(*notes);
    EXPECT_EQ(notes->traitees, 1);
    // A null answer covers four situations: a command registered as not built yet, an action of
    // this kind that was not registered, a window of another class with the same tag, and an
    // action of another kind.
    EXPECT_EQ(registre.CommandeDe(*notes, "aAideMemSupprimer"), nullptr);
    EXPECT_EQ(registre.CommandeDe(*notes, "aAideMemAjouter"), nullptr);
    EXPECT_EQ(registre.CommandeDe(*autre, "aAideMemTraiter"), nullptr);
    EXPECT_EQ(registre.CommandeDe(*notes, "aGestCpteOuvrir"), nullptr);
}

} // namespace
