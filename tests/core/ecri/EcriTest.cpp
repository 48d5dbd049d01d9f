#include "DossierEcri.h"

#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"

namespace {

class EcriTest : public SurDossierEcri {
protected:
    void SetUp() override {
        SurDossierEcri::SetUp();
        Rubrique(1, QStringLiteral("Loyer"), QStringLiteral("Loyer du mois"));
        Rubrique(2, QStringLiteral("Courses"), QStringLiteral("Alimentation"));
        Rubrique(3, QStringLiteral("Cadeaux"));
        Classe(7, QStringLiteral("Vacances"));
    }
};

TEST_F(EcriTest, UnObjetSansCodeNaQueLesValeursDeSaClasse) {
    for (int code : {0, -5}) {
        TEcri base(code);
        EXPECT_EQ(base.Code, 0);
        EXPECT_EQ(base.Genre, QString());
        EXPECT_EQ(base.Etat, QString());
        EXPECT_EQ(base.Cours, 1.0);
        EXPECT_FALSE(base.Dtpoint);
        EXPECT_FALSE(base.Dt.isValid());

        TEcriOper oper(code);
        EXPECT_EQ(oper.Code, 0);
        EXPECT_EQ(oper.Dt, kAujourdhui);
        EXPECT_EQ(QStringList({oper.Genre, oper.Type, oper.Etat, oper.Devise, oper.Sens}),
                  QStringList({"O", "N", "E", "", "D"}));
    }
    EXPECT_TRUE(rapports_.isEmpty());
}

// Amounts written for one row, and read back.
struct CasMontant {
    const char* deviseCpte;
    const char* sens;
    const char* devise;
    double mtDevise;
    double mt;    // stored, account currency
    double cours; // entry currency to the account's
    double mtdvd; // stored, dossier currency, signed
};

class MontantsTest : public SurDossierEcri, public ::testing::WithParamInterface<CasMontant> {};

TEST_P(MontantsTest, LaLigneEtSonMontantDeviseSuiventLesTaux) {
    const CasMontant& cas = GetParam();
    const int cpte = Compte(cas.deviseCpte);
    TEcri ecri;
    Oper(ecri, cpte, cas.sens, cas.mtDevise, QStringLiteral("E"), cas.devise);
    ecri.Enregistre();
    ASSERT_TRUE(rapports_.isEmpty());

    const QVariantList ligne =
        Lignes("select Mt, Mtdvd, Nr, Sens from Ecri where Code = :p0", {ecri.Code}).value(0);
    EXPECT_DOUBLE_EQ(ligne.value(0).toDouble(), cas.mt);
    EXPECT_DOUBLE_EQ(ligne.value(1).toDouble(), cas.mtdvd);
    EXPECT_EQ(ligne.value(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(ecri.Cours, cas.cours);

    const bool etrangere = QString(cas.devise) != cas.deviseCpte;
    const QList<QVariantList> dv =
        Lignes("select Devise, Cours, Mtdv from Ecridv where Ecri = :p0", {ecri.Code});
    ASSERT_EQ(dv.size(), etrangere ? 1 : 0);
    if (etrangere) {
        EXPECT_EQ(dv[0][0].toString(), cas.devise);
        EXPECT_DOUBLE_EQ(dv[0][1].toDouble(), cas.cours);
        EXPECT_DOUBLE_EQ(dv[0][2].toDouble(), w_Arrondi(5, cas.mtDevise));
    }

    TEcri relu(ecri.Code);
    EXPECT_DOUBLE_EQ(relu.Mt, cas.mt);
    EXPECT_DOUBLE_EQ(relu.MtDevise, etrangere ? w_Arrondi(5, cas.mtDevise) : cas.mt);
    EXPECT_DOUBLE_EQ(relu.Cours, cas.cours);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MontantsTest,
    ::testing::Values(CasMontant{"EUR", "D", "EUR", 10, 10, 1, -10},
                      CasMontant{"EUR", "C", "EUR", 10, 10, 1, 10},
                      CasMontant{"EUR", "D", "EUR", 10.123456, 10.12346, 1, -10.12346},
                      // Halves at the fifth decimal go where the stored binary value lies, then to even.
                      CasMontant{"EUR", "C", "EUR", 1.000005, 1.00001, 1, 1.00001},
                      CasMontant{"EUR", "C", "EUR", 2.000025, 2.00002, 1, 2.00002},
                      CasMontant{"EUR", "D", "EUR", 10.000005, 10, 1, -10},
                      CasMontant{"EUR", "D", "FRF", 100, 15.2449, 0.15244902, -15.2449},
                      CasMontant{"EUR", "C", "USD", 100, 90, 0.9, 90},
                      CasMontant{"USD", "C", "EUR", 100, 110, 1.1, 100},
                      CasMontant{"USD", "D", "USD", 100, 100, 1, -90}));

TEST_F(EcriTest, UneOperationRameneeALaDeviseDuCompteNaPlusDeMontantDevise) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 100, "E", "USD");
    ecri.Enregistre();
    ASSERT_EQ(Nombre("Ecridv"), 1);

    TEcri relu(ecri.Code);
    relu.Devise = "EUR";
    relu.MtDevise = 90;
    relu.Enregistre();
    EXPECT_EQ(Nombre("Ecridv"), 0);
    EXPECT_DOUBLE_EQ(Valeur("select Mt from Ecri").toDouble(), 90);
}

TEST_F(EcriTest, UneOperationDeplaceePrendLeNumeroSuivantDeSonNouveauCompte) {
    const int c1 = Compte();
    const int c2 = Compte();
    TEcri a;
    Oper(a, c2, "D", 1);
    a.Enregistre();
    TEcri b;
    Oper(b, c1, "D", 1);
    b.Enregistre();
    ASSERT_EQ(b.Nr, 1);

    b.Cpte = c2;
    b.Enregistre();
    EXPECT_EQ(b.Nr, 2);
    EXPECT_EQ(Valeur("select Nr from Ecri where Code = :p0", {b.Code}).toInt(), 2);
    EXPECT_EQ(Valeur("select Dernecr from Compte where Code = :p0", {c1}).toInt(), 1);

    b.Nature = "inchangé";
    b.Enregistre();
    EXPECT_EQ(b.Nr, 2);
}

class VirementTest : public SurDossierEcri {
protected:
    void SetUp() override {
        SurDossierEcri::SetUp();
        c1 = Compte();
        c2 = Compte("USD");
        vir.emplace();
        Virement(*vir, c1, c2, 100);
        vir->Paimnt = "Virement";
        vir->Tiers = "Banque";
        vir->Enregistre();
        ASSERT_TRUE(rapports_.isEmpty());
    }
    int c1 = 0;
    int c2 = 0;
    std::optional<TEcri> vir; // made once the dossier is open
};

TEST_F(VirementTest, UnNouveauVirementEcritSesDeuxLignesPuisLeurPaire) {
    const QList<QVariantList> lignes =
        Lignes("select Code, Cpte, Nr, Sens, Type, Mt, Mtdvd, Tiers from Ecri order by Code");
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0], QVariantList({1, c1, 1, "D", "V", 100.0, -100.0, "Banque"}));
    EXPECT_EQ(lignes[1], QVariantList({2, c2, 1, "C", "V", 110.0, 100.0, "Banque"}));
    EXPECT_EQ(Lignes("select EcriD, EcriC from Viremnt"), QList<QVariantList>({{1, 2}}));
    // The credit row is in a foreign currency: its entry amount is kept.
    EXPECT_EQ(Lignes("select Ecri, Devise, Cours, Mtdv from Ecridv"),
              QList<QVariantList>({{2, "EUR", 1.1, 100.0}}));
    EXPECT_EQ(QList<int>({vir->Code, vir->CodeD, vir->CodeC, vir->Cpte}), QList<int>({2, 1, 2, c2}));
}

