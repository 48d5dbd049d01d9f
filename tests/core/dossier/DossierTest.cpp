/*
 * Follows a dossier through its life: naming and creating its folder, opening, closing,
 * compression at close, refusal of damaged or locked dossiers, and the search for the root folder.
 * Acces reads and changes the tables of a closed dossier directly, so tests can prepare a state
 * before w_OuvreDossier and inspect what w_FermeDossier wrote; its objects must be gone before the
 * dossier is opened. Fichiers and Entrees take snapshots of a folder to show that a refused
 * operation changed nothing. Failure tests also check the globals dmDossier and dmParam and the
 * session's passwords, which must return to their state without a dossier.
 */
#include "ComboCodiv.h"
#include "base/Errors.h"
#include "data/DmCompte.h"
#include "data/DmParam.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/Compression.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/WaitDlg.h"
#include "zip/FileOps.h"
#include "zip/Unzipper.h"
#include "zip/ZipSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

#include "CadreDossier.h"
#include "PrintQString.h"

// Texts in the explanations of failed expectations.
inline std::ostream& operator<<(std::ostream& os, const QString& texte) {
    // Stands outside the unnamed namespace so that gtest's own code finds it by argument-dependent
    // lookup, QString being a global class.
    return os << texte.toStdString();
}

namespace {

// Reads and writes the tables of a closed dossier folder, holding the dossier password meanwhile.
class Acces {
public:
    // Notes whether the password was already there before adding it. With two objects alive, the
    // second finds it present and leaves its removal to the first.
    explicit Acces(const QString& rep) : rep_(rep), ajoute_(!session().HasPassword(MotPasseTables1())) {
        session().AddPassword(MotPasseTables1());
    }
    ~Acces() {
        // The database stays open while some data set still uses it, for instance that of another
        // Acces on the same folder. If no table was read, FindDatabase may give nothing to close.
        if (db::Database* base = session().FindDatabase(rep_); base && !base->HasOpenDataSets())
            session().CloseDatabase(rep_);
        if (ajoute_)
            session().RemovePassword(MotPasseTables1());
    }

    // Every row of the table in its order, each with the values of the fields named.
    QList<QVariantList> Lignes(const QString& table, const QStringList& champs) {
        db::Table t;
        Ouvre(t, table);
        QList<QVariantList> lignes;
        for (t.First(); !t.Eof(); t.Next()) {
            QVariantList ligne;
            // Raw values, so a null field comes out as an invalid QVariant and the tests can tell
            // it from 0 or an empty text.
            for (const QString& champ : champs)
                ligne << t.FieldByName(champ).Value();
            lignes << ligne;
        }
        return lignes;
    }

    // Every table of the folder but the dossier record, every field, as text.
    std::map<QString, QStringList> Contenu() {
        std::map<QString, QStringList> contenu;
        for (const QString& table : session().DatabaseFor(rep_).TableNames()) {
            // The record is left out because opening and closing change its usage fields.
            if (table.compare(QStringLiteral("Dossier"), Qt::CaseInsensitive) == 0)
                continue;
            db::Table t;
            Ouvre(t, table);
            // Taking the reference creates the entry, so an empty table still counts in the
            // comparison. The lower-case key ignores how the table's name is written.
            QStringList& lignes = contenu[table.toLower()];
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList valeurs;
                // Null is spelled out because AsString alone would not distinguish it from an
                // empty text.
                for (int i = 0; i < t.FieldCount(); ++i)
                    valeurs << (t.Fields(i).IsNull() ? QStringLiteral("<null>") : t.Fields(i).AsString());
                lignes << valeurs.join(u'|');
            }
        }
        return contenu;
    }

    void Ajoute(const QString& table, const QVariantMap& valeurs) {
        db::Table t;
        Ouvre(t, table);
        t.Append();
        Remplit(t, valeurs);
        t.Post();
    }

    // Changes the first row of the table.
    void Modifie(const QString& table, const QVariantMap& valeurs) {
        db::Table t;
        Ouvre(t, table);
        // Suits the dossier record, which has one row; in other tables the row changed is the
        // first in the table's order.
        t.First();
        t.Edit();
        Remplit(t, valeurs);
        t.Post();
    }

private:
    static db::Session& session() { return db::Session::instance(); }
    void Ouvre(db::Table& t, const QString& table) {
        t.SetDatabaseName(rep_);
        t.SetTableName(table);
        t.Open();
    }
    static void Remplit(db::Table& t, const QVariantMap& valeurs) {
        // An invalid QVariant may be given as a value; one test uses it to empty the version
        // field.
        for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
            t.FieldByName(it.key()).SetValue(it.value());
    }

    QString rep_;
    // True when this object added the password and so has to remove it.
    bool ajoute_;
};

// The files of a folder with their contents.
std::map<QString, QByteArray> Fichiers(const QString& rep) {
    std::map<QString, QByteArray> fichiers;
    // Subfolders and hidden files are included, but an empty folder leaves no trace here. A folder
    // that does not exist gives an empty map.
    QDirIterator it(rep, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName();
        fichiers[QDir(rep).relativeFilePath(f.fileName())] = f.readAll();
    }
    return fichiers;
}

QStringList Entrees(const QString& rep) {
    // Direct entries only, sorted by name, folders without a trailing slash. Unlike Fichiers it
    // also shows empty folders.
    return QDir(rep).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The program's folder of default tables, whose path is given as a compile-time macro.
const QString kDefauts = QStringLiteral(LEDGORA_DATA_DIR);

class DossierTest : public CadreDossier {
protected:
    void SetUp() override {
        CadreDossier::SetUp();
        // The clock reads maintenant_ at each call, so a test moves time forward by assigning to
        // that field.
        DefinitHorlogeDossier([this] { return maintenant_; });
    }

    void Boite(const DemandeBoite& demande) override {
        CadreDossier::Boite(demande);
        // Noted at the moment the box is shown, because the wait window may be in another state by
        // the time the test can look.
        fenetreAttenteOuverte_ << WaitDlgOuverte();
    }

    QString Cree(const QString& nom, const QString& prenom, const QString& source = {},
                 const CopiesDossier& copies = {}) {
        // The address, telephone and currency are fixed so that tests vary just the name, the
        // reference dossier and the lists to copy.
        return w_CreeDossier(nom, prenom, QStringLiteral("Mes comptes"), QStringLiteral("1 rue Haute"), {},
                             {}, QStringLiteral("75001"), QStringLiteral("Paris"),
                             QStringLiteral("0102030405"), QStringLiteral("EUR"), source, copies);
    }

    // A fixed start, 1 March 2024 at 8:00, makes the stored dates and durations predictable.
    QDateTime maintenant_ = QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0));
    QList<bool> fenetreAttenteOuverte_;
};

