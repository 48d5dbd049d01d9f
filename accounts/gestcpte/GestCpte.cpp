/*
 * Lists bank accounts in a grid over tCpte, with computed balances, totals under it and tabs that
 * narrow the list. FormShow builds the tabs, and FiltreComptes then turns the selected tab and the
 * preferences into the table's filter, reopens the table and recomputes the totals. ChargeFormats
 * empties the caches of rates and symbols and sets the day and the dossier's currency, so it has
 * to run before the rows are computed by Open or Refresh. The menu handlers act on the row under
 * the cursor, and those that change accounts refresh the windows concerned. MajActions then brings
 * the main window's actions back in line with the current row.
 */
#include "GestCpte.h"

#include "ActionsPrincipales.h"
#include "LdgrRes.h"
#include "LivreCpte.h"
#include "PropCpte.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "Voisins.h"

#include "base/NumberMask.h"
#include "data/Codes.h"
#include "db/Database.h"
#include "db/FilterExpr.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/LibEcri.h"
#include "grid/KlevDBGrid.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr int kImageGestionnaire = 20;
constexpr int kImageVerrou = 25;
constexpr int kImageCpteDefaut = 62;
constexpr int kSonOnglet = 3;
constexpr int kLargeurInitiale = 900;
constexpr int kHauteurInitiale = 400;
const QString kFormatDevise = QStringLiteral("###,###,###,###,##0.00");

// Grid column numbers, used to hide columns and to set titles. They follow the order of the
// AddPictureColumn and AddColumn calls in the constructor, from cTypeImg = 0 to cNboper = 14; a
// column added or moved there has to be added or moved here too.
enum Colonne {
    cTypeImg,
    cLib,
    cCodebqe,
    cGuichetbqe,
    cNum,
    cClerib,
    cNombqe,
    cLibdevise,
    cSoldeReel,
    cEurosReel,
    cSoldeBqe,
    cEurosBqe,
    cSoldeDiff,
    cEurosDiff,
    cNboper
};

// The balances shown and their counter-values, each with the stored balance it comes from.
struct SoldeAffiche {
    const char* affiche;
    const char* euros;
    const char* stocke;
};
// The constructor, ChargeFormats and tCpteCalcFields loop over this table, so the three names of
// an entry must belong together: SoldeReelAff and EurosReel are both computed from Soldereel.
const SoldeAffiche kSoldes[] = {{"SoldeReelAff", "EurosReel", "Soldereel"},
                                {"SoldeBqeAff", "EurosBqe", "Soldebqe"},
                                {"SoldeDiffAff", "EurosDiff", "Soldediff"}};

QString Montant(double valeur, const QString& format, const QString& symbole) {
    return base::FormatFloat(format, valeur) + u' ' + symbole;
}

// The plural starts at two: 2 gives "2 opérations bancaires", 1 the singular, and 0 the sentence
// without a number.
QString TexteNbOper(int n) {
    if (n >= 2)
        return QStringLiteral("%1 opérations bancaires").arg(n);
    return n == 1 ? QStringLiteral("1 opération bancaire") : QStringLiteral("Aucune opération bancaire");
}

QLabel* Total(QWidget* parent, const char* nom, const QString& accessible) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(nom));
    l->setAccessibleName(accessible);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