TEST_F(VirementTest, UnVirementSeChargeParlUneOuLAutreDeSesLignes) {
    TEcri parDebit(1);
    TEcri parCredit(2);
    EXPECT_EQ(parDebit.CodeDemande, 1);
    EXPECT_EQ(parCredit.CodeDemande, 2);
    // Each load copies the split set into a temporary set of its own: none here.
    parCredit.CodeDemande = 1;
    EXPECT_EQ(Champs(parCredit), Champs(parDebit));
    EXPECT_EQ(QList<int>({parDebit.Code, parDebit.Cpte, parDebit.CodeD, parDebit.CodeC, parDebit.CpteD,
                          parDebit.CpteC}),
              QList<int>({1, c1, 1, 2, c1, c2}));
    EXPECT_EQ(parDebit.Sens, "D");
    EXPECT_DOUBLE_EQ(parDebit.CoursD, 1);
    EXPECT_DOUBLE_EQ(parDebit.CoursC, 1.1);
    EXPECT_DOUBLE_EQ(parDebit.MtDevise, 100);
}

TEST_F(VirementTest, UnVirementEnregistreDeNouveauGardeSaPaireEtSesNumeros) {
    vir->MtDevise = 50;
    vir->Enregistre();
    TEcri relu(2);
    relu.Nature = "encore";
    relu.Enregistre();
    EXPECT_EQ(Nombre("Viremnt"), 1);
    EXPECT_EQ(Lignes("select Code, Nr, Mt, Nature from Ecri order by Code"),
              QList<QVariantList>({{1, 1, 50.0, "encore"}, {2, 1, 55.0, "encore"}}));
}

