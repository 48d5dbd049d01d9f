/*
 * Drives the list, chooser and history windows of the application against a dossier created for
 * each test, then checks stored rows, window state and the exact texts of refusals. Helpers seed
 * tables directly and read columns back through a table of their own, so a check on stored data
 * does not depend on what a window holds in its edit buffer. Where a test seeds rows, it does so
 * before showing the window that reads them. Saves go through the rule behind a window, and
 * message boxes land in a list kept by the main-window fixture. Two tests run from data rows that
 * hold an index into a table of entities or help pages.
 */
#include "CadreMdi.h"
#include "Lignes.h"

#include "AideMemoire.h"
#include "HistoTxDvse.h"
#include "ListeBqe.h"
#include "ListeClasse.h"
#include "ListeClasseur.h"
#include "ListeDvse.h"
#include "ListePaimnt.h"
#include "ListeRub.h"
#include "ListeTiers.h"
#include "TauxSaisis.h"
#include "base/Errors.h"
#include "data/DataModule.h"
#include "db/Database.h"
#include "db/Table.h"
#include "dbui/DBControls.h"
#include "dossier/CreeDossier.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/Outils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>
#include <memory>

namespace {

using Valeurs = QList<std::pair<QString, QVariant>>;

// The stored values of a column, in the order of another one.
QVariantList Colonne(const QString& table, const QString& champ,
                     const QString& ordre = QStringLiteral("Code")) {
    // A table opened here for the read shows what was stored, not the pending edit of a window.
    // The order matters because callers compare the list position by position: with the default,
    // the first value belongs to the lowest Code.
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(table);
    t.SetIndexFieldNames(ordre);
    t.Open();
    QVariantList valeurs;
    for (t.First(); !t.Eof(); t.Next())
        valeurs << t.FieldByName(champ).Value();
    return valeurs;
}

// The table holds exactly these rows.
void Remplace(const QString& table, const QList<QVariantMap>& lignes) {
    // The delete comes first so that the codes given cannot meet rows the dossier already had. An
    // empty list leaves the table empty, which the class chooser test uses. The table name is
    // pasted into the SQL, so pass a literal.
    dmDossier->dbLedgora().ExecSQL(QStringLiteral("delete from ") + table);
    for (const QVariantMap& ligne : lignes)
        AjouteLigne(table, ligne);
}

// A stored category: code, label, abbreviation, kind, parent (0: top level), assignable.
void AjouteRubrique(int code, const char* lib, const char* abrev, const char* categ, int parent,
                    int affect = 1) {
    // Nothing here checks that the parent exists or that the chain ends at 0. The tree test relies
    // on this to store 6 under 7 and 7 under 6.
    AjouteLigne("Rubrique", {{"Code", code},
                             {"Lib", lib},
                             {"Abrev", abrev},
                             {"Categ", categ},
                             {"Affect", affect},
                             {"RubParent", parent}});
}

// Counts the rows of every currency, so tests compare it with a count taken earlier, never with a
// fixed number. The order has no effect on the result.
int NbTaux() {
    return Colonne(QStringLiteral("Changedv"), QStringLiteral("Cours"), QStringLiteral("Devise1")).size();
}

// Fills the current record of the rule's table and saves it through the rule; the message of a
// refusal, empty when saved.
QString Enregistre(TRegleFiche& regle, const Valeurs& valeurs, QList<DemandeBoite>& boites) {
    // The table is the window's own, so the record written is the one the window currently stands
    // on.
    db::DataSet& table = regle.Table();
    // After Append the table is already in Insert, and that state must be kept or the new record
    // would be lost. A browsed record is put in Edit even when no value is given, so an unchanged
    // record can be saved again through the rule.
    if (table.State() == db::DataSetState::Browse)
        table.Edit();
    for (const auto& [champ, valeur] : valeurs)
        table.FieldByName(champ).SetValue(valeur);
    // Counted before the save so that a box left by an earlier step is not taken for the message
    // of this refusal.
    const qsizetype avant = boites.size();
    // Only EAbort counts as a refusal. Another exception, such as a database error, passes through
    // to the test.
    try {
        regle.Enregistre();
    } catch (const base::EAbort&) {
        // A refused save leaves the record pending. Cancelling it brings back the stored values,
        // so the next call starts from Browse and one refusal does not spill into the following
        // check.
        if (table.State() != db::DataSetState::Browse)
            table.Cancel();
        // A refusal that showed no box gets a text of its own, since an empty string would read as
        // a successful save.
        return boites.size() > avant ? boites.last().texte : QStringLiteral("<refus muet>");
    }
    return QString();
}

QString Enregistre(TfListeFiche& fenetre, const Valeurs& valeurs, QList<DemandeBoite>& boites) {
    return Enregistre(fenetre.Regle(), valeurs, boites);
}

// An open window of the shared rule.
struct Fiche {
    // The rule is obtained from the window, so use regle only while fenetre is alive.
    std::unique_ptr<QWidget> fenetre;
    TRegleFiche& regle;
};

// One entity of the shared rule: its window, the fields a record needs beside its label and
// abbreviation, and the texts of its refusals.
struct Entite {
    // The zone is there for the notes window, which is created with it; the factories made by
    // Fabrique ignore it.
    std::function<Fiche(QMdiArea* zone)> fenetre;
    QString champLib;
    std::function<Valeurs(int n)> autres; // the other fields of the n-th record
    QString libObligatoire;
    QString abrevObligatoire; // empty: the entity has no abbreviation
    QString libDouble;        // with %1 the label
    QString abrevDouble;      // with %1 the abbreviation, %2 the other record's label
};

// Gives windows of different types one common signature, so that one test body can run on each of
// them.
template <class Fenetre> std::function<Fiche(QMdiArea*)> Fabrique() {
    return [](QMdiArea*) {
        auto fenetre = std::make_unique<Fenetre>();
        // Taken before the move: a braced list is evaluated left to right, so inside it fenetre
        // would already be null when its rule was asked for.
        TRegleFiche& regle = fenetre->Regle();
        return Fiche{std::move(fenetre), regle};
    };
}

const auto kSansAutres = [](int) { return Valeurs{}; };

// A plain function rather than a lambda in a std::function, so that its address fits the bare
// pointer held by Aide. No window exists until the pointer is called.
template <class Fenetre> std::unique_ptr<QWidget> Nouvelle() {
    return std::make_unique<Fenetre>();
}

// Each window with a help button: its name, the page it opens, the window.
struct Aide {
    const char* nom;
    // Without extension; the test adds ".htm" before comparing.
    QString page;
    std::unique_ptr<QWidget> (*fenetre)();
};
// A list and the chooser of the same entity share one page. The order is fixed, because the test
// finds its entry by the index its data function stored.
QList<Aide> Aides() {
    return {{"rubriques", "Rub_liste", &Nouvelle<TfListeRub>},
            {"choix de rubrique", "Rub_liste", &Nouvelle<TfChoixRub>},
            {"classes", "Cla_liste", &Nouvelle<TfListeClasse>},
            {"choix de classe", "Cla_liste", &Nouvelle<TfChoixClasse>},
            {"tiers", "Tiers_liste", &Nouvelle<TfListeTiers>},
            {"choix de tiers", "Tiers_liste", &Nouvelle<TfChoixTiers>},
            {"banques", "Banq_liste", &Nouvelle<TfListeBqe>},
            {"devises", "Dvse_liste", &Nouvelle<TfListeDvse>},
            {"historique des taux", "Dvse_txchange", &Nouvelle<TfHistoTxDvse>},
            {"paiements", "Paimnt_liste", &Nouvelle<TfListePaimnt>},
            {"classeurs", "Clsr_liste", &Nouvelle<TfListeClasseur>}};
}

// Rebuilt on each call in the same order, so an index recorded by the data function finds the same
// entity later. The texts must match those shown to the user to the letter, with %1 and %2 still
// open for the test to fill.
QList<std::pair<const char*, Entite>> Entites() {
    return {
        {"classes",
         {Fabrique<TfListeClasse>(), "Lib", kSansAutres, "Le nom de la classe est obligatoire",
          "L'abréviation de la classe est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour une autre classe",
          "L'abréviation '%1' a déjà été utilisée pour la classe '%2'."}},
        {"tiers",
         {Fabrique<TfListeTiers>(), "Lib", kSansAutres, "Le libellé du tiers est obligatoire",
          "L'abréviation du tiers est obligatoire", "Le libellé '%1' a déjà été utilisé pour un autre tiers",
          "L'abréviation '%1' a déjà été utilisée pour le tiers '%2'."}},
        {"banques",
         {Fabrique<TfListeBqe>(), "Nom", kSansAutres, "Le nom de la banque est obligatoire",
          "L'abréviation de la banque est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour une autre banque",
          "L'abréviation '%1' a déjà été utilisée pour la banque '%2'."}},
        {"paiements",
         {Fabrique<TfListePaimnt>(), "Lib", kSansAutres, "Le libellé du mode de paiement est obligatoire",
          "L'abréviation du mode de paiement est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour un autre mode de paiement",
          "L'abréviation '%1' a déjà été utilisée pour le mode de paiement '%2'."}},
        {"classeurs",
         {Fabrique<TfListeClasseur>(), "Lib", kSansAutres, "Le nom du classeur est obligatoire",
          "L'abréviation du classeur est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour un autre classeur",
          "L'abréviation '%1' a déjà été utilisée pour le classeur '%2'."}},
        {"rubriques",
         {Fabrique<TfListeRub>(), "Lib", kSansAutres, "Le libellé de rubrique est obligatoire",
          "L'abréviation de la rubrique est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour une autre rubrique",
          "L'abréviation '%1' a déjà été utilisée pour la rubrique '%2'."}},
        {"devises",
         {Fabrique<TfListeDvse>(), "Lib",
          [](int n) {
              // A currency also needs a code, and a different one for each record, or the second
              // would clash with the first. n = 1 gives "XAB" and symbol "1", n = 2 gives "XAC".
              // Keep n below 26 so that the last character stays a letter.
              return Valeurs{{"Code", QStringLiteral("XA") + QChar('A' + n)}, {"Symb", QString::number(n)}};
          },
          "Le libellé de la devise est obligatoire", "L'abréviation de la devise est obligatoire",
          "Le libellé '%1' a déjà été utilisé pour une autre devise",
          "L'abréviation '%1' a déjà été utilisée pour la devise '%2'."}},
        {"notes",
         {[](QMdiArea* zone) {
              // The typed pointer is kept only to reach the rule. Fiche owns the window although
              // it is created with the zone, and the test's local Fiche is destroyed before
              // cleanup takes the main window away.
              auto* notes = new TfAideMemoire(zone);
              return Fiche{std::unique_ptr<QWidget>(notes), notes->Regle()};
          },
          "Lib",
          kSansAutres,
          "Le libellé de la note est obligatoire",
          {},
          "Le libellé '%1' a déjà été utilisé pour une autre note",
          {}}},
    };
}

} // namespace

