// Shows one list window over a dossier with a few sample rows, for looking at it, then ends after
// the number of seconds given (10 by default):
//   shell_lists_apercu rubriques|choixrub|classes|choixclasse|tiers|choixtiers|banques|devises|historique|
//   paiements|classeurs|notes [s]
// With LEDGORA_RACINE set, the dossier is made there and kept.
#include "AideMemoire.h"
#include "Choix.h"
#include "LdgrRes.h"
#include "Lignes.h"
#include "ListeBqe.h"
#include "ListeClasse.h"
#include "ListeClasseur.h"
#include "ListeDvse.h"
#include "ListePaimnt.h"
#include "ListeRub.h"
#include "ListeTiers.h"
#include "UtilisateurFenetres.h"
#include "data/DataModule.h"
#include "data/TablePasswords.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "libs/LibAideMem.h"
#include "libs/LibBqe.h"
#include "libs/LibClass.h"
#include "libs/LibRub.h"
#include "libs/LibTier.h"
#include "services/Globals.h"

#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Writes into the open dossier, so one must be open before the call. The codes are given by hand,
// and rows refer to each other through them.
void Exemples() {
    // A parent of 0 marks a top-level heading; any other value is the code of another row of this
    // table.
    const struct {
        int code, parent;
        const char *lib, *abrev, *categ;
    } rubriques[] = {{1, 0, "Alimentation", "ALIM", "D"}, {2, 1, "Épicerie", "EPIC", "D"},
                     {3, 1, "Restaurant", "REST", "D"},   {4, 0, "Logement", "LOG", "D"},
                     {5, 4, "Loyer", "LOY", "D"},         {6, 4, "Électricité", "ELEC", "D"},
                     {7, 0, "Salaires", "SAL", "R"},      {8, 7, "Prime annuelle", "PRIM", "R"},
                     {9, 0, "Éducation", "EDUC", "D"},    {10, 0, "Cadeaux reçus", "CAD", "R"}};
    // "Épicerie" has parent 1, so it is written with Affect 1 and RubParent 1; "Logement" has
    // parent 0 and gets 0 in both. Labels go through fromUtf8 because some have accents.
    for (const auto& r : rubriques)
        AjouteLigne(QStringLiteral("Rubrique"), {{"Code", r.code},
                                                 {"Lib", QString::fromUtf8(r.lib)},
                                                 {"Abrev", r.abrev},
                                                 {"Categ", r.categ},
                                                 {"Affect", r.parent ? 1 : 0},
                                                 {"RubParent", r.parent},
                                                 {"Nature", QString()}});
    // Rub holds the code of a heading above: 2 is "Épicerie" here, and 6 is "Électricité" for the
    // next third party.
    AjouteLigne(
        QStringLiteral("Tiers"),
        {{"Code", 1}, {"Lib", "Boulangerie Dupont"}, {"Abrev", "BOUL"}, {"Ville", "LYON"}, {"Rub", 2}});
    AjouteLigne(QStringLiteral("Tiers"),
                {{"Code", 2}, {"Lib", "Électricité de la ville"}, {"Abrev", "EDV"}, {"Rub", 6}});
    AjouteLigne(QStringLiteral("Banque"), {{"Code", 1},
                                           {"Nom", "Banque du Port, agence Centre"},
                                           {"Abrev", "BDP"},
                                           {"Num", "30002"},
                                           {"Guichet", "00550"},
                                           {"IBAN", "FR76"}});
    AjouteLigne(QStringLiteral("Classe"), {{"Code", 1}, {"Lib", "Vacances d'été"}, {"Abrev", "VAC"}});
    AjouteLigne(QStringLiteral("Classe"), {{"Code", 2}, {"Lib", "Travaux de la maison"}, {"Abrev", "TRAV"}});
    // Dates are relative to the current day, so whenever the program runs there is one reminder
    // two days late and one due in ten days.
    AjouteLigne(QStringLiteral("Aidemem"), {{"Code", 1},
                                            {"Lib", "Renouveler l'assurance habitation"},
                                            {"Etat", "N"},
                                            {"Dtech", QDate::currentDate().addDays(-2)}});
    AjouteLigne(QStringLiteral("Aidemem"), {{"Code", 2},
                                            {"Lib", "Déclaration de revenus"},
                                            {"Etat", "T"},
                                            {"Dtech", QDate::currentDate().addDays(10)}});
    // The counters follow the rows written.
    w_NouvCodeRub(10);
    // Each call receives the highest code used in its table, 10 for the headings. Adding a sample
    // row means raising the matching number too.
    w_NouvCodeTiers(2);
    w_NouvCodeBqe(1);
    w_NouvCodeClasse(2);
    w_NouvCodeAideMem(2);
}

} // namespace