TEST_F(VirementTest, UnVirementNePorteAucuneVentilation) {
    Rubrique(1, "Loyer");
    TEcri relu(1);
    LigneTmp(relu, 1, "D", 50);
    LigneTmp(relu, 1, "D", 50);
    relu.Enregistre();
    EXPECT_EQ(Nombre("Ventil"), 0);
    EXPECT_EQ(Nombre("Ventiltmp"), 0);
    EXPECT_EQ(Lignes("select Ventil, Nrventil from Ecri"), QList<QVariantList>({{0, 0}, {0, 0}}));
}

TEST_F(VirementTest, UnVirementSansPaireNeSeSupprimePas) {
    TEcri relu(1);
    dmEcri->tViremnt.EmptyTable();
    const auto avant = Contenu();
    const QStringList champs = Champs(relu);
    EXPECT_THROW(relu.Supprime(), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcri.Supprime/50"}));
    EXPECT_EQ(Contenu(), avant);
    EXPECT_EQ(Champs(relu), champs);
}

TEST_F(VirementTest, SupprimerUnVirementEnleveSesDeuxLignesEtSaPaire) {
    TEcri relu(2);
    relu.Supprime();
    EXPECT_EQ(Nombre("Ecri"), 0);
    EXPECT_EQ(Nombre("Ecridv"), 0);
    EXPECT_EQ(Nombre("Viremnt"), 0);
}

TEST_F(EcriTest, UnTypeInconnuEstRefuseAvantToutEcriture) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 10);
    ecri.Type = "X";
    const auto avant = Contenu();
    EXPECT_THROW(ecri.Enregistre(), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcri.Enregistre/30"}));
    EXPECT_EQ(Contenu(), avant);
    EXPECT_EQ(ecri.Code, 0);
}

TEST_F(EcriTest, UneOperationEnregistreeGardeSonType) {
    const int c1 = Compte();
    const int c2 = Compte();
    TEcri normale;
    Oper(normale, c1, "D", 10);
    normale.Enregistre();
    TEcri vir;
    Virement(vir, c1, c2, 20);
    vir.Enregistre();
    const auto avant = Contenu();

    TEcri versVirement(normale.Code);
    versVirement.Type = "V";
    versVirement.CpteD = c1;
    versVirement.CpteC = c2;
    EXPECT_THROW(versVirement.Enregistre(), base::EAbort);
    TEcri versNormale(vir.Code);
    versNormale.Type = "N";
    EXPECT_THROW(versNormale.Enregistre(), base::EAbort);

    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcri.Enregistre/35", "DmEcrit/TEcri.Enregistre/35"}));
    EXPECT_EQ(Contenu(), avant);
}