TEST(NomRepDossier, KeepsTheFolderUnderTheRoot) {
    // Outer spaces go, a leading dot and the characters not allowed in file names become "_", and
    // a number other than 0 is added after "~". In "../../etc" the first dot and both slashes are
    // replaced, giving "_._.._etc". A blank name still yields "_".
    const struct {
        QString base;
        int numero;
        QString nom;
    } cas[] = {
        {QStringLiteral("Jeanne Martin"), 0, QStringLiteral("Jeanne Martin.vqw")},
        {QStringLiteral("  Jeanne Martin "), 2, QStringLiteral("Jeanne Martin~2.vqw")},
        {QStringLiteral("Jean/Pierre"), 0, QStringLiteral("Jean_Pierre.vqw")},
        {QStringLiteral("../../etc"), 0, QStringLiteral("_._.._etc.vqw")},
        {QStringLiteral(".."), 1, QStringLiteral("_.~1.vqw")},
        {QStringLiteral(".cache"), 0, QStringLiteral("_cache.vqw")},
        {QStringLiteral("C:\\a*b?\"c<d>e|f"), 0, QStringLiteral("C__a_b__c_d_e_f.vqw")},
        {QStringLiteral("ligne\nsuite\ttab"), 0, QStringLiteral("ligne_suite_tab.vqw")},
        {QStringLiteral("Émile Zoé"), 0, QStringLiteral("Émile Zoé.vqw")},
        {QStringLiteral("   "), 0, QStringLiteral("_.vqw")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(w_NomRepDossier(c.base, c.numero), c.nom) << c.base;
}

TEST_F(DossierTest, CreatesFromTheProgramDefaults) {
    const QString rep = Cree(QStringLiteral("Martin"), QStringLiteral("Jeanne"));
    ASSERT_EQ(rep, Racine() + QStringLiteral("/Jeanne Martin.vqw"));
    EXPECT_EQ(dmDossier, nullptr);
    // The tables' password was needed to create the dossier and must be gone from the session
    // afterwards.
    EXPECT_EQ(db::Session::instance().Passwords(), QStringList{MotPasseTables2()});
    EXPECT_EQ(dmParam, nullptr);

    Acces acces(rep);
    const auto fiche =
        acces.Lignes(QStringLiteral("Dossier"), {"Nom", "Prenom", "Ville", "Devise", "Ver", "Comp", "Util",
                                                 "NbSvg", "NbOuv", "Type", "Motpasse", "DtCreat", "ID"});
    ASSERT_EQ(fiche.size(), 1);
    const QVariantList& f = fiche.first();
    EXPECT_EQ(f[0].toString(), "Martin");
    EXPECT_EQ(f[1].toString(), "Jeanne");
    EXPECT_EQ(f[2].toString(), "Paris");
    EXPECT_EQ(f[3].toString(), "EUR");
    EXPECT_EQ(f[4].toString(), "06.02");
    EXPECT_EQ(f[5].toInt(), 0);
    EXPECT_EQ(f[6].toInt(), 0);
    EXPECT_EQ(f[7].toInt(), 0);
    // The number of openings is null in a new dossier, unlike the number in the field before it,
    // which is 0.
    EXPECT_FALSE(f[8].isValid());
    // Here the field must hold an empty text and not be null, so both are checked.
    EXPECT_TRUE(f[9].isValid());
    EXPECT_EQ(f[9].toString(), "");
    // Accepts either null or an empty text, since toString() gives an empty string for both.
    EXPECT_TRUE(f[10].toString().isEmpty());
    EXPECT_EQ(f[11].toDateTime(), maintenant_);
    // A new dossier's number lies in the range of six digits.
    EXPECT_GE(f[12].toInt(), 100000);
    EXPECT_LE(f[12].toInt(), 999999);

    Acces defauts(kDefauts);
    for (const auto& [table, champs] : std::map<QString, QStringList>{
             {QStringLiteral("Devise"), {"Code", "Lib", "Abrev", "Symb", "Pays", "Zoneuro", "Nbdec"}},
             {QStringLiteral("Changedv"), {"Devise1", "Devise2", "Dtmaj", "Cours"}},
             {QStringLiteral("Classeur"), {"Code", "Lib", "Abrev", "Nr", "Rmq"}}}) {
        // Without this, two empty lists would compare equal and the copy would seem to work.
        EXPECT_FALSE(defauts.Lignes(table, champs).isEmpty()) << table;
        EXPECT_EQ(acces.Lignes(table, champs), defauts.Lignes(table, champs)) << table;
    }

    // Payment methods are numbered anew from 1 in the order of the defaults.
    const auto sources = defauts.Lignes(QStringLiteral("Paiemnt"), {"Lib", "Abrev", "Chqauto"});
    const auto paiements = acces.Lignes(QStringLiteral("Paiemnt"), {"Code", "Lib", "Abrev", "Chqauto"});
    ASSERT_EQ(paiements.size(), sources.size());
    for (int i = 0; i < paiements.size(); ++i) {
        EXPECT_EQ(paiements[i][0].toInt(), i + 1);
        // mid(1) drops the code, which is numbered anew, and compares the remaining fields.
        EXPECT_EQ(paiements[i].mid(1), sources[i]);
    }
    for (const char* vide : {"Rubrique", "Tiers", "Banque", "Classe"})
        EXPECT_TRUE(acces.Lignes(QString::fromLatin1(vide), {"Code"}).isEmpty()) << vide;

    const auto compteurs = acces.Lignes(QStringLiteral("Param"), {"Code", "Vn1"});
    // Returns an invalid value when the key has no row, which is how a missing counter is
    // recognised below.
    const auto compteur = [&compteurs](const char* cle) {
        for (const QVariantList& ligne : compteurs) {
            if (ligne[0].toString() == QLatin1String(cle))
                return ligne[1];
        }
        return QVariant();
    };
    // Codes run from 1 without gaps, so the last one used equals the number of payment methods.
    EXPECT_EQ(compteur("DER_CODE_PAIEMENT").toInt(), sources.size());
    const auto classeurs = defauts.Lignes(QStringLiteral("Classeur"), {"Code"});
    // These codes are copied as they are, so the counter has to be the last code of the defaults
    // and not their number.
    EXPECT_EQ(compteur("DER_CODE_CLASSEUR").toInt(), classeurs.last()[0].toInt());
    // The category table starts empty and gets no counter row.
    EXPECT_FALSE(compteur("DER_CODE_RUB").isValid());
}

TEST_F(DossierTest, TakenNamesGetANumber) {
    EXPECT_EQ(Cree("Martin", "Jeanne"), Racine() + "/Jeanne Martin.vqw");
    // The outer spaces do not make another name, so this counts as the second dossier of the same
    // person and gets number 1.
    EXPECT_EQ(Cree("Martin ", " Jeanne"), Racine() + "/Jeanne Martin~1.vqw");
    EXPECT_EQ(Cree("Martin", "Jeanne"), Racine() + "/Jeanne Martin~2.vqw");
    // A typed name never leaves the root folder.
    EXPECT_EQ(Cree("../../Evasion", ""), Racine() + "/_._.._Evasion.vqw");
}

TEST_F(DossierTest, CopiesTheListsOfAReferenceDossier) {
    const QString ref = Cree("Durand", "Paul");
    {
        // The block ends the access to the reference dossier before it is copied.
        Acces acces(ref);
        // Codes with gaps, and payees added in descending order, show that the copy keeps codes
        // instead of numbering anew. The payee with category 12 depends on that.
        acces.Ajoute("Rubrique", {{"Code", 5}, {"Lib", "Salaire"}, {"Categ", "R"}, {"Affect", 1}});
        acces.Ajoute("Rubrique", {{"Code", 12}, {"Lib", "Loyer"}, {"Categ", "D"}, {"RubParent", 5}});
        acces.Ajoute("Tiers", {{"Code", 9}, {"Lib", "Propriétaire"}, {"Rub", 12}, {"IBAN", "FR76"}});
        acces.Ajoute("Tiers", {{"Code", 3}, {"Lib", "Employeur"}, {"Rub", 5}});
        acces.Ajoute("Banque", {{"Code", 7}, {"Nom", "Banque du Nord"}, {"Num", "30004"}});
        acces.Ajoute("Classe", {{"Code", 4}, {"Lib", "Vacances"}});
        acces.Modifie("Classeur", {{"Code", 8}});
        // A currency absent from the defaults would be missing if the list came from the program
        // folder.
        acces.Ajoute("Devise", {{"Code", "XAU"}, {"Lib", "Once d'or"}, {"Nbdec", 3}});
    }

    const QString copie = Cree("Durand", "Marie", ref,
                               {.Rubriques = true,
                                .Tiers = true,
                                .Banques = true,
                                .Devises = true,
                                .Paiements = true,
                                .Classes = true,
                                .Classeurs = true});
    ASSERT_EQ(copie, Racine() + "/Marie Durand.vqw");
    Acces source(ref);
    Acces acces(copie);
    for (const auto& [table, champs] :
         std::map<QString, QStringList>{{"Rubrique", {"Code", "Lib", "Categ", "Affect", "RubParent"}},
                                        {"Tiers", {"Code", "Lib", "Rub", "IBAN"}},
                                        {"Banque", {"Code", "Nom", "Num"}},
                                        {"Classe", {"Code", "Lib"}},
                                        {"Classeur", {"Code", "Lib", "Nr"}},
                                        {"Devise", {"Code", "Lib", "Nbdec"}},
                                        {"Changedv", {"Devise1", "Devise2", "Dtmaj", "Cours"}}})
        EXPECT_EQ(acces.Lignes(table, champs), source.Lignes(table, champs)) << table;

    std::map<QString, int> compteurs;
    // A key without a row reads as 0 through the map's operator[], which then fails the comparison
    // below.
    for (const QVariantList& ligne : acces.Lignes("Param", {"Code", "Vn1"}))
        compteurs[ligne[0].toString()] = ligne[1].toInt();
    // Each counter is the highest code copied, not the last one added: payee 3 was added after
    // payee 9, yet 9 is expected.
    const std::map<QString, int> forces = {{"DER_CODE_RUB", 12},
                                           {"DER_CODE_TIERS", 9},
                                           {"DER_CODE_BQE", 7},
                                           {"DER_CODE_CLASSE", 4},
                                           {"DER_CODE_CLASSEUR", 8}};
    for (const auto& [cle, valeur] : forces)
        EXPECT_EQ(compteurs[cle], valeur) << cle;

    // Payees without their categories lose their default category; lists not copied come from the
    // program folder.
    const QString partielle = Cree("Durand", "Luc", ref, {.Tiers = true});
    Acces sansRubriques(partielle);
    const auto tiers = sansRubriques.Lignes("Tiers", {"Code", "Rub"});
    ASSERT_EQ(tiers.size(), 2);
    // The codes 12 and 5 would point to categories that this dossier does not have, so the field
    // must be null.
    for (const QVariantList& ligne : tiers)
        EXPECT_FALSE(ligne[1].isValid());
    EXPECT_TRUE(sansRubriques.Lignes("Rubrique", {"Code"}).isEmpty());
    Acces defauts(kDefauts);
    EXPECT_EQ(sansRubriques.Lignes("Devise", {"Code"}), defauts.Lignes("Devise", {"Code"}));
}

TEST_F(DossierTest, AFailedCreationRemovesOnlyItsFolder) {
    const QString existant = Cree("Martin", "Jeanne");
    // Taken before the failing creation, which asks for the same name and must not touch the
    // folder that already bears it.
    const auto avant = Fichiers(existant);
    // A compressed reference dossier has no tables to copy.
    const QString ref = Racine() + "/Compresse.vqw";
    ASSERT_TRUE(QDir().mkpath(ref));
    QFile archive(ref + "/Dossier.dcp");
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();

    // The name is taken, so this creation would work in a numbered folder; the listing below shows
    // that none remains.
    EXPECT_THROW(Cree("Martin", "Jeanne", ref, {.Rubriques = true}), std::exception);
    EXPECT_EQ(Entrees(Racine()), QStringList({"Compresse.vqw", "Jeanne Martin.vqw"}));
    EXPECT_EQ(Fichiers(existant), avant);
    EXPECT_EQ(dmDossier, nullptr);
    EXPECT_EQ(db::Session::instance().Passwords(), QStringList{MotPasseTables2()});

    // A dossier still open gives no folder.
    w_OuvreDossier(existant, true);
    // With a dossier open the result is an empty string instead of an exception, and no folder
    // appears.
    EXPECT_EQ(Cree("Autre", "Nom"), QString());
    EXPECT_EQ(Entrees(Racine()), QStringList({"Compresse.vqw", "Jeanne Martin.vqw"}));
}

TEST_F(DossierTest, OpensAndClosesWithUsageStatistics) {
    const QString rep = Cree("Martin", "Jeanne");
    // The trailing slash given here must not remain in CheminDossier.
    w_OuvreDossier(rep + "/", false);
    ASSERT_NE(dmDossier, nullptr);
    EXPECT_EQ(dmDossier->CheminDossier, rep);
    EXPECT_EQ(dmDossier->HeureOuverture, maintenant_);
    EXPECT_FALSE(dmDossier->Silencieux);
    EXPECT_TRUE(dmDossier->tDevise.Active() && dmDossier->tCodiv.Active() && dmDossier->tChangedv.Active());
    ASSERT_NE(dmDossier->Prefs, nullptr);
    EXPECT_EQ(dmDossier->DeviseLocale, "EUR");
    EXPECT_EQ(dmDossier->DeviseContrevaleur, "FRF");
    EXPECT_EQ(dmDossier->PaiementDefVir, "Virement");
    EXPECT_EQ(dmDossier->FormatMontantDossier, "###,###,###,###,##0.00");
    EXPECT_EQ(dmDossier->FormatMontantContrevaleur, "###,###,###,###,##0.00");
    // The record is marked as in use for as long as the dossier is open.
    EXPECT_EQ(dmDossier->tDossier.Util->AsInteger(), 1);
    EXPECT_TRUE(boites_.isEmpty());
    EXPECT_FALSE(WaitDlgOuverte());
    EXPECT_TRUE(db::Session::instance().HasPassword(MotPasseTables1()));

    // Two days are 2880 minutes, and 3 h 5 min add 185, so 3065 minutes are expected below. The 59
    // seconds are dropped, not rounded up.
    maintenant_ = maintenant_.addDays(2).addSecs(3 * 3600 + 5 * 60 + 59);
    w_FermeDossier();
    EXPECT_EQ(dmDossier, nullptr);
    EXPECT_EQ(dmParam, nullptr);
    EXPECT_EQ(dmCompte, nullptr);
    EXPECT_EQ(db::Session::instance().Passwords(), QStringList{MotPasseTables2()});
    {
        Acces acces(rep);
        const auto fiche = acces.Lignes("Dossier", {"Util", "NbOuv", "TmpOuv", "DtModif", "Comp"});
        // The flag is back to 0, the null number of openings has become 1, and the modification
        // date is the time of closing.
        EXPECT_EQ(fiche, QList<QVariantList>({{0, 1, 3065, maintenant_, 0}}));
    }

    // A quiet opening and closing records no statistics but still clears the in-use flag.
    w_OuvreDossier(rep, true);
    EXPECT_TRUE(dmDossier->Silencieux);
    maintenant_ = maintenant_.addSecs(3600);
    w_FermeDossier();
    Acces acces(rep);
    const auto fiche = acces.Lignes("Dossier", {"Util", "NbOuv", "TmpOuv", "DtModif"});
    // The clock has moved on an hour, so subtracting it gives the time of the earlier close: the
    // date, the count and the duration are unchanged.
    EXPECT_EQ(fiche, QList<QVariantList>({{0, 1, 3065, maintenant_.addSecs(-3600)}}));
    w_FermeDossier(); // nothing open: nothing done
}

TEST_F(DossierTest, WarnsOnceWhenTheDossierWasLeftInUse) {
    const QString rep = Cree("Martin", "Jeanne");
    // Leaves the flag set, as a program that stopped without closing the dossier would.
    Acces(rep).Modifie("Dossier", {{"Util", 1}});
    w_OuvreDossier(rep, false);
    ASSERT_EQ(boites_.size(), 1);
    EXPECT_EQ(boites_[0].genre, GenreBoite::Avertissement);
    EXPECT_EQ(boites_[0].texte,
              QStringLiteral("Le dossier est occupé par un autre utilisateur ou vous êtes sorti anormalement "
                             "lors de la précédente utilisation du logiciel. Si le problème persiste, votre "
                             "dossier est peut être endommagé. Veuillez dans ce cas contacter le support "
                             "technique.\r\r\nAppuyez sur le bouton 'OK' pour continuer."));
    // The wait window has to be closed before the question is shown, and the list also proves that
    // one box appeared.
    EXPECT_EQ(fenetreAttenteOuverte_, QList<bool>{false});
    ASSERT_NE(dmDossier, nullptr);
    // The warning does not prevent the opening, after which the flag is set for this session.
    EXPECT_EQ(dmDossier->tDossier.Util->AsInteger(), 1);
}

TEST_F(DossierTest, ClearsADefaultAccountThatNoLongerExists) {
    // The same stored default, account 42, is tried without and with the account: it is reset to 0
    // or kept.
    const struct {
        bool compteExiste;
        int attendu;
    } cas[] = {{false, 0}, {true, 42}};
    for (const auto& c : cas) {
        // Different first names give each case a folder of its own.
        const QString rep = Cree("Martin", c.compteExiste ? "Avec" : "Sans");
        {
            // Closed before the opening, which must find the prepared rows on disk.
            Acces acces(rep);
            acces.Ajoute("Param", {{"Code", "CODE_CPTE_DEF"}, {"Type", "D"}, {"Vn1", 42.0}});
            if (c.compteExiste)
                acces.Ajoute("Compte", {{"Code", 42}, {"Lib", "Compte courant"}});
        }
        w_OuvreDossier(rep, true);
        EXPECT_EQ(dmDossier->Prefs->CodeCpteDef, c.attendu);
        w_FermeDossier();
        Acces acces(rep);
        // Reads the table after closing, to show that the correction was stored and not just made
        // in memory.
        for (const QVariantList& ligne : acces.Lignes("Param", {"Code", "Vn1"})) {
            if (ligne[0].toString() == "CODE_CPTE_DEF") {
                EXPECT_EQ(ligne[1].toDouble(), c.attendu);
            }
        }
    }
}

TEST_F(DossierTest, ACompressedDossierComesBackWhole) {
    const QString rep = Cree("Martin", "Jeanne");
    // A first opening may add default settings to the tables. Doing it before the snapshot keeps
    // those rows from appearing as a difference later.
    w_OuvreDossier(rep, true);
    w_FermeDossier();
    {
        Acces acces(rep);
        acces.Ajoute("Rubrique", {{"Code", 1}, {"Lib", "Alimentation"}, {"Categ", "D"}});
    }
    const auto avant = Acces(rep).Contenu();

    w_OuvreDossier(rep, true);
    // This preference makes the next close pack the tables.
    dmDossier->Prefs->CompComp = true;
    w_FermeDossier();
    EXPECT_TRUE(QFile::exists(rep + "/Dossier.dcp"));
    EXPECT_FALSE(QFile::exists(rep + "/Tables.db"));
    // The record stays outside the archive, so the compressed state can be read without unpacking.
    EXPECT_EQ(Acces(rep).Lignes("Dossier", {"Comp"}), QList<QVariantList>({{1}}));
    QStringList liste;
    // The last argument decides whether compressed dossiers are listed, hence 0 and then 1 for the
    // same folder.
    EXPECT_EQ(w_ListeDossiers(Racine(), liste, false), 0);
    EXPECT_EQ(w_ListeDossiers(Racine(), liste, true), 1);

    w_OuvreDossier(rep, false);
    EXPECT_FALSE(QFile::exists(rep + "/Dossier.dcp"));
    EXPECT_EQ(dmDossier->tDossier.Comp->AsInteger(), 0);
    // Turned off so that this close leaves the tables loose; the comparison below reads them
    // directly.
    dmDossier->Prefs->CompComp = false;
    w_FermeDossier();
    EXPECT_EQ(Acces(rep).Contenu(), avant);
    EXPECT_EQ(Acces(rep).Lignes("Dossier", {"Comp"}), QList<QVariantList>({{0}}));
}

TEST_F(DossierTest, AnArchiveLeftByAnInterruptedCloseIsUnpacked) {
    const QString rep = Cree("Martin", "Jeanne");
    w_OuvreDossier(rep, true);
    dmDossier->Prefs->CompComp = true;
    w_FermeDossier();
    ASSERT_TRUE(QFile::exists(rep + "/Dossier.dcp"));
    {
        // The close stopped after packing, before recording the compressed state.
        Acces acces(rep);
        // The record now says uncompressed although the archive is there and the tables are not.
        // The opening has to go by the archive it finds.
        db::Session::instance().DatabaseFor(rep).ExecSQL("update Dossier set Comp = 0");
    }

    w_OuvreDossier(rep, true);
    EXPECT_FALSE(QFile::exists(rep + "/Dossier.dcp"));
    EXPECT_TRUE(QFile::exists(rep + "/Tables.db"));
    dmDossier->Prefs->CompComp = false;
    w_FermeDossier();
    EXPECT_EQ(Acces(rep).Lignes("Dossier", {"Comp"}), QList<QVariantList>({{0}}));
}

TEST_F(DossierTest, AFailedCompressionAtCloseStillReleasesTheDossier) {
    const QString rep = Cree("Martin", "Jeanne");
    w_OuvreDossier(rep, false);
    dmDossier->Prefs->CompComp = true;
    // Fails at the first call of the hook, so no file has been deleted yet.
    DefinitCrochetCompression([](const QString&) { throw base::Exception("disque plein"); });
    // The hook would outlive this test and break compressions in later ones, so it is cleared
    // however the test ends.
    const auto sansCrochet = qScopeGuard([] { DefinitCrochetCompression({}); });
    EXPECT_THROW(w_FermeDossier(), base::Exception);
    // The exception reaches the caller, yet the global objects and the password must have been
    // released on the way.
    EXPECT_EQ(dmDossier, nullptr);
    EXPECT_EQ(dmParam, nullptr);
    EXPECT_EQ(db::Session::instance().Passwords(), QStringList{MotPasseTables2()});
    EXPECT_FALSE(QFile::exists(rep + "/Dossier.dcp"));
    EXPECT_TRUE(QFile::exists(rep + "/Tables.db"));
    // The in-use flag and the statistics were written before; the compressed state was not.
    EXPECT_EQ(Acces(rep).Lignes("Dossier", {"Util", "NbOuv", "Comp"}), QList<QVariantList>({{0, 1, 0}}));

    DefinitCrochetCompression({});
    w_OuvreDossier(rep, true);
    // No warning of abnormal exit, because the failed close had already cleared the in-use flag.
    EXPECT_TRUE(boites_.isEmpty());
}

TEST_F(DossierTest, AFailedOpeningLeavesNothingOpenAndTheFolderUnchanged) {
    const struct {
        const char* cas;
        std::function<void(const QString&)> abime;
        // The error's text must contain this; an empty text is contained in any message.
        QString message; // part of the error's message; empty: any
    } cas[] = {
        {"older layout, no upgrade routines",
         [](const QString& rep) {
             Acces(rep).Modifie("Dossier", {{"Ver", "05.00"}});
         },
         QStringLiteral("« 05.00 »")},
        {"newer layout",
         [](const QString& rep) {
             Acces(rep).Modifie("Dossier", {{"Ver", "07.00"}});
         },
         QStringLiteral("« 07.00 »")},
        {"no layout",
         [](const QString& rep) {
             // Writes a null version. The message then names 06.02, the version that a new dossier
             // gets.
             Acces(rep).Modifie("Dossier", {{"Ver", QVariant()}});
         },
         QStringLiteral("« 06.02 »")},
        {"tables missing", [](const QString& rep) { QFile::remove(rep + "/Tables.db"); }, QString()},
        {"no folder", [](const QString& rep) { QDir(rep).removeRecursively(); }, QString()},
    };
    const QString bon = Cree("Bon", "Dossier");
    QStringList reps;
    // All folders are made and damaged before any dossier is opened, since w_CreeDossier gives no
    // folder while one is open.
    for (const auto& c : cas) {
        reps << Cree("Martin", QString::fromLatin1(c.cas));
        c.abime(reps.last());
    }
    for (int i = 0; i < reps.size(); ++i) {
        const auto& c = cas[i];
        const QString& rep = reps[i];
        // Opened anew each time, to show that a failed opening also leaves the previously open
        // dossier closed.
        w_OuvreDossier(bon, true);
        // Taken after the damage, which the refused opening must neither repair nor worsen. For
        // the removed folder both snapshots are empty.
        const auto avant = Fichiers(rep);
        try {
            w_OuvreDossier(rep, false);
            ADD_FAILURE() << c.cas << ": opened";
        } catch (const base::Exception& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.cas << ": " << e.message();
        }
        EXPECT_EQ(dmDossier, nullptr) << c.cas;
        EXPECT_EQ(dmParam, nullptr) << c.cas;
        EXPECT_FALSE(WaitDlgOuverte()) << c.cas;
        // The tables' password must have gone along with both dossiers.
        EXPECT_EQ(db::Session::instance().Passwords(), QStringList{MotPasseTables2()}) << c.cas;
        EXPECT_EQ(Fichiers(rep), avant) << c.cas;
    }
    // The dossier open before was closed properly.
    EXPECT_EQ(Acces(bon).Lignes("Dossier", {"Util", "NbOuv"}), QList<QVariantList>({{0, QVariant()}}));
    w_OuvreDossier(bon, false);
    EXPECT_NE(dmDossier, nullptr);
}

// One entry of a hand-made archive: a regular file unless a link.
struct EntreeArchive {
    QString nom;
    QByteArray donnees;
    // When set, donnees is the path that the link points to.
    bool lien = false;
};

void FabriqueArchive(const QString& chemin, const QList<EntreeArchive>& entrees) {
    int erreur = 0;
    zip_t* archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(archive, nullptr);
    for (const EntreeArchive& entree : entrees) {
        zip_source_t* source =
            zip_source_buffer(archive, entree.donnees.constData(), entree.donnees.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entree.nom.toUtf8().constData(), source, 0);
        ASSERT_GE(index, 0);
        // The upper 16 bits of the external attributes carry the Unix mode, hence the shift below.
        // The file type in it is what makes an entry a link.
        const zip_uint32_t mode = entree.lien ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                   ZIP_OPSYS_UNIX, mode << 16),
                  0);
    }
    if (entrees.isEmpty()) {
        zip_discard(archive); // libzip writes no empty archive: the bare end record
        QFile vide(chemin);
        ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
        // The record's 4-byte signature followed by 18 zero bytes, 22 in all, says that the
        // archive holds no entries.
        vide.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        return;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(DossierTest, AHostileArchiveLeavesTheDossierAndItsArchiveAsTheyWere) {
    const QString rep = Cree("Martin", "Jeanne");
    w_OuvreDossier(rep, true);
    dmDossier->Prefs->CompComp = true;
    w_FermeDossier();
    const QString archive = rep + "/Dossier.dcp";
    QFile bonne(archive);
    ASSERT_TRUE(bonne.open(QIODevice::ReadOnly));
    // Real table data goes into the entry with two names, so that case can be refused for its
    // names alone and not for its content.
    const QByteArray tables = zip::Unzipper(archive).Read("Tables.db");
    // Kept in memory because the archive on disk is overwritten in each case.
    const QByteArray copie = bonne.readAll();
    bonne.close();

    // Each archive has one thing wrong: names that collide when case is ignored, no table file, no
    // entry at all, or a link in place of the tables.
    const struct {
        const char* cas;
        QList<EntreeArchive> entrees;
    } cas[] = {
        {"two names differing by case", {{"Tables.db", tables}, {"TABLES.DB", tables}}},
        {"no tables", {{"Notes.txt", "notes"}}},
        {"empty", {}},
        {"link", {{"Tables.db", "/etc/passwd", true}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        FabriqueArchive(archive, c.entrees);
        // Includes the archive itself, which must be neither deleted nor altered by the refusal.
        const auto avant = Fichiers(rep);
        EXPECT_ANY_THROW(w_OuvreDossier(rep, true));
        EXPECT_EQ(dmDossier, nullptr);
        EXPECT_EQ(Fichiers(rep), avant);
        // Would also show an empty temporary folder, which Fichiers cannot see.
        EXPECT_EQ(Entrees(rep), QStringList({"Dossier.db", "Dossier.dcp"}));
    }
    // The real archive still opens, and goes once the dossier is open.
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Puts the real bytes back, to prove that the refused attempts left the record in a state
        // that still opens.
        f.write(copie);
    }
    w_OuvreDossier(rep, true);
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(QFile::exists(rep + "/Tables.db"));
}

TEST_F(DossierTest, TheOpeningRemovesOnlyItsOwnStaleTemporaryFiles) {
    const QString rep = Cree("Martin", "Jeanne");
    // The temporary names end in exactly six letters or digits; the last one is a folder, marked
    // by its slash. The names after it fail by length, by prefix, by kind or by case.
    const QStringList nos = {"Dossier.dcp.tmp", "Dossier.dcp.tmp.Ab12Cd", ".ledgora-x1Y2z3",
                             "Dossier.dcp.Qw3Er5/"};
    // Names close to ours, and SQLite's own files, which decide what a killed commit left.
    const QStringList autres = {"Tables.db-mj1A2B3C4D", "Dossier.dcp.tmp.Ab12Cd7", "Notes.dcp.tmp",
                                ".ledgora-x1",          "Dossier.dcp.Qw3/",        "Dossier.dcp.tmp.Ab12C/",
                                "dossier.dcp.tmp"};
    const auto place = [&] {
        for (const QString& nom : nos + autres) {
            if (nom.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(rep + '/' + nom));
                // A file inside, so that removing the folder has to remove its contents too.
                QFile(rep + '/' + nom + "contenu").open(QIODevice::WriteOnly);
            } else {
                QFile(rep + '/' + nom).open(QIODevice::WriteOnly);
            }
        }
    };
    place();
    w_OuvreDossier(rep, true);
    QStringList attendu = autres;
    // The slash served to mark folders; Entrees lists them without one.
    for (QString& nom : attendu)
        nom.remove('/');
    // The opening makes files of its own, so just the names of interest are examined. Each one
    // found is struck off: an unexpected name fails here, and a missing one stays in attendu and
    // fails below.
    for (const QString& nom : Entrees(rep))
        if (nom.contains(".dcp") || nom.startsWith(".ledgora") || nom.contains("-mj")) {
            EXPECT_TRUE(attendu.removeOne(nom)) << nom;
        }
    EXPECT_TRUE(attendu.isEmpty()) << attendu.join(", ");
    // Closed before the second part, so that the next opening has to decide again what to remove.
    w_FermeDossier();

    // While another program has the dossier open, what looks stale may be its work under way.
    place();
    // A second lock object on the same file acts as the other program.
    zip::FileLock autre(rep + "/Dossier.lck");
    // A shared lock allows the opening but tells it that the dossier is in use elsewhere.
    ASSERT_TRUE(autre.Try(zip::FileLock::Mode::Shared));
    w_OuvreDossier(rep, true);
    for (const QString& nom : nos)
        EXPECT_TRUE(QFileInfo::exists(rep + '/' + nom)) << nom;
}

TEST_F(DossierTest, ASecondProgramOnTheDossierKeepsItsFilesLoose) {
    const QString rep = Cree("Martin", "Jeanne");
    const QString verrou = rep + "/Dossier.lck";
    {
        // Another program opening or closing the dossier holds the lock alone.
        zip::FileLock autre(verrou);
        // Held alone, the lock refuses the opening. It is released at the end of the block, after
        // which the same opening succeeds.
        ASSERT_TRUE(autre.Try(zip::FileLock::Mode::Exclusive));
        try {
            w_OuvreDossier(rep, true);
            ADD_FAILURE() << "opened";
        } catch (const base::Exception& e) {
            EXPECT_TRUE(e.message().contains("dans un autre programme")) << e.message();
        }
        EXPECT_EQ(dmDossier, nullptr);
    }

    w_OuvreDossier(rep, true);
    dmDossier->Prefs->CompComp = true;
    {
        // Another program has it open too: compression would pack its files away.
        zip::FileLock autre(verrou);
        // This succeeds because the open dossier holds the lock as shared, too. The exclusive
        // attempt that follows fails for the same reason.
        ASSERT_TRUE(autre.Try(zip::FileLock::Mode::Shared));
        EXPECT_FALSE(autre.Try(zip::FileLock::Mode::Exclusive));
        // The close itself must succeed and report, in a message box, that it did not compress.
        w_FermeDossier();
        ASSERT_EQ(boites_.size(), 1);
        EXPECT_TRUE(boites_[0].texte.contains("il n'a pas été compressé")) << boites_[0].texte;
        EXPECT_FALSE(QFile::exists(rep + "/Dossier.dcp"));
        EXPECT_TRUE(QFile::exists(rep + "/Tables.db"));
        // The record must agree with the files, which are still loose.
        EXPECT_EQ(Acces(rep).Lignes("Dossier", {"Comp"}), QList<QVariantList>({{0}}));
        EXPECT_TRUE(autre.Try(zip::FileLock::Mode::Exclusive)); // the closed dossier let go of it
    }
    // The last one out takes the lock file away; alone, the close compresses.
    EXPECT_FALSE(QFile::exists(verrou));
    w_OuvreDossier(rep, true);
    dmDossier->Prefs->CompComp = true;
    w_FermeDossier();
    EXPECT_TRUE(QFile::exists(rep + "/Dossier.dcp"));
    // Just the record and the archive remain: no lock file, no temporary file.
    EXPECT_EQ(Entrees(rep), QStringList({"Dossier.db", "Dossier.dcp"}));
}

TEST_F(DossierTest, ADamagedDossierLeftInUseIsNotOpened) {
    const QString rep = Cree("Martin", "Jeanne");
    // Sets the in-use flag, the sign that the last session did not end with a proper close.
    Acces(rep).Modifie("Dossier", {{"Util", 1}});
    {
        // Rows written last fill the last pages, far from the list of tables at the start.
        Acces acces(rep);
        // 120 rows with labels of 30 characters make the file grow by several pages, so that the
        // damage can fall on rows.
        for (int code = 1; code <= 120; ++code)
            acces.Ajoute("Rubrique",
                         {{"Code", code}, {"Lib", QString(30, QChar(u'a' + code % 26))}, {"Categ", "D"}});
    }
    {
        QFile tables(rep + "/Tables.db");
        ASSERT_TRUE(tables.open(QIODevice::ReadWrite));
        // Moves to the second page from the end, with pages of 4096 bytes, SQLite's default. In a
        // file of 40960 bytes this overwrites 32768 to 36863, leaving the size and the last page
        // unchanged.
        tables.seek(tables.size() - 2 * 4096);
        tables.write(QByteArray(4096, '\x5A'));
    }
    // Taken after the damage: the refusal has to leave the files as found, for the repair command
    // named in the message.
    const auto avant = Fichiers(rep);
    try {
        w_OuvreDossier(rep, true);
        ADD_FAILURE() << "opened";
    } catch (const base::Exception& e) {
        EXPECT_TRUE(e.message().contains("endommagés")) << e.message();
        // The message has to say which file is damaged and where the repair is found in the menus.
        EXPECT_TRUE(e.message().contains("Tables.db")) << e.message();
        EXPECT_TRUE(e.message().contains("« Dossier > Réparer le dossier > Réparer les fichiers... »"))
            << e.message();
    }
    EXPECT_EQ(dmDossier, nullptr);
    EXPECT_EQ(Fichiers(rep), avant);
}

TEST_F(DossierTest, ListsDossierFolders) {
    // The extension counts in either case, so B.VQW is listed; "autre" lacks it and is not.
    for (const char* dossier : {"A.vqw", "B.VQW", "C.vqw", "autre"})
        ASSERT_TRUE(QDir(Racine()).mkdir(QString::fromLatin1(dossier)));
    // A plain file with the right extension, which must not be taken for a dossier.
    QFile(Racine() + "/D.vqw").open(QIODevice::WriteOnly);
    // The presence of the archive alone makes C.vqw count as compressed.
    QFile(Racine() + "/C.vqw/Dossier.dcp").open(QIODevice::WriteOnly);

    // Starts with an entry to show that the list is replaced and not added to.
    QStringList liste{"reste"};
    EXPECT_EQ(w_ListeDossiers(Racine(), liste, true), 3);
    EXPECT_EQ(liste, QStringList({"A.vqw", "B.VQW", "C.vqw"}));
    EXPECT_EQ(w_ListeDossiers(Racine(), liste, false), 2);
    EXPECT_EQ(liste, QStringList({"A.vqw", "B.VQW"}));
    // A missing folder counts as 0 and still empties the list.
    EXPECT_EQ(w_ListeDossiers(Racine() + "/absent", liste, true), 0);
    EXPECT_TRUE(liste.isEmpty());
}

TEST_F(DossierTest, ReadsCodeLabelsOfTheProgramFolder) {
    w_OuvreDossier(Cree("Martin", "Jeanne"), true);
    EXPECT_EQ(w_LibCodiv("CTG", "R"), "Recettes");
    // An unknown code gives an empty label, not an error.
    EXPECT_EQ(w_LibCodiv("CTG", "X"), "");
    QComboBox combo;
    // An editable box with an old item and some typed text: filling it has to replace both.
    combo.setEditable(true);
    combo.addItem("ancien");
    combo.setCurrentText("texte");
    w_RemplitComboCodiv(&combo, "CTG");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "Dépenses");
    EXPECT_EQ(combo.itemText(1), "Recettes");
    // A type without codes empties the box, including its text.
    w_RemplitComboCodiv(&combo, "???");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentText(), "");
    // The range is gone afterwards.
    EXPECT_EQ(w_LibCodiv("PER", "4"), "Mensuelle");
}