// Builds the widgets and wires the table, but leaves it closed: the first rows come with
// ChargeClasseurs, called by FormShow.
TfGestCpte::TfGestCpte(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fGestCpte"));
    Tag = GenreFenetre::GestCpte;
    setWindowTitle(QStringLiteral("Gestionnaire de comptes"));
    lTitre->setText(QStringLiteral("Gestionnaire de comptes"));
    setWindowIcon(ImageBouton(kImageGestionnaire));
    const TdmLdgrRes* ressources = dmLdgrRes();

    tCpte.SetIndexName(QStringLiteral("I_Lib"));
    // These fields are not stored in the table Compte; tCpteCalcFields fills them for each record,
    // and the grid columns below refer to them by name.
    tCpte.AddCalculatedField(QStringLiteral("TypeImg"), db::FieldType::Integer);
    tCpte.AddCalculatedField(QStringLiteral("Libdevise"), db::FieldType::String, 15);
    for (const SoldeAffiche& s : kSoldes) {
        tCpte.AddCalculatedField(QLatin1String(s.affiche), db::FieldType::Float);
        tCpte.AddCalculatedField(QLatin1String(s.euros), db::FieldType::Float);
    }
    tCpte.OnCalcFields = [this](db::DataSet&) { tCpteCalcFields(); };
    // The allowed actions depend on the row, for instance on its lock, so they are set again
    // whenever the cursor moves.
    tCpte.AfterScroll = [this](db::DataSet&) { MajActions(); };

    sdbgCpte = new TKlevDBGrid(this);
    sdbgCpte->setObjectName(QStringLiteral("sdbgCpte"));
    sdbgCpte->setAccessibleName(QStringLiteral("Comptes"));
    sdbgCpte->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    sdbgCpte->AddPictureColumn(QStringLiteral("TypeImg"), QStringLiteral(" "), 20,
                               {{kImageVerrou, QStringLiteral("Compte verrouillé")},
                                {kImageCpteDefaut, QStringLiteral("Compte par défaut")}});
    if (ressources)
        sdbgCpte->SetPictures(ressources->ilBoutons);
    sdbgCpte->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 185);
    sdbgCpte->AddColumn(QStringLiteral("Codebqe"), QStringLiteral("Banque"), 50);
    sdbgCpte->AddColumn(QStringLiteral("Guichetbqe"), QStringLiteral("Guichet"), 50);
    sdbgCpte->AddColumn(QStringLiteral("Num"), QStringLiteral("Numéro compte"), 92);
    sdbgCpte->AddColumn(QStringLiteral("Clerib"), QStringLiteral("RIB"), 27);
    sdbgCpte->AddColumn(QStringLiteral("Nombqe"), QStringLiteral("Banque/Agence"), 147);
    sdbgCpte->AddColumn(QStringLiteral("Libdevise"), QStringLiteral("Dev."), 30, Qt::AlignCenter);
    sdbgCpte->AddColumn(QStringLiteral("SoldeReelAff"), QStringLiteral("Solde réel"), 75, droite);
    // The counter-value columns have no title yet: it carries the currency's symbol, which
    // ChargeFormats reads and sets.
    sdbgCpte->AddColumn(QStringLiteral("EurosReel"), QString(), 75, droite);
    sdbgCpte->AddColumn(QStringLiteral("SoldeBqeAff"), QStringLiteral("Solde banque"), 75, droite);
    sdbgCpte->AddColumn(QStringLiteral("EurosBqe"), QString(), 75, droite);
    sdbgCpte->AddColumn(QStringLiteral("SoldeDiffAff"), QStringLiteral("Solde différé"), 75, droite);
    sdbgCpte->AddColumn(QStringLiteral("EurosDiff"), QString(), 75, droite);
    sdbgCpte->AddColumn(QStringLiteral("Nboper"), QStringLiteral("Nb"), 28, droite);
    // The design widths suit a narrower font: a column starts at least as wide as its title.
    for (int colonne = 0; colonne < sdbgCpte->Model().columnCount(); ++colonne)
        sdbgCpte->setColumnWidth(colonne, std::max(sdbgCpte->columnWidth(colonne),
                                                   sdbgCpte->horizontalHeader()->sectionSizeHint(colonne)));
    sdbgCpte->SetDataSet(&tCpte);
    sdbgCpte->setContextMenuPolicy(Qt::CustomContextMenu);
    layout()->addWidget(sdbgCpte);

    tbpmGestCpte = new QMenu(this);
    tbpmGestCpte->setObjectName(QStringLiteral("tbpmGestCpte"));
    connect(sdbgCpte, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        SousFenetre()->mdiArea()->setActiveSubWindow(SousFenetre());
        // The menu is filled at each opening, so it is emptied first; otherwise the entries would
        // be added again with each right-click.
        tbpmGestCpte->clear();
        AjouteActionsPrincipales(*tbpmGestCpte,
                                 {{"aGestCpteOuvrir"},
                                  {"aGestcpteNouveau", "aGestCpteProprietes", "aGestCpteSupprimer"},
                                  {"aGestCpteCpteDefaut"},
                                  {"aGestCpteNouvOper", "aGestCpteVirement", "aGestCptePointageAuto"}});
        MajActions();
        // For a scroll area the requested position is in viewport coordinates, so it is mapped
        // from the viewport; mapping from the grid itself would shift the menu by the header's
        // height.
        tbpmGestCpte->popup(sdbgCpte->viewport()->mapToGlobal(ou));
    });
    // Goes through the action rather than calling MenuEditionOuvrir, so a double click does
    // nothing while opening is disabled.
    connect(sdbgCpte, &QAbstractItemView::doubleClicked, this, [this] {
        if (QAction* ouvrir = ActionPrincipale("aGestCpteOuvrir"); ouvrir && ouvrir->isEnabled())
            ouvrir->trigger();
    });

    auto* pBas = new QWidget(this);
    pBas->setObjectName(QStringLiteral("pBas"));
    auto* bas = new QVBoxLayout(pBas);
    bas->setContentsMargins(4, 2, 4, 2);
    pTotaux = new QWidget(pBas);
    pTotaux->setObjectName(QStringLiteral("pTotaux"));
    auto* totaux = new QGridLayout(pTotaux);
    totaux->setContentsMargins(0, 0, 0, 0);
    // Builds one line of the totals: caption, amount, counter-value. The label pointers are taken
    // by reference because the lambda creates the labels and stores them in the members given. The
    // caption also serves as the accessible name, since the amount itself may be blank.
    auto ligne = [&](int rang, QLabel*& libelle, const QString& texte, QLabel*& montant, const char* nom,
                     QLabel*& euros, const char* nomEuros) {
        libelle = new QLabel(texte, pTotaux);
        montant = Total(pTotaux, nom, texte);
        euros = Total(pTotaux, nomEuros, texte + QStringLiteral(" (contre-valeur)"));
        libelle->setBuddy(montant);
        totaux->addWidget(libelle, rang, 0);
        totaux->addWidget(montant, rang, 1);
        totaux->addWidget(euros, rang, 2);
    };
    // These two captions stay visible, so they need no member; lSoldesDiff is one because
    // AppliqueOptionsAff hides it with its amount.
    QLabel* lReel = nullptr;
    QLabel* lBqe = nullptr;
    ligne(0, lReel, QStringLiteral("Total soldes réels:"), lTotReel, "lTotReel", lTotReelEuros,
          "lTotReelEuros");
    ligne(1, lBqe, QStringLiteral("Total soldes banque:"), lTotBqe, "lTotBqe", lTotBqeEuros, "lTotBqeEuros");
    ligne(2, lSoldesDiff, QStringLiteral("Total soldes différés:"), lTotDiff, "lTotDiff", lTotDiffEuros,
          "lTotDiffEuros");
    lNbOper = new QLabel(pTotaux);
    lNbOper->setObjectName(QStringLiteral("lNbOper"));
    totaux->addWidget(lNbOper, 3, 0, 1, 3);
    // The empty fourth column takes the spare width, which keeps the amounts next to their
    // captions when the window is widened.
    totaux->setColumnStretch(3, 1);
    bas->addWidget(pTotaux);

    tsClasseur = new QTabBar(pBas);
    tsClasseur->setObjectName(QStringLiteral("tsClasseur"));
    tsClasseur->setAccessibleName(QStringLiteral("Classeurs"));
    tsClasseur->setShape(QTabBar::RoundedSouth);
    tsClasseur->setContextMenuPolicy(Qt::CustomContextMenu);
    bas->addWidget(tsClasseur);
    layout()->addWidget(pBas);
    // currentChanged also fires when code adds or removes tabs. ChargeClasseurs raises
    // chargementOnglets_ meanwhile, so that neither the sound nor a query runs for a half-built
    // tab bar.
    connect(tsClasseur, &QTabBar::currentChanged, this, [this] {
        if (chargementOnglets_)
            return;
        w_JoueSon(kSonOnglet);
        SignaleErreurs(this, [this] { FiltreComptes(); });
    });
    tbpmClasseur = new QMenu(this);
    tbpmClasseur->setObjectName(QStringLiteral("tbpmClasseur"));
    QAction* personnaliser = tbpmClasseur->addAction(QStringLiteral("&Personnaliser les classeurs..."));
    connect(personnaliser, &QAction::triggered, this, [this] {
        if (QAction* classeurs = ActionPrincipale("aOutilsClasseurs"))
            classeurs->trigger();
    });
    connect(tsClasseur, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        SousFenetre()->mdiArea()->setActiveSubWindow(SousFenetre());
        tbpmClasseur->popup(tsClasseur->mapToGlobal(ou));
    });

    // The window's size until Dossier.dsk gives it one.
    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