TEST_F(EcriTest, LesLignesDeVentilationSontNumeroteesEtRelues) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 100, "E", "USD");
    LigneTmp(ecri, 1, "D", 60, 7);
    LigneTmp(ecri, 2, "D", 50);
    LigneTmp(ecri, 3, "C", 10);
    ecri.Enregistre();
    ASSERT_TRUE(rapports_.isEmpty());

    EXPECT_EQ(ecri.Nrventil, 3);
    EXPECT_EQ(Nombre("Ventiltmp"), 0);
    EXPECT_EQ(Lignes("select Code, Nr, Rubrique, Classe, Sens, Mt, Mtdvd from Ventil order by Nr"),
              QList<QVariantList>({{ecri.Ventil, 1, 1, 7, "D", 54.0, -54.0},
                                   {ecri.Ventil, 2, 2, QVariant(), "D", 45.0, -45.0},
                                   {ecri.Ventil, 3, 3, QVariant(), "C", 9.0, 9.0}}));
    EXPECT_EQ(Lignes("select Nr, Devise, Cours, Mtdv from Ventildv order by Nr"),
              QList<QVariantList>({{1, "USD", 0.9, 60.0}, {2, "USD", 0.9, 50.0}, {3, "USD", 0.9, 10.0}}));

    TEcri relu(ecri.Code);
    EXPECT_EQ(relu.Nrventil, 3);
    EXPECT_GT(relu.VentilTmp, ecri.VentilTmp);
    // The entry-currency amounts come back from the currency rows.
    EXPECT_EQ(Lignes("select Nr, Rubrique, Librub, Classe, Libclasse, Sens, Mt, Mtdeb, Mtcred from Ventiltmp "
                     "where Code = :p0 order by Nr",
                     {relu.VentilTmp}),
              QList<QVariantList>({{1, 1, "Loyer", 7, "Vacances", "D", 60.0, 60.0, QVariant()},
                                   {2, 2, "Courses", QVariant(), QVariant(), "D", 50.0, 50.0, QVariant()},
                                   {3, 3, "Cadeaux", QVariant(), QVariant(), "C", 10.0, QVariant(), 10.0}}));
    // The lines are read through a cursor of their own: the module's cursor stays on its record.
    TableVentiltmp& partagee = dmEcri->tVentiltmp;
    partagee.Last();
    const db::Bookmark place = partagee.GetBookmark();
    EXPECT_DOUBLE_EQ(relu.TotalVentilationTmp(), 100);
    EXPECT_EQ(relu.NbLignesVentilationTmp(), 3);
    EXPECT_EQ(partagee.GetBookmark(), place);

    // Class 0, as older dossiers store a line without a class, reads as no class.
    db::Query zero;
    zero.SetDatabaseName(dbnLedgora);
    zero.SetSQL({QStringLiteral("update Ventil set Classe = 0 where Nr = 2")});
    zero.ExecSQL();
    TEcri ancien(ecri.Code);
    ASSERT_TRUE(rapports_.isEmpty());
    EXPECT_EQ(Lignes("select Nr, Classe, Libclasse from Ventiltmp where Code = :p0 order by Nr",
                     {ancien.VentilTmp}),
              QList<QVariantList>({{1, 7, "Vacances"}, {2, 0, QVariant()}, {3, QVariant(), QVariant()}}));
}

TEST_F(EcriTest, UnEnsembleTemporaireVideEnleveLesLignesEnregistrees) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 10);
    LigneTmp(ecri, 1, "D", 10);
    ecri.Enregistre();
    ASSERT_EQ(Nombre("Ventil"), 1);

    TEcri relu(ecri.Code);
    relu.SupprimeVentilationTmp();
    relu.Enregistre();
    EXPECT_EQ(relu.Ventil, 0);
    EXPECT_EQ(relu.Nrventil, 0);
    EXPECT_EQ(Nombre("Ventil"), 0);
    EXPECT_EQ(Lignes("select Ventil, Nrventil from Ecri"), QList<QVariantList>({{0, 0}}));
}

TEST_F(EcriTest, SansVentilationAucunCompteurNestTire) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 10);
    ecri.Enregistre();
    const int dernier = w_NouvCodeVentilTmp(-1);
    TEcri relu(ecri.Code);
    EXPECT_EQ(relu.VentilTmp, 0);
    EXPECT_EQ(relu.Nrventil, 0);
    EXPECT_EQ(w_NouvCodeVentilTmp(-1), dernier + 1);
}

// The single category of a temporary set.
struct CasRubUnique {
    double mtLigne;
    const char* sensLigne;
    int lignes;
    int attendu;
};

class RubUniqueTest : public SurDossierEcri, public ::testing::WithParamInterface<CasRubUnique> {};

