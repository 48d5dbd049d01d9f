#include "dossier/Sauvegarde.h"
#include "base/Errors.h"
#include "data/DataModule.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/RecentsDossier.h"
#include "dossier/Restauration.h"
#include "ini/Windows1252.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "zip/Unzipper.h"
#include "zip/ZipSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "CadreDossier.h"
#include "PrintQString.h"

namespace {

using Arbre = std::map<QString, QByteArray>;

// Every file and folder below Rep with its contents (folders and links marked).
Arbre ArbreDe(const QString& rep) {
    Arbre arbre;
    QDirIterator it(rep, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString nom = QDir(rep).relativeFilePath(info.filePath());
        if (info.isSymLink())
            arbre[nom] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            arbre[nom + "/"] = {};
        else {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            arbre[nom] = f.readAll();
        }
    }
    return arbre;
}

void Ecrit(const QString& chemin, const QByteArray& donnees) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    f.write(donnees);
}

// Every table of a closed dossier folder, each row as text, in rowid order.
std::map<QString, QStringList> Tables(const QString& rep) {
    db::Session& session = db::Session::instance();
    session.AddPassword(MotPasseTables1());
    std::map<QString, QStringList> tables;
    for (const QString& nom : session.DatabaseFor(rep).TableNames()) {
        db::Table t;
        t.SetDatabaseName(rep);
        t.SetTableName(nom);
        t.Open();
        QStringList& lignes = tables[nom.toLower()];
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList valeurs;
            for (int i = 0; i < t.FieldCount(); ++i)
                valeurs << t.Fields(i).FieldName() + "=" +
                               (t.Fields(i).IsNull() ? QStringLiteral("<null>") : t.Fields(i).AsString());
            lignes << valeurs.join(u'|');
        }
    }
    session.CloseDatabase(rep);
    session.RemovePassword(MotPasseTables1());
    return tables;
}

// A crafted archive: entries of the names given, each with a Unix file type.
void Archive(const QString& chemin, const QList<std::pair<QByteArray, mode_t>>& entrees) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    static const char donnees[] = "contenu";
    for (const auto& [nom, type] : entrees) {
        zip_source_t* source = zip_source_buffer(archive, donnees, sizeof donnees - 1, 0);
        const zip_int64_t index = zip_file_add(archive, nom.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << nom.constData();
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(type | 0644) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class SauvegardeTest : public CadreDossier {
protected:
    void SetUp() override {
        CadreDossier::SetUp();
        QDir().mkpath(Destination());
        DefinitHorlogeDossier([this] { return maintenant_; });
    }

    QString Racine() const override { return Temp() + "/Dossiers"; }
    QString Destination() const { return Temp() + "/Sauvegardes"; }

    // A new dossier, opened, with a few rows of its own and a password.
    QString CreeEtOuvre() {
        const QString rep = w_CreeDossier("Dupont", "Jean", "Mes comptes", "1 rue Haute", {}, {}, "75001",
                                          "Paris", "0102030405", "EUR", {}, {});
        w_OuvreDossier(rep, true);
        db::Table tiers;
        tiers.SetDatabaseName(dbnLedgora);
        tiers.SetTableName("Tiers");
        tiers.Open();
        for (int code = 1; code <= 3; ++code) {
            tiers.Append();
            tiers.FieldByName("Code").SetAsInteger(code);
            tiers.FieldByName("Lib").SetAsString(QStringLiteral("Tiers é%1").arg(code));
            tiers.Post();
        }
        TableDossier& fiche = dmDossier->tDossier;
        fiche.First();
        fiche.Edit();
        fiche.Motpasse->SetAsString("empreinte");
        fiche.NbSvg->SetAsInteger(6);
        fiche.Post();
        return rep;
    }

    TOptionsSauvegarde Options(bool garderMotPasse = false) const {
        TOptionsSauvegarde options;
        options.RepDest = Destination();
        options.NomFic = w_NomFicSauvegarde("Jean", "Dupont", 7);
        options.Libelle = "Dossier Jean Dupont - Sauvegarde n°7";
        options.GarderMotPasse = garderMotPasse;
        options.DateSvg = QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15));
        return options;
    }

    QDateTime maintenant_ = QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0));
};