// The global is cleared only if it still points here, so that destroying this window cannot drop a
// pointer to another one.
TfGestCpte::~TfGestCpte() {
    if (fGestCpte == this)
        fGestCpte = nullptr;
}

// There is a single grid, so the index is ignored.
TKlevDBGrid* TfGestCpte::GetGrille(int) const {
    return sdbgCpte;
}

// Gives 0 when the table is closed or empty. The menu handlers and MajActions take 0 as "no
// current account", and this test also keeps them from reading fields without a row.
int TfGestCpte::codeCourant() {
    return tCpte.Active() && !tCpte.IsEmpty() ? tCpteCode->AsInteger() : 0;
}

// Keeps classeurs_ and the tabs in step: the tab at index i > 0 stands for classeurs_[i - 1]. With
// binders 7 and 4 read in that order, index 0 is " Tous ", index 1 is 7 and index 2 is 4. A
// dossier must be open, as dmDossier is used without a test.
void TfGestCpte::ChargeClasseurs() {
    chargementOnglets_ = true;
    classeurs_.clear();
    while (tsClasseur->count() > 0)
        tsClasseur->removeTab(0);
    tsClasseur->addTab(QStringLiteral(" Tous "));
    db::Reader classeurs(dmDossier->tDevise.GetDatabase(),
                         QStringLiteral("SELECT Code, Lib FROM Classeur ORDER BY Nr"));
    while (classeurs.Next()) {
        classeurs_ << classeurs.AsInteger(0);
        tsClasseur->addTab(u' ' + classeurs.AsString(1) + u' ');
    }
    tsClasseur->setCurrentIndex(0);
    chargementOnglets_ = false;
    // Called directly, because the tab changes above were ignored by the signal handler.
    FiltreComptes();
}