// Prepares the settings, root and table password, then creates, opens and fills a dossier before
// building the requested window. An unknown or absent name shows nothing: the dossier is still
// made, then closed.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    const QString fenetre = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Text that is not a number gives 0, which closes the window as soon as events are processed.
    const int secondes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;
    qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
    // Both folders are deleted when main returns, so they have to be declared here and not in a
    // narrower block.
    QTemporaryDir reglages, temporaire;
    const QString racine = qEnvironmentVariableIsSet("LEDGORA_RACINE")
                               ? qEnvironmentVariable("LEDGORA_RACINE")
                               : temporaire.path();
    // With a temporary root, the user's settings are redirected as well, so that the display
    // leaves no trace in them. With a root given by the caller, the usual settings are used.
    if (!qEnvironmentVariableIsSet("LEDGORA_RACINE"))
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    DefinitNomApplication(QStringLiteral("Ledgora"));
    DefinitRepDossiers(racine);
    // Given to the session before the dossier is created, since the creation is the first step
    // here that works on tables.
    db::Session::instance().AddPassword(MotPasseTables2());
    // Owned by the application object, which deletes it.
    new TdmLdgrRes(&application);
    const QString rep = w_CreeDossier(QStringLiteral("Martin"), QStringLiteral("Jeanne"),
                                      QStringLiteral("Comptes de la famille"), {}, {}, {}, {}, {}, {},
                                      QStringLiteral("EUR"), {}, {});
    w_OuvreDossier(rep, true);
    Exemples();

    // Armed before any window runs, because exec() below blocks until its window closes. The
    // default of 10 becomes 10000 milliseconds.
    QTimer::singleShot(secondes * 1000, &application, [] { QApplication::exit(0); });
    QTimer::singleShot(secondes * 1000, &application, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    });
    // Stays null for the choices that run their own window and for unknown names, hence the test
    // before exec().
    std::unique_ptr<QDialog> dialogue;
    if (fenetre == QLatin1String("rubriques"))
        dialogue = std::make_unique<TfListeRub>();
    else if (fenetre == QLatin1String("choixrub")) {
        // Kept under its own type first, because CodeChoisi is not a member of QDialog. The value
        // 5 is the sample heading "Loyer", so the window has a choice to start from.
        auto* choix = new TfChoixRub;
        choix->CodeChoisi = 5;
        dialogue.reset(choix);
    } else if (fenetre == QLatin1String("classes"))
        dialogue = std::make_unique<TfListeClasse>();
    else if (fenetre == QLatin1String("choixclasse"))
        dialogue = std::make_unique<TfChoixClasse>();
    else if (fenetre == QLatin1String("choixtiers"))
        dialogue = std::make_unique<TfChoixTiers>();
    else if (fenetre == QLatin1String("tiers"))
        dialogue = std::make_unique<TfListeTiers>();
    else if (fenetre == QLatin1String("banques"))
        dialogue = std::make_unique<TfListeBqe>();
    else if (fenetre == QLatin1String("devises"))
        dialogue = std::make_unique<TfListeDvse>();
    else if (fenetre == QLatin1String("paiements"))
        dialogue = std::make_unique<TfListePaimnt>();
    else if (fenetre == QLatin1String("classeurs"))
        dialogue = std::make_unique<TfListeClasseur>();
    else if (fenetre == QLatin1String("historique")) {
        // The two rates are inverses of each other: 0.152449 times 6.55957 is about 1. A second,
        // earlier date follows so that the history has more than one entry.
        w_EnregTauxChange(QStringLiteral("FRF"), QStringLiteral("EUR"), QDate(2001, 12, 31), 0.152449,
                          6.55957);
        w_EnregTauxChange(QStringLiteral("FRF"), QStringLiteral("EUR"), QDate(1999, 1, 1), 0.15245, 6.5596);
        AfficheHistoTxDvse(QStringLiteral("FRF"), QDateTime::currentDateTime());
    } else if (fenetre == QLatin1String("notes")) {
        // The notes live in the workspace of a main window, not in a dialog. That window is built
        // and registered first, then the application's own loop runs until the timer ends it.
        QMainWindow principale;
        auto* zone = new QMdiArea;
        principale.setCentralWidget(zone);
        principale.resize(900, 600);
        principale.show();
        DefinitFenetrePrincipale(&principale);
        new TfAideMemoire(zone);
        return application.exec();
    } else if (fenetre == QLatin1String("creer")) {
        // Makes the dossier with its samples and shows no window, which is of use with
        // LEDGORA_RACINE, where the folder remains. No event loop runs, so the timers never fire.
        w_FermeDossier();
        return 0;
    }
    if (dialogue)
        dialogue->exec();
    if (dmDossier)
        w_FermeDossier();
    return 0;
}