TEST_F(SauvegardeTest, BackupThenRestoreGivesTheSameTablesAndOpens) {
    const QString rep = CreeEtOuvre();
    const TOptionsSauvegarde options = Options();
    EXPECT_EQ(options.NomFic, "Jean_Dupont_0007.vqs");
    w_SauvegardeDossierOuvert(options);

    // The live record keeps its password and in-use flag; the backup is counted.
    EXPECT_EQ(dmDossier->tDossier.Motpasse->AsString(), "empreinte");
    EXPECT_EQ(dmDossier->tDossier.Util->AsInteger(), 1);
    EXPECT_EQ(dmDossier->tDossier.NbSvg->AsInteger(), 7);
    EXPECT_EQ(dmDossier->tDossier.DtSvg->AsDateTime(), options.DateSvg);
    w_FermeDossier();
    const auto avant = Tables(rep);

    zip::Unzipper lecteur(options.Archive());
    QStringList noms;
    for (const zip::Entry& entree : lecteur.Entries())
        noms << entree.name;
    EXPECT_TRUE(noms.contains("Dossier.db") && noms.contains("Tables.db") && noms.contains("Dossier.svg"));
    EXPECT_FALSE(noms.contains("Dossier.lck"));
    EXPECT_FALSE(QFileInfo::exists(Destination() + "/.Jean_Dupont_0007.vqs.~svg"));

    TRestauration restauration(options.Archive(), Racine(), maintenant_);
    const TControleSauvegarde& controle = restauration.Controle();
    EXPECT_EQ(controle.NoSvg, 7);
    EXPECT_EQ(controle.Dossier, "Dupont Jean");
    EXPECT_EQ(controle.Libelle, options.Libelle);
    EXPECT_EQ(controle.DateHeure, "01/03/2024 09:30:15");
    EXPECT_EQ(controle.DateSvg, options.DateSvg);
    EXPECT_EQ(controle.NomRepertoire, "Jean Dupont.vqw");
    const QString copie = restauration.Installe("Copie.vqw");
    EXPECT_EQ(copie, Racine() + "/Copie.vqw");

    auto apres = Tables(copie);
    // The archived record: in-use flag and password cleared, the backup's number and moment.
    const QString fiche = apres["dossier"].first();
    EXPECT_TRUE(fiche.contains("|Util=0|")) << fiche.toStdString();
    EXPECT_TRUE(fiche.contains("|Motpasse=|")) << fiche.toStdString();
    EXPECT_TRUE(fiche.contains("|NbSvg=7|")) << fiche.toStdString();
    apres.erase("dossier");
    auto attendu = avant;
    attendu.erase("dossier");
    EXPECT_EQ(apres, attendu);

    w_OuvreDossier(copie, true);
    ASSERT_NE(dmDossier, nullptr);
    EXPECT_TRUE(boites_.isEmpty());
}

TEST_F(SauvegardeTest, AFailedBackupLeavesTheFormerArchiveAndRecord) {
    CreeEtOuvre();
    const TOptionsSauvegarde options = Options(true);
    Archive(options.Archive(), {{"Autre.txt", S_IFREG}});
    const Arbre avant = ArbreDe(Destination());

    TSuiviSauvegarde suivi;
    suivi.Progression = [](int pourcent) {
        if (pourcent > 30)
            throw base::EAbort();
    };
    EXPECT_ANY_THROW(w_SauvegardeDossierOuvert(options, suivi));
    EXPECT_EQ(ArbreDe(Destination()), avant);
    EXPECT_EQ(dmDossier->tDossier.NbSvg->AsInteger(), 6);
    EXPECT_EQ(dmDossier->tDossier.Util->AsInteger(), 1);

    // A backup that succeeds keeps the former archive's other entries.
    w_SauvegardeDossierOuvert(options);
    QStringList noms;
    for (const zip::Entry& entree : zip::Unzipper(options.Archive()).Entries())
        noms << entree.name;
    EXPECT_TRUE(noms.contains("Autre.txt") && noms.contains("Tables.db")) << noms.join(", ").toStdString();
}

TEST_F(SauvegardeTest, RefusesACraftedArchiveBeforeWritingAnything) {
    const QList<std::pair<QByteArray, QList<std::pair<QByteArray, mode_t>>>> cas = {
        {"parent", {{"Dossier.db", S_IFREG}, {"../x", S_IFREG}}},
        {"absolu", {{"/abs", S_IFREG}}},
        {"antislash", {{"a\\..\\..\\b", S_IFREG}}},
        {"lien", {{"Dossier.db", S_IFREG}, {"lien", S_IFLNK}}},
    };
    for (const auto& [nom, entrees] : cas) {
        const QString archive = Temp() + "/" + nom + ".vqs";
        Archive(archive, entrees);
        const Arbre avant = ArbreDe(Temp());
        EXPECT_THROW(TRestauration(archive, Racine(), maintenant_), base::Exception) << nom.constData();
        EXPECT_EQ(ArbreDe(Temp()), avant) << nom.constData();
    }
}