// Builds the filter from up to three tests. With locked accounts hidden and binders 7 and 4, the
// tab at index 2 gives the bank type, then "and Verrouille = 0 and Classeur = 4". Without
// preferences the locked accounts are listed.
void TfGestCpte::FiltreComptes() {
    tCpte.Close();
    QString filtre = QStringLiteral("Type = '%1'").arg(kCompteBanque);
    if (dmDossier && dmDossier->Prefs && !dmDossier->Prefs->GestCptesAffCptesVerr)
        filtre += QStringLiteral(" and Verrouille = 0");
    // Index 0 is " Tous " and -1 an empty tab bar; neither adds a binder test.
    const int onglet = tsClasseur->currentIndex();
    if (onglet > 0 && onglet <= classeurs_.size())
        filtre += QStringLiteral(" and Classeur = %1").arg(classeurs_.at(onglet - 1));
    tCpte.SetFilter(filtre);
    tCpte.SetFiltered(true);
    // Comes before Open, because computing the rows needs the dossier's currency, the day and
    // fresh caches.
    ChargeFormats();
    tCpte.Open();
    AfficheTotaux();
    MajActions();
}

// A missing rate is cached as an empty optional, so it is looked up once and not again for each
// row. The key holds the direction, as "EUR>USD" and "USD>EUR" are different rates. The day is not
// in the key: ChargeFormats empties the cache whenever it sets jour_.
std::optional<double> TfGestCpte::taux(const QString& De, const QString& A) {
    const QString cle = De + u'>' + A;
    auto connu = taux_.constFind(cle);
    if (connu == taux_.constEnd())
        connu = taux_.insert(cle, w_TauxChangeAffichage(De, A, jour_));
    return *connu;
}