TEST_P(RubUniqueTest, SeuleUneLigneDeToutLeMontantDansLeSensDeLOperation) {
    const CasRubUnique& cas = GetParam();
    TEcri ecri;
    Oper(ecri, 1, "D", 25);
    for (int i = 0; i < cas.lignes; ++i)
        LigneTmp(ecri, 4, cas.sensLigne, cas.mtLigne);
    EXPECT_EQ(ecri.RubUniqueVentilationTmp(), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(Cas, RubUniqueTest,
                         ::testing::Values(CasRubUnique{25, "D", 1, 4}, CasRubUnique{25.00001, "D", 1, 0},
                                           CasRubUnique{24.99999, "D", 1, 0}, CasRubUnique{25, "C", 1, 0},
                                           CasRubUnique{25, "D", 2, 0}, CasRubUnique{25, "D", 0, 0}));

TEST_F(EcriTest, UneSeuleRubriqueRemplaceLEnsembleTemporaire) {
    TEcri ecri;
    Oper(ecri, 1, "D", 30.123456);
    LigneTmp(ecri, 1, "D", 10);
    LigneTmp(ecri, 2, "D", 10);
    LigneTmp(ecri, 3, "D", 10);
    ecri.EnregVentilationTmp1Rub(2);
    EXPECT_EQ(Lignes("select Nr, Rubrique, Librub, Sens, Mt, Mtdeb, Mtcred, Nature from Ventiltmp"),
              QList<QVariantList>({{1, 2, "Courses", "D", 30.12346, 30.12346, QVariant(), "Alimentation"}}));

    // Same category: the line keeps its own label; another category brings its label.
    dmEcri->tVentiltmp.First();
    dmEcri->tVentiltmp.Edit();
    dmEcri->tVentiltmp.Nature->SetAsString("Marché");
    dmEcri->tVentiltmp.Post();
    ecri.EnregVentilationTmp1Rub(2);
    EXPECT_EQ(Valeur("select Nature from Ventiltmp"), "Marché");
    ecri.EnregVentilationTmp1Rub(1);
    EXPECT_EQ(Lignes("select Rubrique, Nature from Ventiltmp"), QList<QVariantList>({{1, "Loyer du mois"}}));

    EXPECT_THROW(ecri.EnregVentilationTmp1Rub(99), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcri.EnregVentilationTmp1Rub/10"}));
}

TEST_F(EcriTest, UneCopieRepartDesLignesEnregistreesSousUnNouveauCode) {
    const int cpte = Compte();
    TEcri source;
    Oper(source, cpte, "D", 20);
    source.Tiers = "Boulangerie";
    LigneTmp(source, 1, "D", 15);
    LigneTmp(source, 2, "D", 5);
    source.Enregistre();
    TEcri chargee(source.Code);
    const int tmpSource = chargee.VentilTmp;

    TEcriOper copie;
    copie.CopieEcri(chargee);
    EXPECT_EQ(copie.Code, 0);
    EXPECT_EQ(copie.Genre, "O");
    EXPECT_EQ(copie.Ventil, 0);
    EXPECT_EQ(copie.Tiers, "Boulangerie");
    EXPECT_NE(copie.VentilTmp, tmpSource);
    EXPECT_EQ(copie.NbLignesVentilationTmp(), 2);
    EXPECT_EQ(chargee.NbLignesVentilationTmp(), 2);

    copie.Enregistre();
    EXPECT_NE(copie.Ventil, source.Ventil);
    EXPECT_EQ(Nombre("Ventil"), 4);
}

TEST_F(EcriTest, SupprimerUneOperationEnleveSesLignesLieesEtElleSeule) {
    const int cpte = Compte();
    TEcri garde;
    Oper(garde, cpte, "D", 5, "E", "USD");
    LigneTmp(garde, 1, "D", 5);
    garde.Enregistre();
    TEcri ecri;
    Oper(ecri, cpte, "D", 100, "E", "USD");
    LigneTmp(ecri, 1, "D", 100);
    ecri.Enregistre();

    TEcri relu(ecri.Code);
    relu.Supprime();
    EXPECT_EQ(Lignes("select Code from Ecri"), QList<QVariantList>({{garde.Code}}));
    EXPECT_EQ(Lignes("select Ecri from Ecridv"), QList<QVariantList>({{garde.Code}}));
    EXPECT_EQ(Lignes("select Code from Ventil"), QList<QVariantList>({{garde.Ventil}}));
    EXPECT_EQ(Lignes("select Ventil from Ventildv"), QList<QVariantList>({{garde.Ventil}}));
    EXPECT_EQ(Valeur("select count(*) from Ventiltmp where Code = :p0", {relu.VentilTmp}).toInt(), 0);
}

TEST_F(EcriTest, LesLignesIntrouvablesSontSignalees) {
    const int cpte = Compte();
    TEcri ecri;
    Oper(ecri, cpte, "D", 100, "E", "USD");
    ecri.Enregistre();
    dmEcri->tEcridv.EmptyTable();

    EXPECT_THROW(TEcri(ecri.Code), base::EAbort);
    EXPECT_THROW(TEcri(99), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcri.Charge/RecupInfosDevise/30", "DmEcrit/TEcri.Charge/10"}));
}

} // namespace