// Moves the home and configuration folders into a temporary folder, so that the settings and the
// default Documents folder are not those of the person running the tests. The former values are
// restored afterwards. Internal errors are collected in rapports_.
class RepDossiersTest : public DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        ASSERT_TRUE(maison_.isValid());
        // Saved before being replaced, since the change would otherwise reach the tests that
        // follow in the same process.
        ancienneMaison_ = qgetenv("HOME");
        ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", maison_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (maison_.path() + "/.config").toLocal8Bit());
        DefinitAfficheurErreurInterne([this](const QStringList& lignes) { rapports_ << lignes; });
    }
    void TearDown() override {
        // The handler captures this object and must not outlive it.
        DefinitAfficheurErreurInterne({});
        qputenv("HOME", ancienneMaison_);
        qputenv("XDG_CONFIG_HOME", ancienneConfig_);
        DossierTest::TearDown();
    }

    QString Documents() const {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Ledgora";
    }
    // Opens the settings anew on each call, so it shows what was really stored.
    static QString Lu() { return QSettings("ZVQ Zazuzizu", "ZVQ Ledgora").value("FolderPath").toString(); }

    QTemporaryDir maison_;
    QByteArray ancienneMaison_;
    QByteArray ancienneConfig_;
    QList<QStringList> rapports_;
};