// An unknown currency gives an empty symbol, which is cached like the others.
QString TfGestCpte::symbole(const QString& Devise) {
    auto connu = symboles_.constFind(Devise);
    if (connu == symboles_.constEnd()) {
        db::Reader symb(dmDossier->tDevise.GetDatabase(),
                        QStringLiteral("SELECT Symb FROM Devise WHERE Code = ?"), {Devise});
        connu = symboles_.insert(Devise, symb.Next() ? symb.AsString(0) : QString());
    }
    return *connu;
}

// Starts a new round of display: whatever depends on the day, the currencies or the preferences is
// read again. The caches are emptied before symbole is called, so that the titles get the current
// symbol.
void TfGestCpte::ChargeFormats() {
    deviseDossier_ = w_DeviseDossier();
    jour_ = QDate::currentDate();
    taux_.clear();
    symboles_.clear();
    const bool parDevise = dmDossier->Prefs && dmDossier->Prefs->GestCptesColDvise;
    // A column has one display format for all its rows, so when accounts are shown in their own
    // currencies a common two-decimal format replaces the dossier's.
    const QString format = parDevise ? kFormatDevise : dmDossier->FormatMontantDossier;
    const QString symbCv = symbole(dmDossier->DeviseContrevaleur);
    for (const SoldeAffiche& s : kSoldes) {
        tCpte.FieldByName(QLatin1String(s.affiche)).SetDisplayFormat(format);
        tCpte.FieldByName(QLatin1String(s.euros)).SetDisplayFormat(dmDossier->FormatMontantContrevaleur);
    }
    const std::pair<int, const char*> titres[] = {
        {cEurosReel, "Solde réel"}, {cEurosBqe, "Solde banque"}, {cEurosDiff, "Solde différé"}};
    for (const auto& [colonne, titre] : titres)
        sdbgCpte->Model().SetColumnTitle(colonne, QString::fromUtf8(titre) + u' ' + symbCv);
}

// Fills the computed fields of one record. A stored balance of 250, with rates of 0.9 to the
// dossier's currency and 6 to the counter-value's, shows 225 and 1500. When accounts are shown in
// their own currency it shows 250 and still 1500, as the counter-value is converted from the
// stored balance and not from the displayed one.
void TfGestCpte::tCpteCalcFields() {
    // The blank record of an empty list has no currency to convert from.
    if (tCpte.Devise->IsNull())
        return;
    const QString devise = tCpte.Devise->AsString();
    const bool parDevise = dmDossier->Prefs && dmDossier->Prefs->GestCptesColDvise;
    // In own-currency mode the rate is a fixed 1, so the balance is shown even when no rate to the
    // dossier's currency is known.
    const std::optional<double> versDossier =
        parDevise ? std::optional<double>(1) : taux(devise, deviseDossier_);
    const std::optional<double> versCv = taux(devise, dmDossier->DeviseContrevaleur);
    const int decimales = parDevise ? w_NbDecDvse(devise) : 0;
    // A field without a rate is cleared rather than set to 0, which would read as an empty
    // account.
    for (const SoldeAffiche& s : kSoldes) {
        const double solde = tCpte.FieldByName(QLatin1String(s.stocke)).AsFloat();
        db::Field& affiche = tCpte.FieldByName(QLatin1String(s.affiche));
        if (!versDossier)
            affiche.Clear();
        else
            affiche.SetAsFloat(parDevise ? w_Arrondi(decimales, solde) : solde * *versDossier);
        db::Field& euros = tCpte.FieldByName(QLatin1String(s.euros));
        if (versCv)
            euros.SetAsFloat(solde * *versCv);
        else
            euros.Clear();
    }
    tCpte.FieldByName(QStringLiteral("Libdevise")).SetAsString(symbole(devise));
    // -1 matches neither picture of the column. The lock is tested first, so a locked default
    // account shows only the lock.
    int image = -1;
    if (tCpte.Verrouille->AsInteger() != 0)
        image = kImageVerrou;
    else if (tCpte.Code->AsInteger() == w_CpteDefaut())
        image = kImageCpteDefaut;
    tCpte.FieldByName(QStringLiteral("TypeImg")).SetAsInteger(image);
}