// QtTest runs each private slot as a test, with init and cleanup around each one and around each
// data row. Every run therefore gets its own dossier, and the rows, rates or defaults changed by
// one test do not reach the next.
class TestListes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        // The main-window fixture comes first because its env records the boxes, including those
        // that creating or opening the dossier may show.
        cadre_ = std::make_unique<CadreMdi>();
        cadre_->env.boites.clear();
        // EUR is the currency given to the dossier, and the tests on exchange rates quote against
        // it.
        const QString rep = w_CreeDossier(QStringLiteral("Durand"), QStringLiteral("Paul"), {}, {}, {}, {},
                                          {}, {}, {}, QStringLiteral("EUR"), {}, {});
        // An empty path means the dossier was not created. A failed check in init makes QtTest
        // skip the test itself, so the tests can use dmDossier without checking it again.
        QVERIFY(!rep.isEmpty());
        w_OuvreDossier(rep, true);
        QVERIFY(dmDossier);
        // Cleared again after opening, so that a test which counts the boxes or reads the last one
        // sees its own.
        cadre_->env.boites.clear();
    }

    void cleanup() { cadre_.reset(); }

    // The shared save rule, run against every list: required trimmed fields, duplicates refused when
    // changed, a rename that changes only the case accepted, an unchanged re-save accepted.
    void reglesDEnregistrement() {
        // The index into Entites(), set by the data function below.
        QFETCH(int, rang);
        const Entite entite = Entites().at(rang).second;
        Fiche fiche = entite.fenetre(cadre_->zone);
        fiche.fenetre->show();
        TRegleFiche& regle = fiche.regle;
        // The check is retried while events are processed, because a table may open only after
        // show() has returned.
        QTRY_VERIFY(regle.Table().Active());
        const bool abreviation = !entite.abrevObligatoire.isEmpty();
        QList<DemandeBoite>& boites = cadre_->env.boites;
        // Appends and saves one record. It returns the refusal text or an empty string, and after
        // a success the new record is the current one.
        const auto nouveau = [&](const QString& lib, const QString& abrev, int n) {
            regle.Table().Append();
            // The two rates of a currency live in controls of the window, not in fields of its
            // table, so the list of values cannot carry them. Without them the save would be
            // refused for a missing rate before the rules tested here could be seen. The pair is
            // consistent: 1 / 2 = 0.5.
            if (auto* dvse = dynamic_cast<TfListeDvse*>(fiche.fenetre.get())) {
                dvse->sneTxDvseEuro->SetAsDouble(2);
                dvse->sneTxEuroDvse->SetAsDouble(0.5);
            }
            Valeurs valeurs = entite.autres(n);
            valeurs << std::pair<QString, QVariant>{entite.champLib, lib};
            // The notes have no abbreviation, so the field is not written for them.
            if (abreviation)
                valeurs << std::pair<QString, QVariant>{"Abrev", abrev};
            return Enregistre(regle, valeurs, boites);
        };
        // The label is stored without its outer spaces, which the next check reads back from the
        // record just saved.
        QCOMPARE(nouveau(QStringLiteral("  Zéphyr  "), QStringLiteral("ZEP"), 1), QString());
        QCOMPARE(regle.Table().FieldByName(entite.champLib).AsString(), QStringLiteral("Zéphyr"));
        // A second record is needed for the duplicate checks, and it becomes the one the refusals
        // below act on.
        QCOMPARE(nouveau(QStringLiteral("Alizé"), QStringLiteral("ALI"), 2), QString());

        // Alizé is current: each refusal leaves it as stored.
        const QString lib = entite.champLib;
        // Three spaces are not an empty string, so this refusal shows that trimming comes before
        // the test for a required field.
        QCOMPARE(Enregistre(regle, {{lib, "   "}}, boites), entite.libObligatoire);
        // The spaces around the label do not get it past the duplicate check, and the message
        // quotes it trimmed.
        QCOMPARE(Enregistre(regle, {{lib, " Zéphyr "}}, boites), entite.libDouble.arg("Zéphyr"));
        if (abreviation) {
            QCOMPARE(Enregistre(regle, {{"Abrev", ""}}, boites), entite.abrevObligatoire);
            QCOMPARE(Enregistre(regle, {{"Abrev", "ZEP"}}, boites), entite.abrevDouble.arg("ZEP", "Zéphyr"));
        }
        // With no value changed the record must not be taken for a duplicate of itself.
        QCOMPARE(Enregistre(regle, {}, boites), QString());
        // Labels are compared without regard to case, as the "zéphyr" check below shows, so
        // "ALIZÉ" equals the stored "Alizé". It is accepted because the only match is the record
        // itself.
        QCOMPARE(Enregistre(regle, {{lib, "ALIZÉ"}}, boites), QString());
        QCOMPARE(regle.Table().FieldByName(lib).AsString(), QStringLiteral("ALIZÉ"));
        // Here the match is another record, so a difference of case alone is refused. The helper
        // then cancels the insertion.
        QCOMPARE(nouveau(QStringLiteral("zéphyr"), QStringLiteral("NEW"), 3), entite.libDouble.arg("zéphyr"));
        // With the refused record cancelled, nothing is pending, so both buttons must be off.
        QVERIFY(!fiche.fenetre->findChild<QPushButton*>("bOK")->isEnabled());
        QVERIFY(!fiche.fenetre->findChild<QPushButton*>("bAnnuler")->isEnabled());
    }
    void reglesDEnregistrement_data() {
        QTest::addColumn<int>("rang");
        const auto entites = Entites();
        // The entity's name becomes the name of the data row, and only its index travels to the
        // test.
        for (int i = 0; i < entites.size(); ++i)
            QTest::newRow(entites.at(i).first) << i;
    }

    // Typed through the controls: a refused save keeps what was typed, and the next OK saves it.
    void saisieAuClavier() {
        TfListeRub fenetre;
        fenetre.show();
        // Focus moves only take effect in an active window, and the typed text depends on the
        // field having the focus.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        fenetre.bAjouter->click();
        QTest::keyClicks(fenetre.dbeLib, "Vacances");
        // The button is clicked instead of calling Enregistre, because that helper cancels after a
        // refusal and would wipe the state checked here.
        fenetre.bOK->click();
        QCOMPARE(cadre_->env.boites.last().texte,
                 QStringLiteral("L'abréviation de la rubrique est obligatoire"));
        // Still in Insert, with the label intact: the refusal must not cost the user what was
        // typed.
        QCOMPARE(fenetre.tRub.State(), db::DataSetState::Insert);
        QCOMPARE(fenetre.tRub.Lib->AsString(), QStringLiteral("Vacances"));
        fenetre.dbeAbrev->setFocus();
        // Typed in lower case and stored as "VAC".
        QTest::keyClicks(fenetre.dbeAbrev, "vac");
        fenetre.bOK->click();
        QCOMPARE(fenetre.tRub.State(), db::DataSetState::Browse);
        // An exact one-row comparison also shows that a new dossier starts without categories,
        // which is why other tests can seed codes from 1 upward.
        QCOMPARE(Colonne("Rubrique", "Lib"), QVariantList{"Vacances"});
        QCOMPARE(Colonne("Rubrique", "Abrev"), QVariantList{"VAC"});
        // The tree moves to the category just saved.
        QCOMPARE(fenetre.tvArbre->currentIndex().data().toString(), QStringLiteral("Vacances"));
    }

    // Each level of the tree in French order: accents beside their letter, case only as a
    // tie-break; a row on a parent cycle is left out of the tree, not of the parent list.
    void arbreEnOrdreFrancais() {
        // The codes run against the alphabet on purpose, so a list left in code order would fail.
        // A comparison by character value would fail too: it gives eau, zoo, École, since É comes
        // after z.
        AjouteRubrique(1, "zoo", "ZOO", "D", 0);
        AjouteRubrique(2, "École", "ECO", "D", 0);
        AjouteRubrique(3, "eau", "EAU", "D", 0);
        AjouteRubrique(4, "Été", "ETE", "D", 2);
        AjouteRubrique(5, "Ecran", "ECR", "D", 2);
        // 6 and 7 are each other's parent, so neither can be reached from the top level. Building
        // the tree has to end all the same.
        AjouteRubrique(6, "Boucle", "BOU", "D", 7);
        AjouteRubrique(7, "Cycle", "CYC", "D", 6);
        TfListeRub fenetre;
        fenetre.show();
        const TModeleRub& modele = *fenetre.tvArbre->Modele();
        // Reads the direct children of one node only; an empty index stands for the top level.
        const auto libelles = [&](const QModelIndex& parent) {
            QStringList liste;
            for (int rang = 0; rang < modele.rowCount(parent); ++rang)
                liste << modele.index(rang, 0, parent).data().toString();
            return liste;
        };
        QCOMPARE(libelles({}), (QStringList{"eau", "École", "zoo"}));
        QCOMPARE(libelles(fenetre.tvArbre->Noeud(2)), (QStringList{"Ecran", "Été"}));
        // A row on the cycle has no node, so looking it up gives an invalid index.
        QVERIFY(!fenetre.tvArbre->Noeud(6).isValid());
        // With nothing preselected, the window opens on the first category in display order, not
        // on the lowest code.
        QCOMPARE(fenetre.tvArbre->currentIndex().data().toString(), QStringLiteral("eau"));
        // The parent list offers every stored label, in the same order.
        QStringList parents;
        for (int i = 0; i < fenetre.cbRubParent->count(); ++i)
            parents << fenetre.cbRubParent->itemText(i);
        // The list is flat: the children Ecran and Été are sorted among the others, not grouped
        // under École. École precedes Ecran because the accent is passed over and o comes before
        // r. The two rows of the cycle are here, so they can still be given another parent.
        QCOMPARE(parents, (QStringList{"Boucle", "Cycle", "eau", "École", "Ecran", "Été", "zoo"}));
    }

    // The pending-change question: Cancel keeps the window open and the change pending; No drops it.
    void questionAvantDeQuitter() {
        TfListeClasse fenetre;
        fenetre.show();
        QList<QString> questions;
        // Captured by reference, so changing it later changes the answer of the handler already
        // installed.
        int reponse = IDCANCEL;
        // The question goes through this hook of the rule, so the test can pick the answer and
        // read the text without a box.
        fenetre.Regle().Demande = [&](QWidget*, const QString& texte) {
            questions << texte;
            return reponse;
        };
        fenetre.tClasse.Append();
        QVERIFY(fenetre.bOK->isEnabled() && fenetre.bAnnuler->isEnabled());
        // close() returns false when the window refuses to close, which is what Cancel must cause.
        QVERIFY(!fenetre.close());
        QCOMPARE(questions, QList<QString>{"Voulez-vous enregistrer cette nouvelle classe ?"});
        QCOMPARE(fenetre.tClasse.State(), db::DataSetState::Insert);
        reponse = IDNO;
        QVERIFY(fenetre.close());
        // No gives up the appended record, so the table is back in Browse.
        QCOMPARE(fenetre.tClasse.State(), db::DataSetState::Browse);
        QVERIFY(!fenetre.bOK->isEnabled());
    }

    // A kind change of a top category reaches every descendant in the same transaction: an injected
    // failure on a grandchild leaves all rows and the tree as stored, and the user's change pending.
    void propagationDeLaCategorieEnUneTransaction() {
        // A chain of three levels, 1 over 2 over 3, so the change has to go beyond the direct
        // children.
        AjouteRubrique(1, "Maison", "MAI", "D", 0);
        AjouteRubrique(2, "Loyer", "LOY", "D", 1);
        AjouteRubrique(3, "Charges", "CHA", "D", 2);
        TfListeRub fenetre;
        fenetre.show();
        QVERIFY(fenetre.tvArbre->Noeud(3).isValid());
        db::Database& base = fenetre.tRub.GetDatabase();
        // The trigger lets 1 and 2 through and fails on 3. In SQLite, raise(abort) undoes the
        // current statement alone and leaves the transaction open, so an update already made to 1
        // or 2 disappears only if the whole transaction is rolled back.
        base.ExecSQL("create trigger panne before update of Categ on Rubrique when new.Code = 3 "
                     "begin select raise(abort, 'panne'); end");
        fenetre.tvArbre->Selectionne(1);
        fenetre.tRub.Edit();
        fenetre.tRub.Categ->SetAsString("R");
        // Called directly because this is a database error and not a refusal, and because the
        // Enregistre helper cancels after a refusal, while here the pending edit must survive.
        QVERIFY_THROWS_EXCEPTION(std::exception, fenetre.Regle().Enregistre());
        QCOMPARE(Colonne("Rubrique", "Categ"), (QVariantList{"D", "D", "D"}));
        // The tree keeps the kind of each category in its own model, so it must not have been
        // changed ahead of the rollback.
        QCOMPARE(fenetre.tvArbre->Noeud(1).data(TModeleRub::RoleCateg).toString(), QStringLiteral("D"));
        QCOMPARE(fenetre.tRub.State(), db::DataSetState::Edit); // the typed change is kept, unsaved
        QCOMPARE(fenetre.tRub.Categ->AsString(), QStringLiteral("R"));

        // The same change in the same window now succeeds, so the failed save left neither the
        // rule nor the database stuck.
        base.ExecSQL("drop trigger panne");
        fenetre.tvArbre->Selectionne(1);
        QCOMPARE(Enregistre(fenetre, {{"Categ", "R"}}, cadre_->env.boites), QString());
        QCOMPARE(Colonne("Rubrique", "Categ"), (QVariantList{"R", "R", "R"}));
        QCOMPARE(fenetre.tvArbre->Noeud(3).data(TModeleRub::RoleCateg).toString(), QStringLiteral("R"));
    }

    // Re-parenting: never under itself or a descendant, never under the other kind; on empty space
    // to the top level.
    void rattachement() {
        // Two categories of kind "D", one under the other, and a third of kind "R" to try the mix
        // of kinds.
        AjouteRubrique(1, "Maison", "MAI", "D", 0);
        AjouteRubrique(2, "Loyer", "LOY", "D", 1);
        AjouteRubrique(3, "Salaire", "SAL", "R", 0);
        TfListeRub fenetre;
        fenetre.show();
        QList<DemandeBoite>& boites = cadre_->env.boites;
        fenetre.tvArbre->Selectionne(1);
        // Putting 1 under 2 while 2 is under 1 would close a cycle and take both out of the tree.
        QCOMPARE(Enregistre(fenetre, {{"RubParent", 2}}, boites),
                 QStringLiteral("La rubrique 'Maison' ne peut pas être rattachée à la rubrique 'Loyer'"));
        QCOMPARE(Enregistre(fenetre, {{"RubParent", 1}}, boites),
                 QStringLiteral("La rubrique 'Maison' ne peut pas être rattachée à la rubrique 'Maison'"));
        // Rattache takes the category and then its new parent, both by code. It raises the refusal
        // itself, so the same rules hold whether the parent comes from the form or from a move.
        QVERIFY_THROWS_EXCEPTION(base::EAbort, fenetre.Rattache(1, 2));
        QVERIFY_THROWS_EXCEPTION(base::EAbort, fenetre.Rattache(2, 3));
        QCOMPARE(boites.last().texte,
                 QStringLiteral(
                     "La catégorie de la rubrique 'Loyer' doit être la même que la rubrique 'Salaire'"));
        // Parent 0 is the top level, so the node has no valid parent once the move is stored.
        fenetre.Rattache(2, 0);
        QCOMPARE(Colonne("Rubrique", "RubParent"), (QVariantList{0, 0, 0}));
        QVERIFY(!fenetre.tvArbre->Noeud(2).parent().isValid());

        // The parent typed as an abbreviation; a text matching nothing clears it.
        fenetre.tvArbre->Selectionne(2);
        fenetre.tRub.Edit();
        fenetre.cbRubParent->setEditText("mai");
        // The signal is emitted by hand, as if the user had confirmed the text. Index 0 is passed
        // both here and for "inconnue" below with different results, so the text decides and not
        // the index. "mai" finds the abbreviation "MAI" whatever its case.
        fenetre.cbRubParent->activated(0);
        QCOMPARE(fenetre.tRub.RubParent->AsInteger(), 1);
        QCOMPARE(fenetre.cbRubParent->currentText(), QStringLiteral("Maison"));
        // A category must have the kind of its parent, so the kind can be chosen only at the top
        // level. Clearing the parent opens the choice again.
        QVERIFY(!fenetre.dbrgCateg->isEnabled());
        fenetre.cbRubParent->setEditText("inconnue");
        fenetre.cbRubParent->activated(0);
        QCOMPARE(fenetre.tRub.RubParent->AsInteger(), 0);
        QVERIFY(fenetre.dbrgCateg->isEnabled());
    }

    // The chooser picks only an assignable category; a preselected category that is gone selects
    // nothing.
    void choixDeRubrique() {
        // Maison is stored as not assignable (last argument 0), while Loyer takes the default of
        // 1.
        AjouteRubrique(1, "Maison", "MAI", "D", 0, 0);
        AjouteRubrique(2, "Loyer", "LOY", "D", 1);
        TfChoixRub absent;
        // CodeChoisi carries the preselection in and the choice out, so it is set before the
        // window is shown. No category has code 99.
        absent.CodeChoisi = 99;
        absent.show();
        QVERIFY(!absent.tvArbre->currentIndex().isValid());
        QVERIFY(!absent.bSelectionner->isEnabled());
        // A preselected category that no longer exists is an ordinary case and must not be
        // reported as an internal error.
        QVERIFY(cadre_->env.erreursInternes.isEmpty());

        TfChoixRub choix;
        choix.CodeChoisi = 1;
        choix.show();
        // A chooser must not let a category be moved by dragging it.
        QVERIFY(!choix.tvArbre->dragEnabled() && !choix.tvArbre->GlisserPermis());
        choix.bSelectionner->click();
        QCOMPARE(cadre_->env.boites.last().texte,
                 QStringLiteral(
                     "La rubrique 'Maison' n'est pas affectable. Utiliser une sous rubrique ou une autre "
                     "rubrique"));
        // The refusal leaves the chooser open, so another category can be picked straight away.
        QVERIFY(choix.isVisible());
        choix.tvArbre->Selectionne(2);
        choix.bSelectionner->click();
        QCOMPARE(choix.result(), int(QDialog::Accepted));
        QCOMPARE(choix.CodeChoisi, 2);
        QCOMPARE(choix.LibChoisi, QStringLiteral("Loyer"));
    }

    // A new currency stores its two rates; a rate of 0 or none is refused; a description edit writes
    // no rate; a quote in a code is only a character.
    void devises() {
        TfListeDvse fenetre;
        fenetre.show();
        // The window must be active for the rate control to take the focus, on which the
        // validation below depends.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QList<DemandeBoite>& boites = cadre_->env.boites;
        // The dossier may already hold rates, so later counts are relative to this one.
        const int taux = NbTaux();
        // Adds a currency whose code also serves as symbol and abbreviation. The rate is set as
        // text and then validated, as when the user leaves the control, because this step computes
        // the opposite rate.
        const auto nouvelle = [&](const QString& code, const QString& dvseEuro) {
            fenetre.bAjouter->click();
            fenetre.tDevise.Code->SetAsString(code);
            fenetre.tDevise.Lib->SetAsString("Devise " + code);
            fenetre.tDevise.Symb->SetAsString(code);
            fenetre.tDevise.Abrev->SetAsString(code);
            fenetre.sneTxDvseEuro->setFocus();
            fenetre.sneTxDvseEuro->setText(dvseEuro);
            // The text matches no expected result, so a rate refused on leaving the control shows
            // up as a failed comparison.
            if (!fenetre.validateFocusedField()) // leaving the rate fills the other one
                return QStringLiteral("<sortie refusée>");
            return Enregistre(fenetre, {}, boites);
        };
        // Both refused attempts use the code XAB, which stays free because Enregistre cancels the
        // record each time.
        QCOMPARE(nouvelle("XAB", "0"), TauxSaisis::MsgTauxObligatoire);
        QCOMPARE(nouvelle("XAB", ""), TauxSaisis::MsgTauxObligatoire);
        // The comma is the decimal separator. The other direction is worked out as 1 / 0.5 = 2,
        // and the save adds two rows, one for each direction.
        QCOMPARE(nouvelle("XAB", "0,5"), QString());
        QCOMPARE(w_TauxChange("XAB", "EUR", QDate::currentDate()), 0.5);
        QCOMPARE(w_TauxChange("EUR", "XAB", QDate::currentDate()), 2.0);
        QCOMPARE(NbTaux(), taux + 2);
        QCOMPARE(fenetre.sneTxDvseEuro->GetAsDouble(), 0.5);
        QCOMPARE(fenetre.sneTxEuroDvse->GetAsDouble(), 2.0);

        QCOMPARE(Enregistre(fenetre, {{"Lib", "Devise renommée"}}, boites), QString());
        // Only the label changed, so the number of rates must not move.
        QCOMPARE(NbTaux(), taux + 2);

        // The quote goes through saving, searching, locating and deleting; pasted as it is into an
        // SQL text, it would end the string early. Its two rates go with it, so the count returns
        // to the earlier value.
        QCOMPARE(nouvelle("X'Y", "4"), QString());
        QVERIFY(w_RechDvseCode("X'Y"));
        QVERIFY(fenetre.tDevise.Locate("Code", {"X'Y"}));
        cadre_->env.boites.clear();
        // Deleting asks for a confirmation, which has to be answered Yes for the deletion to go
        // on.
        RepondOui();
        QVERIFY(fenetre.Regle().Supprime());
        QVERIFY(!w_RechDvseCode("X'Y"));
        QCOMPARE(NbTaux(), taux + 2);

        // The counter-value currency stays, though no operation uses it.
        QVERIFY(fenetre.tDevise.Locate("Code", {w_DeviseContrevaleur()}));
        QVERIFY(!fenetre.Regle().Supprime());
        QVERIFY(w_RechDvseCode(w_DeviseContrevaleur()));
        QCOMPARE(cadre_->env.boites.last().texte,
                 QStringLiteral("La devise '%1' a déjà été utilisée. Sa suppression n'est pas possible.")
                     .arg(fenetre.tDevise.Lib->AsString()));
    }

    // The history lists the pair's rows only, stands on the rate in force at the date, replaces the
    // rate of a date, refuses a zero rate, and never deletes the last rate.
    void historiqueDesTaux() {
        AjouteLigne("Devise", {{"Code", "XTS"},
                               {"Lib", "Essai"},
                               {"Abrev", "XTS"},
                               {"Symb", "T"},
                               {"Zoneuro", "O"},
                               {"Nbdec", 2}});
        // The arguments are the two currencies, the date, the rate and the opposite rate. The FRF
        // rate of 2021 is the trap: at June 2021 it is the most recent of the three, so a history
        // that mixed the pairs would stand on 13.
        w_EnregTauxChange("XTS", "EUR", QDate(2020, 1, 1), 2, 0.5);
        w_EnregTauxChange("XTS", "EUR", QDate(2022, 1, 1), 4, 0.25);
        w_EnregTauxChange("XTS", "FRF", QDate(2021, 1, 1), 13, 0.077);
        TfHistoTxDvse historique;
        historique.Prepare("XTS", QDateTime(QDate(2021, 6, 1), QTime(12, 0)));
        historique.show();
        QVERIFY(QTest::qWaitForWindowActive(&historique));
        // Two rows for EUR, without the FRF one. The rate in force on 1 June 2021 is the latest
        // dated on or before that day, the one of 1 January 2020, hence 2 and 0.5.
        QCOMPARE(historique.tChangeDv.RecordCount(), 2);
        QCOMPARE(historique.sdeDtTx->text(), QStringLiteral("01/01/2020"));
        QCOMPARE(historique.sneDvseEnLocale->GetAsDouble(), 2.0);
        QCOMPARE(historique.sneLocaleEnDvse->GetAsDouble(), 0.5);

        // This date already has a rate, so the update must replace 4 by 5 and leave the count at
        // 2. A second row for the same date would make the rate in force ambiguous.
        historique.sdeDtTx->setText("01/01/2022");
        historique.sneDvseEnLocale->SetAsDouble(5);
        historique.sneLocaleEnDvse->SetAsDouble(0.2);
        historique.Actualise();
        QCOMPARE(historique.tChangeDv.RecordCount(), 2);
        QCOMPARE(w_TauxChange("XTS", "EUR", QDate(2022, 6, 1)), 5.0);
        QCOMPARE(w_TauxChange("EUR", "XTS", QDate(2022, 6, 1)), 0.2);

        // One missing rate is enough for a refusal, and the stored value of 5 stays.
        historique.sneDvseEnLocale->setText(QString());
        historique.Actualise();
        QCOMPARE(cadre_->env.boites.last().texte, TauxSaisis::MsgTauxObligatoire);
        QCOMPARE(w_TauxChange("XTS", "EUR", QDate(2022, 6, 1)), 5.0);

        RepondOui();
        // The first deletion brings the pair down to one rate. The second is refused even though
        // the box is answered Yes, since the currency would be left without a rate.
        historique.Supprime();
        QCOMPARE(historique.tChangeDv.RecordCount(), 1);
        historique.Supprime();
        QCOMPARE(historique.tChangeDv.RecordCount(), 1);
        QCOMPARE(
            cadre_->env.boites.last().texte,
            QStringLiteral("Un taux de change doit être obligatoirement renseigné pour chaque devise. La "
                           "suppression n'est pas possible"));
    }

    // The class chooser: an empty list selects no class; Cancel on the pending question keeps it open.
    void choixDeClasse() {
        Remplace("Classe", {});
        TfChoixClasse vide;
        // Set to a class that does not exist, so the 0 checked below must have been written by the
        // chooser.
        vide.CodeChoisi = 5;
        vide.show();
        vide.bSelectionner->click();
        QCOMPARE(vide.result(), int(QDialog::Accepted));
        QCOMPARE(vide.CodeChoisi, 0);
        QCOMPARE(vide.LibChoisi, QString());

        Remplace("Classe", {{{"Code", 1}, {"Lib", "Vacances"}, {"Abrev", "VAC"}},
                            {{"Code", 2}, {"Lib", "Travaux"}, {"Abrev", "TRA"}}});
        TfChoixClasse choix;
        choix.CodeChoisi = 1;
        choix.show();
        QVERIFY(!choix.DetailVisible());
        QCOMPARE(choix.tClasse.Code->AsInteger(), 1);
        // "Détails >" widens; from any width but the narrow one, it narrows again.
        const int etroite = choix.width();
        choix.bDetail->click();
        QVERIFY(choix.DetailVisible() && choix.width() >= 636);
        QCOMPARE(choix.bDetail->text(), QStringLiteral("< Liste"));
        choix.bDetail->click();
        QVERIFY(!choix.DetailVisible());
        QCOMPARE(choix.width(), etroite);
        // Widened by 40 with the details hidden. The click narrows the window instead of opening
        // the details, so the width decides and not whether the details are visible.
        choix.resize(etroite + 40, choix.height());
        choix.bDetail->click();
        QCOMPARE(choix.width(), etroite);
        QCOMPARE(choix.bDetail->text(), QStringLiteral("Détails >"));
        QVERIFY_THROWS_EXCEPTION(base::EAbort, choix.tClasse.Edit()); // no editing of an existing class
        // Choosing while a new class is pending raises the question. Cancel must leave both the
        // chooser and the insertion as they were.
        choix.Regle().Demande = [](QWidget*, const QString&) { return IDCANCEL; };
        choix.bAjouter->click();
        QVERIFY(choix.DetailVisible());
        choix.bSelectionner->click();
        QVERIFY(choix.isVisible());
        QCOMPARE(choix.tClasse.State(), db::DataSetState::Insert);
        // Cancelling the insertion hides the details and goes back to the class that was current
        // before it, so the selection returns 1.
        choix.bAnnuler->click();
        QVERIFY(!choix.DetailVisible());
        choix.bSelectionner->click();
        QCOMPARE(choix.CodeChoisi, 1);
        QCOMPARE(choix.LibChoisi, QStringLiteral("Vacances"));
    }

    // Binders stay numbered 1..n through a move, a delete and an add.
    void classeursSansTrou() {
        // Code identifies a binder and Nr gives its position. They start out equal, so each later
        // difference comes from an operation of the test.
        QList<QVariantMap> classeurs;
        for (int code : {1, 2, 3, 4})
            classeurs.append({{"Code", code},
                              {"Lib", QString("Classeur %1").arg(code)},
                              {"Abrev", QString("C%1").arg(code)},
                              {"Nr", code}});
        Remplace("Classeur", classeurs);
        TfListeClasseur fenetre;
        fenetre.show();
        RepondOui();
        QVERIFY(fenetre.tClasseur.Locate("Code", {1}));
        fenetre.Deplace(-1); // the first one only beeps
        QCOMPARE(Colonne("Classeur", "Nr"), (QVariantList{1, 2, 3, 4}));
        fenetre.Deplace(1);
        // Read in the order of Code: binder 1 has gone down to position 2 and binder 2 has come up
        // to 1. The moved binder stays current, so it can be moved again.
        QCOMPARE(Colonne("Classeur", "Nr"), (QVariantList{2, 1, 3, 4}));
        QCOMPARE(fenetre.tClasseur.Code->AsInteger(), 1);
        QVERIFY(fenetre.tClasseur.Locate("Code", {3}));
        QVERIFY(fenetre.Regle().Supprime());
        // Binder 3 held position 3, so binder 4 drops from 4 to 3 to close the gap.
        QCOMPARE(Colonne("Classeur", "Nr"), (QVariantList{2, 1, 3}));
        fenetre.tClasseur.Append();
        QCOMPARE(Enregistre(fenetre, {{"Lib", "Nouveau"}, {"Abrev", "NOUV"}}, cadre_->env.boites), QString());
        // Read in the order of Nr this time, which shows the numbers without a hole whatever code
        // the new binder got. It took 4, one past the three that remained.
        QCOMPARE(Colonne("Classeur", "Nr", "Nr"), (QVariantList{1, 2, 3, 4}));
    }

    // The French bank coordinates: codes padded when typed, the key recomputed; a character the key
    // cannot take leaves it empty.
    void coordonneesBancaires() {
        dmDossier->Prefs->CpteFormatFr = true;
        AjouteLigne("Banque", {{"Code", 1},
                               {"Nom", "Banque du Port"},
                               {"Abrev", "BDP"},
                               {"Num", "30002"},
                               {"Guichet", "00550"},
                               {"IBAN", "FR76"},
                               {"SWIFT", "PORTFRPP"}});
        TfListeTiers fenetre;
        fenetre.show();
        fenetre.tTiers.Append();
        // The abbreviation, in any case, stands for the bank: its name replaces the typed text,
        // and its code and SWIFT are copied. The values are set on the fields, so this works
        // without the controls.
        fenetre.tTiers.Nombqe->SetAsString("bdp");
        QCOMPARE(fenetre.tTiers.Nombqe->AsString(), QStringLiteral("Banque du Port"));
        QCOMPARE(fenetre.tTiers.Codebqe->AsString(), QStringLiteral("30002"));
        QCOMPARE(fenetre.tTiers.SWIFT->AsString(), QStringLiteral("PORTFRPP"));
        // Padded with zeros on the left, to 5 characters for the branch and 11 for the account:
        // "550" becomes "00550" and "123456789" becomes "00123456789".
        fenetre.tTiers.Guichetbqe->SetAsString("550");
        QCOMPARE(fenetre.tTiers.Guichetbqe->AsString(), QStringLiteral("00550"));
        fenetre.tTiers.Numcpte->SetAsString("123456789");
        QCOMPARE(fenetre.tTiers.Numcpte->AsString(), QStringLiteral("00123456789"));
        // The expected key is computed from the padded values. This checks that the key follows
        // the fields, not the formula itself.
        QCOMPARE(fenetre.tTiers.Clerib->AsString(), CleRIB("30002", "00550", "00123456789"));
        fenetre.tTiers.Numcpte->SetAsString("1234*");
        // The key of the former account number must not remain beside a number it does not match.
        QCOMPARE(fenetre.tTiers.Clerib->AsString(), QString());
        // An emptied code stays empty and is not padded into a row of zeros.
        fenetre.tTiers.Codebqe->SetAsString("");
        QCOMPARE(fenetre.tTiers.Codebqe->AsString(), QString());
    }

    // The payee chooser stands on the payee of the label given and returns the label chosen; its
    // category list is in French order of labels.
    void choixDeTiers() {
        Remplace("Tiers", {{{"Code", 1}, {"Lib", "Boulangerie"}, {"Abrev", "BOUL"}},
                           {{"Code", 2}, {"Lib", "Pharmacie"}, {"Abrev", "PHAR"}}});
        AjouteRubrique(1, "zoo", "ZOO", "D", 0);
        AjouteRubrique(2, "École", "ECO", "D", 0);
        AjouteRubrique(3, "Eau", "EAU", "D", 2);
        TfChoixTiers choix;
        // This chooser is given a label, not a code. The second payee is used because a chooser
        // that merely stood on the first row would pass with the other.
        choix.LibChoisi = "Pharmacie";
        choix.show();
        QCOMPARE(choix.tTiers.Code->AsInteger(), 2);
        QStringList rubriques;
        for (int i = 0; i < choix.cbRub->count(); ++i)
            rubriques << choix.cbRub->itemText(i);
        // The list is flat here too: Eau is sorted among the others although its parent is École.
        // It is filled even while the control is disabled.
        QCOMPARE(rubriques, (QStringList{"Eau", "École", "zoo"}));
        QVERIFY(!choix.cbRub->isEnabled());
        choix.bSelectionner->click();
        QCOMPARE(choix.result(), int(QDialog::Accepted));
        QCOMPARE(choix.LibChoisi, QStringLiteral("Pharmacie"));
    }

    // The default-for-transfers box writes the default with the method; unticking never clears it.
    void modeParDefautDesVirements() {
        Remplace("Paiemnt", {{{"Code", 1}, {"Lib", "Virement"}, {"Abrev", "VIR"}, {"Chqauto", "0"}},
                             {{"Code", 2}, {"Lib", "Chèque"}, {"Abrev", "CHQ"}, {"Chqauto", "1"}}});
        // The default is held twice, in the stored setting and in dmDossier. Both are set so that
        // they agree at the start, and both are checked after the save.
        w_EcritPaiementDefVirements("Virement");
        dmDossier->PaiementDefVir = "Virement";
        TfListePaimnt fenetre;
        fenetre.show();
        QVERIFY(fenetre.tPaimnt.Locate("Code", {2}));
        QVERIFY(!fenetre.cbPaimntVir->isChecked());
        // Ticking the box changes no field of the method, so the click itself has to put the
        // record in Edit for there to be something to save.
        fenetre.cbPaimntVir->click();
        QCOMPARE(fenetre.tPaimnt.State(), db::DataSetState::Edit);
        QCOMPARE(Enregistre(fenetre, {}, cadre_->env.boites), QString());
        QCOMPARE(w_PaiementDefVirements(), QStringLiteral("Chèque"));
        QCOMPARE(dmDossier->PaiementDefVir, QStringLiteral("Chèque"));
        QVERIFY(fenetre.cbPaimntVir->isChecked());
        // Back on the former default, the box must be off: it compares the current method with the
        // default and is not a value of the record.
        QVERIFY(fenetre.tPaimnt.Locate("Code", {1}));
        QVERIFY(!fenetre.cbPaimntVir->isChecked());

        // A new method starts with "0", and the drop-down must show that same value instead of
        // staying blank.
        fenetre.tPaimnt.Append();
        QCOMPARE(fenetre.tPaimnt.Chqauto->AsString(), QStringLiteral("0"));
        QCOMPARE(fenetre.dblcbChqAuto->currentData().toString(), QStringLiteral("0"));
    }

    // Processing a note asks the pending-change question first and toggles its state.
    void notes() {
        auto* notes = new TfAideMemoire(cadre_->zone);
        // The table may open after the constructor has returned, and a note cannot be added before
        // that.
        QTRY_VERIFY(notes->tAideMem.Active());
        notes->MenuEditionAjouter();
        notes->tAideMem.Lib->SetAsString("Appeler la banque");
        notes->sdeDtech->setText(QDate::currentDate().toString("dd/MM/yyyy"));
        QList<QString> questions;
        notes->Regle().Demande = [&](QWidget*, const QString& texte) {
            questions << texte;
            return IDYES;
        };
        // The note is still an unsaved insertion. Yes stores it first, and only then does its
        // state turn to "T"; a second call turns it back to "N".
        notes->MenuEditionTraiter();
        QCOMPARE(questions, QList<QString>{"Voulez-vous enregistrer cette nouvelle note ?"});
        QCOMPARE(Colonne("Aidemem", "Etat"), QVariantList{"T"});
        QCOMPARE(Colonne("Aidemem", "Dtech"), QVariantList{QDate::currentDate()});
        notes->MenuEditionTraiter();
        QCOMPARE(Colonne("Aidemem", "Etat"), QVariantList{"N"});
        // The grid may be refreshed after the call returns, so the cell is polled. The note is due
        // today and is no longer marked as processed.
        QTRY_COMPARE(notes->sdbgAideMem->Model().CellText(0, 2), QStringLiteral("Échue"));
    }

    // Each window's help button opens its own page of the help folder.
    void aideDeChaqueFenetre() {
        QFETCH(int, rang);
        const Aide aide = Aides().at(rang);
        // The window is built here and never shown; click() works on a button of a hidden window.
        std::unique_ptr<QWidget> fenetre = aide.fenetre();
        auto* bAide = fenetre->findChild<QPushButton*>(QStringLiteral("bAide"));
        QVERIFY(bAide);
        bAide->click();
        QCOMPARE(cadre_->env.boites.size(), 0);
        QWidget* fAide = nullptr;
        // The help window is not a child of the window tested, so it is looked for among the
        // top-level ones. The visibility test passes over one that an earlier row closed but that
        // still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("fAide") && w->isVisible())
                fAide = w;
        QVERIFY(fAide);
        // Only the file name is compared, so the test does not depend on where the help folder
        // lies.
        QCOMPARE(fAide->findChild<QTextBrowser*>()->source().fileName(), aide.page + QStringLiteral(".htm"));
        // Left open, it would be found again by the next data row, which could then pass or fail
        // on the wrong page.
        fAide->close();
    }
    void aideDeChaqueFenetre_data() {
        QTest::addColumn<int>("rang");
        const auto aides = Aides();
        for (int i = 0; i < aides.size(); ++i)
            QTest::newRow(aides.at(i).nom) << i;
    }

private:
    // Every message box is recorded and answered Oui.
    void RepondOui() {
        // Replaces the function that answers the boxes while still recording each one, so
        // boites.last() keeps working. It reads cadre_ at the moment a box is shown, so no box may
        // be raised through it once cleanup has reset the fixture. Questions sent to a Demande set
        // by a test do not come here.
        DefinitAfficheurBoite([this](const DemandeBoite& d) {
            cadre_->env.boites << d;
            return IDYES;
        });
    }

    // Built by init and reset by cleanup, so it is null outside a running test.
    std::unique_ptr<CadreMdi> cadre_;
};

QTEST_MAIN(TestListes)
#include "TestListes.moc"