TEST_F(SauvegardeTest, ReplacesAnExistingDossierOnlyWhenTheNewOneIsInPlace) {
    const QString rep = CreeEtOuvre();
    const TOptionsSauvegarde options = Options(true);
    w_SauvegardeDossierOuvert(options);

    // Refused while the dossier is open.
    {
        TRestauration restauration(options.Archive(), Racine(), maintenant_);
        EXPECT_THROW(restauration.Installe("Jean Dupont.vqw"), base::Exception);
        EXPECT_TRUE(QFileInfo::exists(rep + "/Dossier.db"));
    }
    w_FermeDossier();
    Ecrit(rep + "/Vieux.txt", "ancien");

    // An archive that holds no dossier record fails at its record: the old folder is put back.
    const QString vide = Temp() + "/Vide.vqs";
    Archive(vide, {{"Notes.txt", S_IFREG}});
    const Arbre avant = ArbreDe(Racine());
    {
        TRestauration restauration(vide, Racine(), maintenant_);
        EXPECT_ANY_THROW(restauration.Installe("Jean Dupont.vqw"));
        EXPECT_TRUE(QFileInfo::exists(restauration.RepTemp() + "/Notes.txt"));
    }
    EXPECT_EQ(ArbreDe(Racine()), avant);

    TRestauration restauration(options.Archive(), Racine(), maintenant_);
    restauration.Installe("Jean Dupont.vqw");
    EXPECT_FALSE(QFileInfo::exists(rep + "/Vieux.txt"));
    EXPECT_EQ(QDir(Racine()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Jean Dupont.vqw"});
    EXPECT_EQ(w_LitFicheDossier(rep)->NbSvg, 7);
}

TEST_F(SauvegardeTest, UnpacksBesideAFolderLeftByAnotherRestore) {
    CreeEtOuvre();
    const TOptionsSauvegarde options = Options(true);
    w_SauvegardeDossierOuvert(options);
    ASSERT_TRUE(QDir().mkpath(Racine() + "/Jean_Dupont_0007.~vqw"));
    TRestauration restauration(options.Archive(), Racine(), maintenant_);
    EXPECT_EQ(restauration.RepTemp(), Racine() + "/Jean_Dupont_0007~1.~vqw");
    EXPECT_TRUE(QFileInfo::exists(restauration.RepTemp() + "/Dossier.svg"));
}

TEST_F(SauvegardeTest, ReadsTheControlFilesOfOlderVersions) {
    const QString chemin = Temp() + "/Dossier.svg";
    Ecrit(chemin, ini::EncodeWindows1252("[Sauvegarde]\r\nNo=12\r\nDossier=Lefèvre Zoé\r\nID=4242\r\n"
                                         "RepSrce=C:\\Program Files\\Ledgora\\Dossiers\\Zoé Lefèvre.vqw\\\r\n"
                                         "Libelle=Sauvegarde été\r\n"));
    const TControleSauvegarde lu = TControleSauvegarde::Lit(chemin, Racine(), maintenant_);
    EXPECT_EQ(lu.NoSvg, 12);
    EXPECT_EQ(lu.IdSvg, 4242);
    EXPECT_EQ(lu.Dossier, "Lefèvre Zoé");
    EXPECT_EQ(lu.Libelle, "Sauvegarde été");
    EXPECT_EQ(lu.NomRepertoire, "Zoé Lefèvre.vqw");
    EXPECT_EQ(lu.DateSvg, maintenant_); // no date nor time

    const TControleSauvegarde defauts =
        TControleSauvegarde::Lit(Temp() + "/absent.svg", Racine(), maintenant_);
    EXPECT_EQ(defauts.Dossier, "?");
    EXPECT_EQ(defauts.NoSvg, 0);
    EXPECT_EQ(defauts.NomRepertoire, "Dossiers");
}

TEST(RepertoireDans, ComparesPathComponents) {
    const struct {
        const char* rep;
        const char* racine;
        bool dans;
    } cas[] = {
        {"/srv/Ledgora", "/srv/Ledgora", true},   {"/srv/Ledgora/Jean.vqw/x", "/srv/Ledgora", true},
        {"/SRV/ledgora/x", "/srv/Ledgora", true}, {"/srv/Ledgora2", "/srv/Ledgora", false},
        {"/srv", "/srv/Ledgora", false},          {"/srv/Ledgora/../Autre", "/srv/Ledgora", false},
        {"/srv/Ledgora/", "/srv/Ledgora", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(w_RepertoireDans(c.rep, c.racine), c.dans) << c.rep << " in " << c.racine;
}

TEST(VerifieNomRestauration, RefusesNamesThatLeaveTheRoot) {
    const struct {
        const char* nom;
        bool valide;
    } cas[] = {{"Jean Dupont.vqw", true}, {"COPIE.VQW", true}, {"", false},        {"Copie", false},
               {"../x.vqw", false},       {"a/b.vqw", false},  {"c:x.vqw", false}, {"a\"b.vqw", false}};
    for (const auto& c : cas)
        EXPECT_EQ(w_VerifieNomRestauration(c.nom).isEmpty(), c.valide) << c.nom;
}

TEST(RecentsDossier, KeepsFourFoldersMostRecentFirst) {
    QTemporaryDir rep;
    for (const char* dossier : {"/a", "/b", "/c", "/A", "/d", "/e", "  "})
        w_AjouteRecentDossier(rep.path(), "BackupDir", dossier);
    EXPECT_EQ(w_LitRecentsDossier(rep.path(), "BackupDir"), QStringList({"/e", "/d", "/A", "/c"}));
    EXPECT_TRUE(w_LitRecentsDossier(rep.path(), "TelemDir").isEmpty());
}

} // namespace