// Sums in SQL, by currency, without moving the grid's cursor. The totals are in the dossier's
// currency even when the rows show their own: EUR accounts of 100 and 50 with a USD one of 200 at
// 0.9 give 150 + 180 = 330 in a EUR dossier.
void TfGestCpte::AfficheTotaux() {
    const QString symbDossier = symbole(deviseDossier_);
    const QString symbCv = symbole(dmDossier->DeviseContrevaleur);
    const QString& format = dmDossier->FormatMontantDossier;
    const QString& formatCv = dmDossier->FormatMontantContrevaleur;
    double totaux[3] = {0, 0, 0};
    bool complets = true;
    int nbOper = 0;
    db::Database& base = dmDossier->tDevise.GetDatabase();
    // The table's own filter is reused, so the totals cover the same accounts as the list;
    // FiltreComptes has to set it first.
    const db::sql::FilterCondition condition =
        db::sql::TranslateFilter(tCpte.Filter(), base.FieldDefs(QStringLiteral("Compte")));
    db::Reader comptes(base,
                       QStringLiteral("SELECT Devise, total(Soldereel), total(Soldebqe), total(Soldediff),"
                                      " total(Nboper) FROM Compte WHERE (%1) GROUP BY Devise")
                           .arg(condition.where),
                       condition.params);
    while (comptes.Next()) {
        // Operations are counted before the rate is tested, so an account without a rate still
        // adds to the number.
        nbOper += comptes.AsInteger(4);
        const std::optional<double> t = taux(comptes.AsString(0), deviseDossier_);
        if (!t) {
            complets = false;
            continue;
        }
        // Columns 1 to 3 of the query feed totaux[0] to totaux[2], and the labels below follow the
        // same order: real, bank, deferred.
        for (int i = 0; i < 3; ++i)
            totaux[i] += comptes.AsFloat(i + 1) * *t;
    }
    // The counter-value is converted from the dossier total, not added up from the rows.
    const std::optional<double> cv = taux(deviseDossier_, dmDossier->DeviseContrevaleur);
    const std::pair<QLabel*, QLabel*> labels[] = {
        {lTotReel, lTotReelEuros}, {lTotBqe, lTotBqeEuros}, {lTotDiff, lTotDiffEuros}};
    for (int i = 0; i < 3; ++i) {
        // A missing rate leaves the totals blank rather than wrong.
        labels[i].first->setText(complets ? Montant(totaux[i], format, symbDossier) : QString());
        labels[i].second->setText(complets && cv ? Montant(totaux[i] * *cv, formatCv, symbCv) : QString());
    }
    lNbOper->setText(TexteNbOper(nbOper));
}

// Sets the main window's account actions for the current row; without a main window there is
// nothing to set. ActionPrincipale's result is tested each time, so a name that yields no action
// is skipped.
void TfGestCpte::MajActions() {
    if (!FenetrePrincipale())
        return;
    const bool ligne = codeCourant() != 0;
    const bool verrouille = ligne && tCpte.Verrouille->AsInteger() != 0;
    // The lock action stays enabled on a locked account, since the same action unlocks it.
    for (const char* nom : {"aGestCpteOuvrir", "aGestCpteProprietes", "aGestCpteSupprimer",
                            "aGestCpteVerrouiller", "aGestCpteCpteDefaut"})
        if (QAction* a = ActionPrincipale(nom))
            a->setEnabled(ligne);
    // These three would add or change operations, which a locked account does not allow.
    for (const char* nom : {"aGestCpteVirement", "aGestCpteNouvOper", "aGestCptePointageAuto"})
        if (QAction* a = ActionPrincipale(nom))
            a->setEnabled(ligne && !verrouille);
    if (QAction* a = ActionPrincipale("aGestCpteCpteDefaut")) {
        a->setCheckable(true);
        a->setChecked(ligne && tCpteCode->AsInteger() == w_CpteDefaut());
    }
    // Creating an account needs no current row, so it stays possible with an empty list.
    if (QAction* a = ActionPrincipale("aGestcpteNouveau"))
        a->setEnabled(true);
}