TEST_F(RepDossiersTest, FindsOrMakesTheRootFolder) {
    // Checks that the redirection works before anything is created; otherwise the test would make
    // folders in the real Documents.
    ASSERT_TRUE(Documents().startsWith(maison_.path()));
    // A plain file: no folder can be made below it, which the second case uses.
    QFile fichier(maison_.path() + "/fichier");
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    // A usable path is trimmed and created with its parents. One that cannot be created, or an
    // empty one, gives way to the Ledgora folder in Documents.
    const struct {
        QString reglage;
        QString attendu;
    } cas[] = {
        {"  " + maison_.path() + "/a/b  ", maison_.path() + "/a/b"},
        {maison_.path() + "/fichier/dessous", Documents()},
        {QString(), Documents()},
    };
    for (const auto& c : cas) {
        w_EcritRepDossiers(c.reglage);
        EXPECT_EQ(w_RepDossiers(), c.attendu) << c.reglage;
        EXPECT_TRUE(QFileInfo(c.attendu).isDir()) << c.reglage;
        // The folder finally chosen is written back, so the setting no longer holds the padded,
        // impossible or empty value.
        EXPECT_EQ(Lu(), c.attendu) << c.reglage;
    }
    EXPECT_TRUE(rapports_.isEmpty());

    w_EcritDossierDefaut("Jeanne Martin.vqw");
    EXPECT_EQ(w_DossierDefaut(), "Jeanne Martin.vqw");
}

TEST_F(RepDossiersTest, ReportsARootFolderThatCannotBeMade) {
    // With HOME itself a plain file, the fallback in Documents cannot be made either, and no
    // folder is left to try.
    qputenv("HOME", (maison_.path() + "/fichier").toLocal8Bit());
    QFile fichier(maison_.path() + "/fichier");
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    w_EcritRepDossiers(maison_.path() + "/fichier/dessous");
    // The error is reported first and the exception then ends the operation, so one report is
    // expected.
    EXPECT_THROW(w_RepDossiers(), base::EAbort);
    ASSERT_EQ(rapports_.size(), 1);
    EXPECT_EQ(rapports_[0][2], "DmDoss/w_RepDossiers/50");
    EXPECT_TRUE(
        rapports_[0][5].startsWith("Impossible de créer le répertoire des dossiers '" + maison_.path()))
        << rapports_[0][5];
}

} // namespace