// Applies the preferences to the columns and totals, then to the rows themselves.
void TfGestCpte::AppliqueOptionsAff() {
    TfAncMDI::AppliqueOptionsAff();
    if (!dmDossier || !dmDossier->Prefs)
        return;
    const TPrefDossier& p = *dmDossier->Prefs;
    // The counter-value of the deferred balance needs both options: shown alone, it would stand
    // beside a hidden balance.
    const std::pair<int, bool> colonnes[] = {{cCodebqe, p.GestCptesColCodeBqe},
                                             {cGuichetbqe, p.GestCptesColGuichetBqe},
                                             {cClerib, p.GestCptesColCleRib},
                                             {cNum, p.GestCptesColNumCpte},
                                             {cNombqe, p.GestCptesColNomBqe},
                                             {cLibdevise, p.GestCptesColDvise},
                                             {cNboper, p.GestCptesColNbOper},
                                             {cEurosReel, p.GestCptesColEuros},
                                             {cEurosBqe, p.GestCptesColEuros},
                                             {cSoldeDiff, p.GestCptesColSoldeDiff},
                                             {cEurosDiff, p.GestCptesColEuros && p.GestCptesColSoldeDiff}};
    for (const auto& [colonne, montree] : colonnes)
        sdbgCpte->setColumnHidden(colonne, !montree);
    for (QLabel* l : {lSoldesDiff, lTotDiff})
        l->setVisible(p.GestCptesColSoldeDiff);
    // The totals' counter-values follow AffContrevaleur, while the grid's follow
    // GestCptesColEuros, so one can be shown without the other.
    for (QLabel* l : {lTotReelEuros, lTotBqeEuros})
        l->setVisible(p.AffContrevaleur);
    lTotDiffEuros->setVisible(p.AffContrevaleur && p.GestCptesColSoldeDiff);
    // The options also decide whether locked accounts are listed and in which currency, so hiding
    // columns is not enough: the filter is rebuilt and the rows are computed again.
    if (tCpte.Active())
        FiltreComptes();
    ChargeFormats();
    MajActions();
}

// Keeps the filter and so the selected tab. ChargeFormats goes first, or Refresh would compute the
// rows with the old rates and symbols. Does nothing while the table is closed.
void TfGestCpte::ActualiseFenetre() {
    TfAncMDI::ActualiseFenetre();
    if (!tCpte.Active())
        return;
    ChargeFormats();
    tCpte.Refresh();
    AfficheTotaux();
    MajActions();
}

void TfGestCpte::FormShow() {
    TfAncMDI::FormShow();
    ChargeClasseurs();
    SousFenetre()->move(0, 0);
    AppliqueOptionsAff();
}

void TfGestCpte::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* a = ActionPrincipale("aAffichageGestCptes"))
        a->setChecked(true);
    MajActions();
}

// Like the other handlers that need an account, does nothing when codeCourant gives 0.
void TfGestCpte::MenuEditionOuvrir() {
    if (const int code = codeCourant())
        OuvreLivreCpte(code);
}

void TfGestCpte::MenuEditionNouveau() {
    // Code 0 stands for an account still to be created.
    OuvrePropCpte(0);
    MajActions();
}

void TfGestCpte::MenuEditionProprietes() {
    if (const int code = codeCourant())
        OuvrePropCpte(code);
    MajActions();
}

// The entry window is reached through a function that may not be set; nothing opens then. With no
// current account, or a locked one, it receives 0 instead of a code.
void TfGestCpte::MenuEditionNouvOper() {
    const int code = codeCourant();
    if (const auto& saisie = FenetresVoisines().NouvOper)
        saisie(FenetrePrincipale(), code && !w_CpteVerrouille(code) ? code : 0);
    MajActions();
}

void TfGestCpte::MenuEditionVirement() {
    const int code = codeCourant();
    if (const auto& saisie = FenetresVoisines().NouvVirement)
        saisie(FenetrePrincipale(), code && !w_CpteVerrouille(code) ? code : 0);
    MajActions();
}

// An account still used by operations, models or planned operations is refused with a message;
// otherwise the user has to confirm.
void TfGestCpte::MenuEditionSupprimer() {
    const int code = codeCourant();
    if (!code)
        return;
    // Read before the deletion, while the row is still there.
    const QString lib = tCpte.Lib->AsString();
    if (w_CpteUtilise(code)) {
        MsgAvertissementFmt(
            this,
            QStringLiteral("Vous ne pouvez pas supprimer le compte '%s' car celui-ci est utilisé par "
                           "des opérations bancaires, des modèles ou des opérations planifiées\r\n"
                           "Supprimez préalablement toutes les opérations bancaires que ce compte "
                           "contient"),
            {lib});
    } else if (MsgQuestionFmt(this, QStringLiteral("Confirmez-vous la suppression du compte '%s' ?"),
                              {lib}) == IDYES) {
        // Done before the deletion, so that no register is left open on an account that no longer
        // exists.
        FermeLivresCpte(code);
        w_SupprimeCpte(code);
        w_RafraichitGestCpte(nullptr);
        w_RafraichitTelematique(nullptr);
        RechargeRegistres();
    }
    MajActions();
}

// Switches the lock without asking: 0 becomes 1, and any other value becomes 0. While locked
// accounts are hidden, a newly locked one no longer meets the filter, so the current row may be
// another one when MajActions runs at the end.
void TfGestCpte::MenuEditionVerrouiller() {
    if (!codeCourant())
        return;
    tCpte.Edit();
    tCpte.Verrouille->SetAsInteger(tCpte.Verrouille->AsInteger() != 0 ? 0 : 1);
    tCpte.Post();
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
    w_RafraichitTelematique(nullptr);
    RechargeRegistres();
    MajActions();
}

void TfGestCpte::MenuEditionCpteDefaut() {
    const int code = codeCourant();
    if (!code)
        return;
    if (MsgQuestionFmt(this,
                       QStringLiteral("Voulez-vous définir le compte '%s' comme le compte par défaut ?"),
                       {tCpte.Lib->AsString()}) == IDYES) {
        // One preference holds the default account, so the new code replaces the previous one; it
        // is saved at once.
        dmDossier->Prefs->CodeCpteDef = code;
        dmDossier->Prefs->Enregistre();
    }
    w_RafraichitGestCpte(nullptr);
    // Needed after a No as well: clicking a checkable action flips its mark, and this sets it back
    // to the real default.
    MajActions();
}

// Asks with the real balance, since the bank balance reaches that figure once all operations are
// reconciled. Code and label are those of the row under the cursor when the command starts.
void TfGestCpte::MenuEditionPointageAuto() {
    const int code = codeCourant();
    if (!code)
        return;
    // The real balance in the account's own currency and format.
    const QString devise = tCpte.Devise->AsString();
    if (MsgQuestionFmt(
            this,
            QStringLiteral("Vous allez rapprocher toutes les opérations bancaires du compte '%s' pour voir "
                           "son solde banque arriver à %s %s.\r\r\nConfirmez vous le rapprochement "
                           "automatique de ce compte ?"),
            {tCpte.Lib->AsString(),
             base::FormatFloat(w_FormatMontantDvse(devise), tCpte.Soldereel->AsFloat()), symbole(devise)}) !=
        IDYES)
        return;
    {
        // The inner block ends the life of sablier right after the reconciliation, before the
        // windows are refreshed.
        SablierActif sablier;
        w_PointeAutoCpte(code, QDate::currentDate());
    }
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
    MajActions();
}

// Once the table is closed, codeCourant gives 0, so a late call to a menu handler finds no
// account.
void TfGestCpte::FormDestroy() {
    TfAncMDI::FormDestroy();
    classeurs_.clear();
    tCpte.Close();
}

void TfGestCpte::closeEvent(QCloseEvent* evenement) {
    TfAncMDI::closeEvent(evenement);
    // Comes after the base handler because the last accept() or ignore() decides: the window stays
    // open whatever the answer.
    evenement->ignore();
    // Nothing happens on Yes if FermeDossier was not set. The queued call is tied to the
    // application object and holds its own copy of the function, so it still runs properly while
    // this window is being destroyed.
    if (MsgQuestion(this,
                    QStringLiteral("La fermeture du gestionnaire de comptes va entrainer la fermeture du "
                                   "dossier.\r\r\nConfirmez-vous la fermeture du dossier ?")) == IDYES &&
        FermeDossier)
        // Closing the dossier frees this window: not from inside its own close handler.
        QMetaObject::invokeMethod(QCoreApplication::instance(), FermeDossier, Qt::QueuedConnection);
}
