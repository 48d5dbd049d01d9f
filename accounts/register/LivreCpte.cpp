/*
 * Shows the operations of one account in an MDI window, with its balances, an optional filter
 * panel and an optional panel of balances at the current row. ChangeCpte() loads an account, and
 * AppliqueFiltre() turns the account and the panel's entries into expression_, which both
 * restricts the grid's table and feeds the balances at a row. Each move in the table updates the
 * main window's actions, which all registers share, so MajActions() has to run after whatever
 * changes the row, the account or the panels. The menu methods run dialogs on the current row,
 * then reread the tables. OuvreLivreCpte() decides whether a register is reused or created.
 */
#include "LivreCpte.h"

#include "ActionsPrincipales.h"
#include "EcriModel.h"
#include "EcriOper.h"
#include "EcriPlan.h"
#include "GrilleRepliable.h"
#include "LdgrRes.h"
#include "ListeModel.h"
#include "PropCpte.h"
#include "RechEcri.h"
#include "Refresh.h"
#include "RegleFiche.h"
#include "Sons.h"
#include "Ventil.h"

#include "base/NumberMask.h"
#include "data/Codes.h"
#include "data/DmCompte.h"
#include "data/DmRubrique.h"
#include "db/Database.h"
#include "db/FilterExpr.h"
#include "db/FrenchText.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/LibCpte.h"
#include "libs/LibRub.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace {

constexpr int kLargeurInitiale = 900;
constexpr int kHauteurInitiale = 480;
// Place of the Euros column in the order of the constructor's AddColumn calls, counted from 0: it
// has to follow any column added or removed before it.
constexpr int kColonneEuros = 7;
constexpr int kImageRegistre = 21;
constexpr int kImageRapprochee = 27;
constexpr int kImageAnnulee = 28;
constexpr int kImageDifferee = 29;
constexpr int kSonSupprime = 4;
constexpr int kSonRapproche = 5;
constexpr int kSonAnnule = 6;
constexpr int kSonPanneau = 7;
const QString kFormatDefaut = QStringLiteral("###,###,###,###,##0.00");
const QString kCaption = QStringLiteral("Livre de comptes");

// Raised by the constructor and lowered by FormDestroy(); OuvreLivreCpte() creates a register
// outright while it is below 1.
int nbRegistres = 0;

// Makes a quoted literal of the filter language. Quotes inside are doubled, so that typed text
// cannot end the literal early: l'eau becomes 'l''eau'.
QString Cite(QString texte) {
    return u'\'' + texte.replace(u'\'', QLatin1String("''")) + u'\'';
}

// QString::number writes a decimal point whatever the locale, as in 12.500000; a decimal comma
// from the user's settings would not do in an expression.
QString Nombre(double valeur) {
    return QString::number(valeur, 'f', 6);
}

QString Montant(double valeur, const QString& format, const QString& symbole) {
    return base::FormatFloat(format, valeur) + u' ' + symbole;
}

QMdiArea* ZoneMdi() {
    QWidget* principale = FenetrePrincipale();
    return principale ? principale->findChild<QMdiArea*>() : nullptr;
}

// Returns a list of its own, built from the subwindows of the moment, so a caller may close
// registers while it walks through it. Without a main window or MDI area the list is empty.
QList<TfLivreCpte*> Registres() {
    QList<TfLivreCpte*> registres;
    if (QMdiArea* zone = ZoneMdi())
        for (QMdiSubWindow* sous : zone->subWindowList())
            if (auto* registre = qobject_cast<TfLivreCpte*>(sous->widget()))
                registres << registre;
    return registres;
}

// Returns null without an MDI area. A Code of 0 or less leaves the register open with no account
// chosen. The account is set before ChargePosition(), so that NomSection() already carries its
// code by then.
TfLivreCpte* NouveauRegistre(int Code) {
    QMdiArea* zone = ZoneMdi();
    if (!zone)
        return nullptr;
    auto* registre = new TfLivreCpte(zone);
    if (Code > 0)
        registre->ChangeCpte(Code);
    registre->ChargePosition();
    return registre;
}

void AuPremierPlan(TfLivreCpte* registre) {
    registre->SousFenetre()->mdiArea()->setActiveSubWindow(registre->SousFenetre());
}

} // namespace

// Builds the filter as conditions joined by "and". The account and genre are always there; a null
// Filtre adds nothing more, and a criterion left blank adds no condition. Account 12 with debits
// from 50 gives Cpte = 12 and the genre, then the debit direction and Mt >= 50.000000. Typed texts
// go through Cite() and amounts through Nombre(), which any new criterion has to do as well.
QString ExpressionFiltreLivre(int Cpte, const TFiltreLivre* Filtre) {
    QStringList conditions{QStringLiteral("Cpte = %1").arg(Cpte),
                           QStringLiteral("Genre = ") + Cite(kGenreOperation)};
    if (!Filtre)
        return conditions.join(QLatin1String(" and "));
    const TFiltreLivre& f = *Filtre;
    // Debits win if both are set; the panel's boxes prevent that case. With neither set, both
    // directions are kept.
    if (f.Debits)
        conditions << QStringLiteral("Sens = ") + Cite(kSensDebit);
    else if (f.Credits)
        conditions << QStringLiteral("Sens = ") + Cite(kSensCredit);
    if (f.DtDeb.isValid())
        conditions << QStringLiteral("Dt >= ") + Cite(f.DtDeb.toString(QStringLiteral("dd/MM/yyyy")));
    if (f.DtFin.isValid())
        conditions << QStringLiteral("Dt <= ") + Cite(f.DtFin.toString(QStringLiteral("dd/MM/yyyy")));
    if (f.MtDeb)
        conditions << QStringLiteral("Mt >= ") + Nombre(*f.MtDeb);
    if (f.MtFin)
        conditions << QStringLiteral("Mt <= ") + Nombre(*f.MtFin);
    // A literal ending in '*' is a prefix: any '*' the user typed stays part of the text.
    if (!f.Tiers.isEmpty())
        conditions << QStringLiteral("upper(Tiers) = ") + Cite(db::FrenchUpper(f.Tiers) + u'*');
    if (!f.Paimnt.isEmpty())
        conditions << QStringLiteral("upper(Paimnt) = ") + Cite(db::FrenchUpper(f.Paimnt) + u'*');
    // The ticked states add up, while the other criteria narrow. With no box ticked there is no
    // condition on the state, so that operations of every state stay in the list.
    QStringList etats;
    if (f.Rapprochees)
        etats << QStringLiteral("(Etat = 'E' and Dtpoint is not null)");
    if (f.NonRapprochees)
        etats << QStringLiteral("(Etat = 'E' and Dtpoint is null)");
    if (f.Annulees)
        etats << QStringLiteral("Etat = 'A'");
    if (f.Differees)
        etats << QStringLiteral("Etat = 'D'");
    if (!etats.isEmpty())
        conditions << u'(' + etats.join(QLatin1String(" or ")) + u')';
    return conditions.join(QLatin1String(" and "));
}

// Works backwards from the account's current balances: it takes off what the operations after the
// given row added, a row being later by date, then by number on the same date. From 1000, with a
// later debit of 50 and a later credit of 200, the real balance at the row is 1000 + 50 - 200 =
// 850. Only rows that meet Expression and are effective or deferred are taken off, from the
// balances and from the count alike.
TSoldesLivre SoldesProgressifs(const QString& Expression, double SoldeReel, double SoldeBqe, double SoldeDiff,
                               int NbOper, int Nr, const QDate& Dt) {
    db::Database& dossier = dmDossier->tDevise.GetDatabase();
    const db::sql::FilterCondition condition =
        db::sql::TranslateFilter(Expression, dossier.FieldDefs(QStringLiteral("Ecri")));
    QVariantList parametres = condition.params;
    // The order follows the question marks in the query: those of the translated filter come
    // first, as its text stands first, then the date twice and the number.
    parametres << Dt << Dt << Nr;
    db::Reader lignes(
        dossier,
        QStringLiteral("SELECT Etat, Dtpoint IS NOT NULL, Sens, sum(Mt), count(*) FROM Ecri WHERE (%1)"
                       " AND (Dt > ? OR (Dt = ? AND Nr > ?)) AND Etat IN ('E', 'D')"
                       " GROUP BY 1, 2, 3")
            .arg(condition.where),
        parametres);
    TSoldesLivre soldes{SoldeReel, SoldeBqe, SoldeDiff, NbOper};
    while (lignes.Next()) {
        // Amounts are stored without a sign, so a debit's sum is made negative here. Taking it off
        // below then gives the money back to the balance.
        const double somme = lignes.AsString(2) == kSensDebit ? -lignes.AsFloat(3) : lignes.AsFloat(3);
        if (lignes.AsString(0) == kEtatEffective) {
            // An effective group counts in the real balance, and in the bank balance too if it is
            // reconciled. The deferred balance, below, takes both effective and deferred groups.
            soldes.Reel -= somme;
            if (lignes.AsInteger(1))
                soldes.Bqe -= somme;
        }
        soldes.Diff -= somme;
        soldes.NbOper -= lignes.AsInteger(4);
    }
    return soldes;
}

TfLivreCpte::TfLivreCpte(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fLivreCpte"));
    Tag = GenreFenetre::LivreCpte;
    setWindowTitle(kCaption);
    lTitre->setText(kCaption);
    setWindowIcon(ImageBouton(kImageRegistre));
    ++nbRegistres;
    // The first register becomes the shared one; later ones leave it alone.
    if (!fLivreCpte)
        fLivreCpte = this;

    tCpte.SetIndexName({});
    tEcri.SetIndexName(QStringLiteral("I_Cptedtnrgenre"));
    // The calculated fields have to exist before the table opens and before the grid's columns
    // name them. The pointers are kept for tEcriCalcFields(), which fills these fields for each
    // row.
    deb_ = &tEcri.AddCalculatedField(QStringLiteral("Deb"), db::FieldType::Float);
    cred_ = &tEcri.AddCalculatedField(QStringLiteral("Cred"), db::FieldType::Float);
    libRub_ = &tEcri.AddCalculatedField(QStringLiteral("LibRub"), db::FieldType::String, 80);
    ligneNature_ = &tEcri.AddCalculatedField(QStringLiteral("LigneNature"), db::FieldType::String, 100);
    imageEtat_ = &tEcri.AddCalculatedField(QStringLiteral("ImageEtat"), db::FieldType::Integer);
    euros_ = &tEcri.AddCalculatedField(QStringLiteral("Euros"), db::FieldType::Float);
    tEcri.OnCalcFields = [this](db::DataSet&) { tEcriCalcFields(); };
    tEcri.AfterScroll = [this](db::DataSet&) { tEcriAfterScroll(); };
    tVentil.SetIndexName({});

    auto* haut = new QWidget(this);
    auto* navig = new QHBoxLayout(haut);
    navig->setContentsMargins(4, 2, 4, 2);
    auto* lCpte = new QLabel(QStringLiteral("&Compte:"), haut);
    cbCpte = new QComboBox(haut);
    cbCpte->setObjectName(QStringLiteral("cbCpte"));
    cbCpte->setEditable(true);
    // What is typed is a search text for cbCpteExit(), so Enter must not add it to the list of
    // accounts.
    cbCpte->setInsertPolicy(QComboBox::NoInsert);
    cbCpte->lineEdit()->setMaxLength(80);
    cbCpte->setMinimumWidth(220);
    cbCpte->setAccessibleName(QStringLiteral("Compte"));
    lCpte->setBuddy(cbCpte);
    iVerrouille = new QLabel(haut);
    iVerrouille->setToolTip(QStringLiteral("Compte verrouillé"));
    iVerrouille->setAccessibleName(QStringLiteral("Compte verrouillé"));
    iVerrouille->hide();
    lDevCpte = new QLabel(haut);
    navig->addWidget(lCpte);
    navig->addWidget(cbCpte);
    navig->addWidget(iVerrouille);
    navig->addWidget(lDevCpte);
    navig->addStretch();
    layout()->addWidget(haut);
    // Qt sends editingFinished on Enter and again when the field loses the focus. The second call
    // does no harm: cbCpteExit() does not reload an account that is already shown.
    connect(cbCpte->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ExecuteAction(*this, [this] { cbCpteExit(); }); });

    // The two panels get their fields when first shown.
    pFiltreOper = new QWidget(this);
    pFiltreOper->setObjectName(QStringLiteral("pFiltreOper"));
    pFiltreOper->hide();
    layout()->addWidget(pFiltreOper);

    pSoldesProgr = new QWidget(this);
    pSoldesProgr->setObjectName(QStringLiteral("pSoldesProgr"));
    pSoldesProgr->hide();
    layout()->addWidget(pSoldesProgr);

    sdbgEcri = new TKlevDBGrid(this);
    sdbgEcri->setObjectName(QStringLiteral("sdbgEcri"));
    sdbgEcri->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // The order of these calls numbers the columns from 0 (Nr) to 10 (LigneNature).
    // AppliqueOptionsAff() hides columns by these numbers and kColonneEuros is one of them, so a
    // column inserted here shifts both.
    sdbgEcri->AddColumn(QStringLiteral("Nr"), QStringLiteral("N°"), 31, droite);
    sdbgEcri->AddColumn(QStringLiteral("Dt"), QStringLiteral("Date"), 80, centre);
    sdbgEcri->AddColumn(QStringLiteral("Paimnt"), QStringLiteral("Paiement"), 88);
    sdbgEcri->AddColumn(QStringLiteral("Tiers"), QStringLiteral("Tiers"), 107);
    sdbgEcri->AddColumn(QStringLiteral("LibRub"), QStringLiteral("Rubrique"), 129);
    sdbgEcri->AddColumn(QStringLiteral("Deb"), QStringLiteral("Débit"), 80, droite);
    sdbgEcri->AddColumn(QStringLiteral("Cred"), QStringLiteral("Crédit"), 80, droite);
    // No title yet: it is the symbol of the second currency, which chargeFormatsDevise() sets.
    sdbgEcri->AddColumn(QStringLiteral("Euros"), QString(), 80, droite);
    // tEcriCalcFields() puts one of these picture numbers in ImageEtat, or -1 for a row that has
    // no picture.
    sdbgEcri->AddPictureColumn(QStringLiteral("ImageEtat"), QString(), 24,
                               {{kImageRapprochee, QStringLiteral("Rapprochée")},
                                {kImageAnnulee, QStringLiteral("Annulée")},
                                {kImageDifferee, QStringLiteral("Différée")}});
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        sdbgEcri->SetPictures(ressources->ilBoutons);
    sdbgEcri->AddColumn(QStringLiteral("Dtdeb"), QStringLiteral("Date valeur"), 80, centre);
    sdbgEcri->AddColumn(QStringLiteral("LigneNature"), QStringLiteral("  Nature/commentaires"), 411);
    sdbgEcri->SetDataSet(&tEcri);
    sdbgEcri->setContextMenuPolicy(Qt::CustomContextMenu);
    layout()->addWidget(sdbgEcri);

    tbpmLivrecpte = new QMenu(this);
    connect(sdbgEcri, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        // The menu holds the main window's actions, which may still reflect another register. This
        // one is brought forward and sets them for its own row before the menu opens.
        AuPremierPlan(this);
        MajActions();
        tbpmLivrecpte->popup(sdbgEcri->viewport()->mapToGlobal(ou));
    });
    connect(sdbgEcri, &QAbstractItemView::doubleClicked, this, [this] {
        // Goes through the shared action rather than straight to the dialog, so that the states
        // MajActions() sets also hold for a double click: nothing opens on a locked account.
        if (QAction* modifier = ActionPrincipale("aLivreCpteProprietes"); modifier && modifier->isEnabled())
            modifier->trigger();
    });

    pBasBanque = new QWidget(this);
    construitSoldes(pBasBanque);
    layout()->addWidget(pBasBanque);

    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

TfLivreCpte::~TfLivreCpte() {
    // Also done in FormDestroy(); here it makes sure that the shared pointer never outlives its
    // window.
    if (fLivreCpte == this)
        fLivreCpte = nullptr;
}

// Fills the filter panel, once: MenuEditionFiltrer() takes a non-null bFiltreAppliquer as the sign
// that it is built. Boxes and prefixes have fixed cells, while the two ranges and the button are
// handed to a TGrilleRepliable, which moves them when the panel is too narrow.
void TfLivreCpte::construitFiltre(QWidget* parent) {
    auto* grille = new QGridLayout(parent);
    auto* titre = new QLabel(QStringLiteral("  Sélection des opérations bancaires"), parent);
    titre->setObjectName(QStringLiteral("lTitreFiltre"));
    titre->setAutoFillBackground(true);
    grille->addWidget(titre, 0, 0, 1, 6);
    auto boite = [&](QCheckBox*& cb, const char* nom, const QString& texte, int ligne, int colonne) {
        cb = new QCheckBox(texte, parent);
        cb->setObjectName(QLatin1String(nom));
        cb->setAccessibleName(texte);
        grille->addWidget(cb, ligne, colonne);
    };
    boite(cbFiltreRappr, "cbFiltreRappr", QStringLiteral("Rapprochées"), 1, 0);
    boite(cbFiltreNonRappr, "cbFiltreNonRappr", QStringLiteral("Non rapprochées"), 2, 0);
    boite(cbFiltreAnnulees, "cbFiltreAnnulees", QStringLiteral("Annulées"), 1, 1);
    boite(cbFiltreDifferees, "cbFiltreDifferees", QStringLiteral("Différées"), 2, 1);
    boite(cbFiltreDebits, "cbFiltreDebits", QStringLiteral("Débits"), 1, 2);
    boite(cbFiltreCredits, "cbFiltreCredits", QStringLiteral("Crédits"), 2, 2);

    // Narrow, each range goes under the prefixes on two rows.
    QList<TGrilleRepliable::Place> large;
    QList<TGrilleRepliable::Place> etroite;
    // Adds nothing to the grid itself: it only notes both places of each widget, and the
    // TGrilleRepliable made below does the placing.
    auto paire = [&](const QString& texte, QWidget* de, QWidget* a, int ligne, const QString& nom) {
        auto* l = new QLabel(texte, parent);
        l->setBuddy(de);
        de->setAccessibleName(nom + QStringLiteral(" (début)"));
        a->setAccessibleName(nom + QStringLiteral(" (fin)"));
        auto* et = new QLabel(QStringLiteral("et"), parent);
        et->setBuddy(a);
        et->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        large << TGrilleRepliable::Place{l, ligne, 3} << TGrilleRepliable::Place{de, ligne, 4}
              << TGrilleRepliable::Place{et, ligne, 5} << TGrilleRepliable::Place{a, ligne, 6};
        // Rows 3 and 4 hold the prefixes, so the narrow ranges start at row 5 and take two rows
        // each: range 1 gets rows 5 and 6, range 2 gets rows 7 and 8. A third prefix would have to
        // push this start down.
        const int bas = 5 + 2 * (ligne - 1);
        etroite << TGrilleRepliable::Place{l, bas, 0} << TGrilleRepliable::Place{de, bas, 1}
                << TGrilleRepliable::Place{et, bas + 1, 0} << TGrilleRepliable::Place{a, bas + 1, 1};
    };
    sdeFiltreDeb = new TKlevDateEdit(parent);
    sdeFiltreFin = new TKlevDateEdit(parent);
    for (TKlevDateEdit* d : {sdeFiltreDeb, sdeFiltreFin}) {
        d->SetDateKind(sdkDDMMYYYY);
        // A blank date must be possible: it stands for "no bound", and ExpressionFiltreLivre()
        // skips a date that is not valid.
        d->SetNullAllowed(true);
    }
    sdeFiltreDeb->setObjectName(QStringLiteral("sdeFiltreDeb"));
    sdeFiltreFin->setObjectName(QStringLiteral("sdeFiltreFin"));
    paire(QStringLiteral("Date comprise entre"), sdeFiltreDeb, sdeFiltreFin, 1, QStringLiteral("Date"));
    sneFiltreDeb = new TKlevNumericEdit(parent);
    sneFiltreFin = new TKlevNumericEdit(parent);
    for (TKlevNumericEdit* n : {sneFiltreDeb, sneFiltreFin}) {
        n->SetDisplayFormat(QStringLiteral("0.00"));
        n->SetNullAllowed(true);
    }
    sneFiltreDeb->setObjectName(QStringLiteral("sneFiltreDeb"));
    sneFiltreFin->setObjectName(QStringLiteral("sneFiltreFin"));
    paire(QStringLiteral("Montant compris entre"), sneFiltreDeb, sneFiltreFin, 2, QStringLiteral("Montant"));

    auto prefixe = [&](QLineEdit*& e, const char* nom, const QString& texte, int ligne) {
        e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(nom));
        e->setAccessibleName(texte);
        auto* l = new QLabel(texte, parent);
        l->setBuddy(e);
        grille->addWidget(l, ligne, 0);
        grille->addWidget(e, ligne, 1, 1, 2);
    };
    prefixe(eFiltreTiers, "eFiltreTiers", QStringLiteral("Tiers commençant par :"), 3);
    prefixe(eFiltrePaimnt, "eFiltrePaimnt", QStringLiteral("Paiement commençant par :"), 4);

    bFiltreAppliquer = new QPushButton(QStringLiteral("Appliquer"), parent);
    bFiltreAppliquer->setObjectName(QStringLiteral("bFiltreAppliquer"));
    bFiltreAppliquer->setToolTip(QStringLiteral("Appliquer le filtre"));
    bFiltreAppliquer->setAccessibleName(QStringLiteral("Appliquer"));
    bFiltreAppliquer->setEnabled(false);
    large << TGrilleRepliable::Place{bFiltreAppliquer, 4, 6};
    // Shares row 8 with the end of the second range, which takes columns 0 and 1.
    etroite << TGrilleRepliable::Place{bFiltreAppliquer, 8, 2};
    // Not kept in a variable: the panel is its QObject parent and deletes it. It lays the listed
    // widgets out at once, so both lists have to be complete by now.
    new TGrilleRepliable(*parent, *grille, large, etroite);

    auto modifie = [this] { bFiltreAppliquer->setEnabled(true); };
    for (QCheckBox* cb : {cbFiltreRappr, cbFiltreNonRappr, cbFiltreAnnulees, cbFiltreDifferees})
        connect(cb, &QCheckBox::toggled, this, modifie);
    // Debits and credits exclude each other. Toggled, not clicked: the accessibility toggle action
    // changes the box without a click.
    connect(cbFiltreDebits, &QCheckBox::toggled, this, [this, modifie](bool coche) {
        // Unticking the other box sends its own toggled signal, with false, which stops at
        // modifie(): the two handlers cannot chase each other. Both boxes may be off, which means
        // no choice of direction.
        if (coche)
            cbFiltreCredits->setChecked(false);
        modifie();
    });
    connect(cbFiltreCredits, &QCheckBox::toggled, this, [this, modifie](bool coche) {
        if (coche)
            cbFiltreDebits->setChecked(false);
        modifie();
    });
    // textEdited comes from the user's typing alone, not from setText(). So the trimmed texts that
    // FiltreSaisi() writes back do not enable the button again.
    for (QLineEdit* e : {static_cast<QLineEdit*>(sdeFiltreDeb), static_cast<QLineEdit*>(sdeFiltreFin),
                         static_cast<QLineEdit*>(sneFiltreDeb), static_cast<QLineEdit*>(sneFiltreFin),
                         eFiltreTiers, eFiltrePaimnt})
        connect(e, &QLineEdit::textEdited, this, modifie);
    connect(bFiltreAppliquer, &QPushButton::clicked, this, [this] {
        // The button is enabled while there are entries not yet applied; from here on the list
        // matches the panel.
        bFiltreAppliquer->setEnabled(false);
        ExecuteAction(*this, [this] { AppliqueFiltre(); });
    });
}

// Called once, at the panel's first use; lSoldesProgrNbOper being set is what tells
// MenuEditionSoldesProgr() that it is built. The labels stay blank until CalculeSoldesProgr()
// fills them.
void TfLivreCpte::construitSoldesProgr(QWidget* parent) {
    auto* grille = new QGridLayout(parent);
    grille->addWidget(new QLabel(QStringLiteral("  Soldes progressifs"), parent), 0, 0, 1, 4);
    grille->addWidget(new QLabel(QStringLiteral("Soldes au : "), parent), 1, 0);
    lSoldesProgrDate = new QLabel(parent);
    grille->addWidget(lSoldesProgrDate, 1, 1);
    auto ligne = [&](const QString& texte, QLabel*& montant, QLabel*& euros, int rang) {
        grille->addWidget(new QLabel(texte, parent), rang, 0);
        montant = new QLabel(parent);
        euros = new QLabel(parent);
        montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        euros->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille->addWidget(montant, rang, 1);
        grille->addWidget(euros, rang, 2);
    };
    ligne(QStringLiteral("Solde réel:"), lSoldesProgrReel, lSoldesProgrReelEuros, 2);
    ligne(QStringLiteral("Solde banque:"), lSoldesProgrBqe, lSoldesProgrBqeEuros, 3);
    ligne(QStringLiteral("Solde différé:"), lSoldesProgrDiff, lSoldesProgrDiffEuros, 4);
    lSoldesProgrNbOper = new QLabel(parent);
    // Column 4 holds no widget: it takes the spare width, so that the amounts stay next to their
    // titles.
    grille->setColumnStretch(4, 1);
    // The count stands right of the balances, or under them across three columns when the panel is
    // narrow. It is not added to the grid before this, as the TGrilleRepliable does it.
    new TGrilleRepliable(*parent, *grille, {{lSoldesProgrNbOper, 2, 3}}, {{lSoldesProgrNbOper, 5, 0, 1, 3}});
}

void TfLivreCpte::construitSoldes(QWidget* parent) {
    auto* grille = new QGridLayout(parent);
    grille->setContentsMargins(4, 2, 4, 2);
    auto ligne = [&](QLabel* libelle, QLabel*& montant, QLabel*& euros, const char* nom, int rang) {
        grille->addWidget(libelle, rang, 0);
        montant = new QLabel(parent);
        montant->setObjectName(QLatin1String(nom));
        euros = new QLabel(parent);
        // The second currency's label is named after the first one: "lTotReel" gives
        // "lTotReelEuros".
        euros->setObjectName(QLatin1String(nom) + QStringLiteral("Euros"));
        montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        euros->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille->addWidget(montant, rang, 1);
        grille->addWidget(euros, rang, 2);
    };
    ligne(new QLabel(QStringLiteral("Solde réel:"), parent), lTotReel, lTotReelEuros, "lTotReel", 0);
    ligne(new QLabel(QStringLiteral("Solde banque:"), parent), lTotBqe, lTotBqeEuros, "lTotBqe", 1);
    lSoldeDiffLib = new QLabel(QStringLiteral("Solde différé:"), parent);
    ligne(lSoldeDiffLib, lTotDiff, lTotDiffEuros, "lTotDiff", 2);
    lNbOper = new QLabel(parent);
    lNbOper->setObjectName(QStringLiteral("lNbOper"));
    grille->setColumnStretch(4, 1);
    new TGrilleRepliable(*parent, *grille, {{lNbOper, 0, 3}}, {{lNbOper, 3, 0, 1, 3}});
}

// Puts the register in its state without an account: blank balances, no lock, the account table
// open and the list filled. ChangeCpte() sets the rest once an account is chosen.
void TfLivreCpte::FormShow() {
    TfAncMDI::FormShow();
    for (QLabel* l :
         {lDevCpte, lTotReel, lTotReelEuros, lTotBqe, lTotBqeEuros, lTotDiff, lTotDiffEuros, lNbOper})
        l->clear();
    tCpte.Open();
    Verrouille = false;
    chargeListeComptes();
    // The popup menu offers the main window's actions, in groups.
    tbpmLivrecpte->clear();
    AjouteActionsPrincipales(*tbpmLivrecpte,
                             {{"aLivreCpteProprietes"},
                              {"aLivreCpteOper", "aLivreCpteVirement", "aLivreCpteChargerModele"},
                              {"aLivreCpteVentiler", "aLivreCpteSupprimer", "aLivreCpteCopier"},
                              {"aLivreCpteRapprocher", "aLivreCpteAnnuler"},
                              {"aLivreCptePlanifier", "aLivreCpteEnregistrer"},
                              {"aLivreCpteProprietesCpte"}});
    AppliqueOptionsAff();
}

void TfLivreCpte::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* a = ActionPrincipale("aAffichageLivreCptes"))
        a->setChecked(true);
    // The actions still show the state of the register that was active before. Without an open
    // table there is no account loaded, and so nothing to set.
    if (tEcri.Active())
        MajActions();
}

void TfLivreCpte::FormDestroy() {
    TfAncMDI::FormDestroy();
    tCpte.Close();
    tEcri.Close();
    tVentil.Close();
    --nbRegistres;
    if (fLivreCpte == this)
        fLivreCpte = nullptr;
}

// The two ticks belong to actions shared by all registers; left on, they would show panels of a
// window that is gone. A register that becomes active next sets them again through MajActions().
void TfLivreCpte::closeEvent(QCloseEvent* evenement) {
    TfAncMDI::closeEvent(evenement);
    for (const char* nom : {"aLivreCpteSoldesProgr", "aLivreCpteFiltrer"})
        if (QAction* a = ActionPrincipale(nom))
            a->setChecked(false);
}

// Differs by account: account 12 gives "TfLivreCpte,12". The name therefore changes as soon as
// ChangeCpte() sets CodeCpte.
QString TfLivreCpte::NomSection() const {
    return QStringLiteral("TfLivreCpte,%1").arg(CodeCpte);
}

TKlevDBGrid* TfLivreCpte::GetGrille(int) const {
    return sdbgEcri;
}

// Lists the bank accounts only, sorted here without regard to case.
void TfLivreCpte::chargeListeComptes() {
    cbCpte->clear();
    QStringList libelles;
    db::Reader comptes(dmDossier->tDevise.GetDatabase(),
                       QStringLiteral("SELECT Lib FROM Compte WHERE Type = ?"), {kCompteBanque});
    while (comptes.Next())
        libelles << comptes.AsString(0);
    libelles.sort(Qt::CaseInsensitive);
    cbCpte->addItems(libelles);
    // Has to come last: clear() empties the text being edited, and filling an empty combo box
    // selects its first entry, which would show the name of another account.
    cbCpte->setEditText(CodeCpte > 0 && tCpte.Active() ? tCpte.Lib->AsString() : QString());
}

// Looks up the typed text and switches to the account found, whose record is then the current one
// in dmCompte. A blank text is ignored. For the account already shown, only its full label is put
// back, without a reload; a text that matches nothing is wiped and the register stays on its
// account.
void TfLivreCpte::cbCpteExit() {
    const QString texte = cbCpte->currentText().trimmed();
    if (texte.isEmpty())
        return;
    if (w_RechCpteAbrevLib(texte, 0)) {
        const int code = dmCompte->tCpte.Code->AsInteger();
        if (code != CodeCpte)
            ChangeCpte(code);
        else
            cbCpte->setEditText(tCpte.Lib->AsString());
    } else {
        cbCpte->setEditText(QString());
    }
}

// Loads an account in an order that matters. The record comes first, as all the rest reads it;
// then the formats, which AfficheSoldes() needs; then ligneDifferee(), whose result
// AppliqueOptionsAff() looks at; then the filter, which takes CodeCpte. MajActions() ends it,
// since it depends on the row the filter leaves current. A code that is not in the table goes to
// ErreurInterneAbort().
void TfLivreCpte::ChangeCpte(int Code) {
    SablierActif sablier;
    CodeCpte = Code;
    if (!tCpte.Active())
        tCpte.Open();
    if (!tCpte.FindKey({Code}))
        ErreurInterneAbort(QStringLiteral("LivreCpte"), QStringLiteral("ChangeCpte"), 106,
                           QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé"),
                           {Code});
    TypeCpte = tCpte.Type->AsString();
    Verrouille = tCpte.Verrouille->AsInteger() != 0;
    cbCpte->setEditText(tCpte.Lib->AsString());
    setWindowTitle(kCaption + QStringLiteral(" - ") + tCpte.Lib->AsString());
    lTitre->setText(tCpte.Lib->AsString());
    chargeFormatsDevise();
    AfficheSoldes();
    ligneDifferee();
    AppliqueOptionsAff();
    ChargeLargeursCol();
    iVerrouille->setVisible(Verrouille);
    AppliqueFiltre();
    pBasBanque->setVisible(TypeCpte == kCompteBanque);
    MajActions();
}

void TfLivreCpte::chargeFormatsDevise() {
    jour_ = QDate::currentDate();
    // The remembered rates are filed by date alone and hold for a single currency, so they must go
    // before the rows of another account are calculated.
    oublieValeursLues();
    const QString devise = tCpte.Devise->AsString();
    if (w_RechDvseCode(devise)) {
        // The symbol and label are read at once, because the search for the second currency
        // further down moves the same table to another record.
        SymbDevise = dmDossier->tDevise.Symb->AsString();
        lDevCpte->setText(dmDossier->tDevise.Lib->AsString());
        FormatMontant = w_FormatMontantDvse(devise);
    } else {
        SymbDevise.clear();
        lDevCpte->clear();
        FormatMontant = kFormatDefaut;
    }
    SymbContrevaleur =
        w_RechDvseCode(dmDossier->DeviseContrevaleur) ? dmDossier->tDevise.Symb->AsString() : QString();
    sdbgEcri->Model().SetColumnTitle(kColonneEuros, SymbContrevaleur);
    tEcri.FieldByName(QStringLiteral("Deb")).SetDisplayFormat(FormatMontant);
    tEcri.FieldByName(QStringLiteral("Cred")).SetDisplayFormat(FormatMontant);
    tEcri.FieldByName(QStringLiteral("Euros")).SetDisplayFormat(dmDossier->FormatMontantContrevaleur);
}

void TfLivreCpte::ligneDifferee() {
    // The deferred line appears only for an account whose Debitdiff is 1. Its amount in the second
    // currency also needs the preference that shows such amounts.
    const bool differe = tCpte.Debitdiff->AsInteger() == 1;
    for (QLabel* l : {lSoldeDiffLib, lTotDiff, lTotDiffEuros})
        l->setVisible(differe);
    lTotDiffEuros->setVisible(differe && dmDossier->Prefs->AffContrevaleur);
}

QString TfLivreCpte::texteNbOper(int n) {
    if (n >= 2)
        return QStringLiteral("%1 opérations bancaires").arg(n);
    if (n == 1)
        return QStringLiteral("1 opération bancaire");
    // Reached by 0, and also by a negative count.
    return QStringLiteral("Aucune opération bancaire");
}

// Writes a balance and its value in the second currency, which is left blank when there is no
// rate. Both labels turn red when the balance reaches a limit of the account, the limits included:
// with a minimum of 100, a balance of 100 is red and 100.01 is not. A null limit is not tested.
// The comparison is made in the account's own currency.
void TfLivreCpte::afficheSolde(double Solde, QLabel* Libelle, QLabel* Contrevaleur,
                               std::optional<double> Taux) {
    Libelle->setText(Montant(Solde, FormatMontant, SymbDevise));
    Contrevaleur->setText(
        Taux ? Montant(Solde * *Taux, dmDossier->FormatMontantContrevaleur, SymbContrevaleur) : QString());
    const bool rouge = (!tCpte.Soldemin->IsNull() && Solde <= tCpte.Soldemin->AsFloat()) ||
                       (!tCpte.Soldemax->IsNull() && Solde >= tCpte.Soldemax->AsFloat());
    // A style sheet set again restyles the label: only a change is set.
    const QString style = rouge ? QStringLiteral("color: red;") : QString();
    for (QLabel* l : {Libelle, Contrevaleur})
        if (l->styleSheet() != style)
            l->setStyleSheet(style);
}

// Shows the totals held in the account's record, so tCpte has to be refreshed before the call for
// a change to appear. Other types of account get the count alone; ChangeCpte() hides the balance
// panel for them.
void TfLivreCpte::AfficheSoldes() {
    lNbOper->setText(texteNbOper(tCpte.Nboper->AsInteger()));
    if (TypeCpte == kCompteBanque) {
        const std::optional<double> taux = w_TauxChangeAffichage(
            tCpte.Devise->AsString(), dmDossier->DeviseContrevaleur, QDate::currentDate());
        afficheSolde(tCpte.Soldereel->AsFloat(), lTotReel, lTotReelEuros, taux);
        afficheSolde(tCpte.Soldebqe->AsFloat(), lTotBqe, lTotBqeEuros, taux);
        afficheSolde(tCpte.Soldediff->AsFloat(), lTotDiff, lTotDiffEuros, taux);
    }
    // The balances at the row start from the totals just reread, and no move in the table would
    // announce that they changed.
    if (pSoldesProgr->isVisible() && tEcri.Active() && !tEcri.IsEmpty())
        CalculeSoldesProgr(tEcri.Nr->AsInteger(), tEcri.Dt->AsDate());
}

// Needs the labels of construitSoldesProgr() and an expression_ already set by AppliqueFiltre();
// callers see to the former by testing that the panel is shown.
void TfLivreCpte::CalculeSoldesProgr(int Nr, const QDate& Dt) {
    lSoldesProgrDate->setText(Dt.toString(QStringLiteral("dd/MM/yyyy")));
    const TSoldesLivre soldes =
        SoldesProgressifs(expression_, tCpte.Soldereel->AsFloat(), tCpte.Soldebqe->AsFloat(),
                          tCpte.Soldediff->AsFloat(), tCpte.Nboper->AsInteger(), Nr, Dt);
    // Today's rate, as for the totals below the grid, whereas the Euros column uses the rate of
    // each operation's own date.
    const std::optional<double> taux =
        w_TauxChangeAffichage(tCpte.Devise->AsString(), dmDossier->DeviseContrevaleur, QDate::currentDate());
    afficheSolde(soldes.Reel, lSoldesProgrReel, lSoldesProgrReelEuros, taux);
    afficheSolde(soldes.Bqe, lSoldesProgrBqe, lSoldesProgrBqeEuros, taux);
    afficheSolde(soldes.Diff, lSoldesProgrDiff, lSoldesProgrDiffEuros, taux);
    lSoldesProgrNbOper->setText(texteNbOper(soldes.NbOper));
}

// Reads the panel, which must have been built; AppliqueFiltre() calls it only when the panel is
// not hidden. It also writes the two prefixes back trimmed, so that the user sees the text that is
// really searched for.
TFiltreLivre TfLivreCpte::FiltreSaisi() {
    TFiltreLivre f;
    f.Rapprochees = cbFiltreRappr->isChecked();
    f.NonRapprochees = cbFiltreNonRappr->isChecked();
    f.Annulees = cbFiltreAnnulees->isChecked();
    f.Differees = cbFiltreDifferees->isChecked();
    f.Debits = cbFiltreDebits->isChecked();
    f.Credits = cbFiltreCredits->isChecked();
    f.DtDeb = sdeFiltreDeb->GetDateTime();
    f.DtFin = sdeFiltreFin->GetDateTime();
    // An empty field leaves the bound unset instead of 0: an upper bound of 0 would remove every
    // operation with a positive amount.
    if (!sneFiltreDeb->text().trimmed().isEmpty())
        f.MtDeb = sneFiltreDeb->GetAsDouble();
    if (!sneFiltreFin->text().trimmed().isEmpty())
        f.MtFin = sneFiltreFin->GetAsDouble();
    eFiltreTiers->setText(eFiltreTiers->text().trimmed());
    eFiltrePaimnt->setText(eFiltrePaimnt->text().trimmed());
    f.Tiers = eFiltreTiers->text();
    f.Paimnt = eFiltrePaimnt->text();
    return f;
}

// Rebuilds expression_ and applies it to the table, then goes to the last row. While the panel is
// hidden its entries are ignored but not erased: showing it again brings the same filter back.
void TfLivreCpte::AppliqueFiltre() {
    SablierActif sablier;
    TFiltreLivre filtre;
    // isHidden() tells the panel's own state, so it also holds while the window itself is not on
    // screen, when isVisible() would be false.
    const bool panneau = !pFiltreOper->isHidden();
    if (panneau)
        filtre = FiltreSaisi();
    expression_ = ExpressionFiltreLivre(CodeCpte, panneau ? &filtre : nullptr);
    tEcri.SetFilter(expression_);
    tEcri.SetFiltered(true);
    if (!tEcri.Active()) {
        // tVentil has to be open first: opening tEcri can already calculate rows, and
        // tEcriCalcFields() searches tVentil for their category.
        tVentil.Open();
        tEcri.Open();
    }
    tEcri.Last();
    // The grid reads its rows once this handler has returned: the current row is shown after that.
    montreLigneCouranteEnsuite();
}

void TfLivreCpte::montreLigneCouranteEnsuite() {
    // The call is tied to this window: Qt drops it if the register is deleted before its turn
    // comes.
    QMetaObject::invokeMethod(
        this, [this] { montreLigneCourante(); }, Qt::QueuedConnection);
}

void TfLivreCpte::montreLigneCourante() {
    const int ligne = sdbgEcri->Model().CurrentRow();
    if (ligne < 0)
        return;
    // The grid lays its rows out later, and does not scroll to a cell of a hidden (zero-width)
    // column: lay out now and scroll to the row's first shown cell.
    sdbgEcri->doItemsLayout();
    int colonne = 0;
    // With the number column hidden, this stops at column 1, the date, which AppliqueOptionsAff()
    // never hides. The bound keeps the index valid in any case.
    while (colonne + 1 < sdbgEcri->ColumnCount() && sdbgEcri->isColumnHidden(colonne))
        ++colonne;
    sdbgEcri->scrollTo(sdbgEcri->Model().index(ligne, colonne));
}

// Fills the calculated fields of one row. Stored amounts have no sign, Sens gives the direction: a
// debit of 50 at a rate of 1.1 shows 50 under Débit, nothing under Crédit and -55 in the second
// currency. It runs for each row the table calculates, hence the remembered rates and category
// labels.
void TfLivreCpte::tEcriCalcFields() {
    const bool debit = tEcri.Sens->AsString() == kSensDebit;
    const double mt = tEcri.Mt->AsFloat();
    if (debit) {
        deb_->SetAsFloat(mt);
        cred_->Clear();
    } else {
        deb_->Clear();
        cred_->SetAsFloat(mt);
    }
    // A missing rate leaves the cell blank (one warning per pair), never ends the program.
    if (const std::optional<double> taux = tauxContrevaleur(tEcri.Dt->AsDate()))
        euros_->SetAsFloat((debit ? -mt : mt) * *taux);
    else
        euros_->Clear();
    int image = -1;
    // The reconciliation date is tested before the state, so a reconciled operation gets that
    // picture whatever its state. An effective one without the date gets none.
    if (!tEcri.Dtpoint->IsNull())
        image = kImageRapprochee;
    else if (tEcri.Etat->AsString() == kEtatAnnulee)
        image = kImageAnnulee;
    else if (tEcri.Etat->AsString() == kEtatDifferee)
        image = kImageDifferee;
    imageEtat_->SetAsInteger(image);
    const QString nature = tEcri.Nature->AsString();
    // Only the first line fits in a grid row: "Loyer", a carriage return and "mars" show as
    // "Loyer...".
    const qsizetype retour = nature.indexOf(u'\r');
    ligneNature_->SetAsString(retour < 0 ? nature : nature.left(retour) + QStringLiteral("..."));
    QString libRub;
    // Without any line the category stays blank, and with several it reads "(Ventilation)". With a
    // single line it is the category's label, as long as that line covers the whole operation.
    const int nbVentil = tEcri.Nrventil->AsInteger();
    if (nbVentil == 1) {
        const int ventil = tEcri.Ventil->AsInteger();
        if (!tVentil.Locate(QStringLiteral("Code;Nr"), {ventil, 1}))
            ErreurInterneAbort(
                QStringLiteral("LivreCpte"), QStringLiteral("TfLivreCpte.tEcriCalcFields"), 50,
                QStringLiteral("Problème de recherche (Ventil.db):\r\nLigne de ventilation non "
                               "trouvée : %d, %d"),
                {ventil, 1});
        // One line of 60 for an operation of 100, or one in the other direction, does not stand
        // for the whole: the row then reads "(Ventilation)" rather than naming a category.
        if (tVentil.Mt->AsFloat() == mt && tVentil.Sens->AsString() == tEcri.Sens->AsString())
            libRub = libelleRubrique(tVentil.Rubrique->AsInteger());
        else
            libRub = QStringLiteral("(Ventilation)");
    } else if (nbVentil > 1) {
        libRub = QStringLiteral("(Ventilation)");
    }
    libRub_->SetAsString(libRub);
}

// Looks a rate up once per date. A missing rate is remembered too, as an empty value, so that rows
// of the same date do not search, or warn, again.
std::optional<double> TfLivreCpte::tauxContrevaleur(const QDate& Dt) {
    auto connu = taux_.constFind(Dt);
    if (connu == taux_.constEnd())
        connu = taux_.insert(
            Dt, w_TauxChangeAffichage(tCpte.Devise->AsString(), dmDossier->DeviseContrevaleur, Dt));
    return *connu;
}

// Same scheme by category code; an unknown code is remembered as an empty label.
QString TfLivreCpte::libelleRubrique(int Code) {
    auto connu = rubriques_.constFind(Code);
    if (connu == rubriques_.constEnd())
        connu = rubriques_.insert(Code, w_RechRubCode(Code) ? dmRubrique->tRub.Lib->AsString() : QString());
    return *connu;
}

// Has to run before the rows are reread, or they would be calculated with the old rates and
// labels.
void TfLivreCpte::oublieValeursLues() {
    taux_.clear();
    rubriques_.clear();
}

void TfLivreCpte::tEcriAfterScroll() {
    MajActions();
    // Each move costs a query on the table, so it is made only while the panel can be seen.
    if (pSoldesProgr->isVisible() && !tEcri.IsEmpty())
        CalculeSoldesProgr(tEcri.Nr->AsInteger(), tEcri.Dt->AsDate());
}

// Sets the main window's shared actions from this register's row, lock and panels. It counts on
// being called by the register in use, since the last caller wins. Several menu methods rely on
// the enabled states set here instead of testing the lock themselves.
void TfLivreCpte::MajActions() {
    if (!FenetrePrincipale())
        return;
    // A value left out leaves that side of the action as it is, and an action that does not exist
    // is passed over.
    auto regle = [this](const char* nom, std::optional<bool> actif, std::optional<bool> coche = {}) {
        if (QAction* a = ActionPrincipale(nom)) {
            if (actif)
                a->setEnabled(*actif);
            if (coche)
                a->setChecked(*coche);
        }
    };
    // Whether there is a row, not how many.
    const int n = tEcri.Active() && !tEcri.IsEmpty() ? 1 : 0;
    const bool rapprochee = n > 0 && !tEcri.Dtpoint->IsNull();
    const QString etat = n > 0 ? tEcri.Etat->AsString() : QString();
    // Adding an operation needs no current row, only an account that is not locked.
    for (const char* nom : {"aLivreCpteOper", "aLivreCpteVirement", "aLivreCpteChargerModele"})
        regle(nom, !Verrouille);
    if (n < 1 || Verrouille) {
        // On a locked account this one stays available if there is a row, because
        // MenuEditionVentiler() then opens its dialog for reading only.
        regle("aLivreCpteVentiler", Verrouille && n > 0);
        for (const char* nom : {"aLivreCpteCopier", "aLivreCptePlanifier", "aLivreCpteEnregistrer",
                                "aLivreCpteProprietes", "aLivreCpteSupprimer"})
            regle(nom, false);
        // Disabled, but still ticked according to the row, so that its state can be read.
        regle("aLivreCpteRapprocher", false, rapprochee);
        regle("aLivreCpteAnnuler", false, etat == kEtatAnnulee);
    } else {
        for (const char* nom :
             {"aLivreCpteVentiler", "aLivreCpteCopier", "aLivreCptePlanifier", "aLivreCpteEnregistrer"})
            regle(nom, true);
        if (!rapprochee) {
            // Only an effective operation can be reconciled: a cancelled or deferred one has this
            // action greyed. Cancelling stays enabled in each of these states, with a tick on an
            // operation already cancelled.
            regle("aLivreCpteRapprocher", etat == kEtatEffective, false);
            regle("aLivreCpteAnnuler", true, etat == kEtatAnnulee);
            regle("aLivreCpteProprietes", true);
            regle("aLivreCpteSupprimer", true);
        } else {
            const bool modifiable = !dmDossier->Prefs->SaiVerrRappr;
            // Enabled and ticked, which lets the user undo the reconciliation. Cancelling is
            // refused as long as it stands, and changing or deleting depends on the SaiVerrRappr
            // preference.
            regle("aLivreCpteRapprocher", true, true);
            regle("aLivreCpteAnnuler", false, false);
            regle("aLivreCpteProprietes", modifiable);
            regle("aLivreCpteSupprimer", modifiable);
        }
    }
    // The two panels exclude each other: each action is enabled only while the other's panel is
    // hidden.
    regle("aLivreCpteFiltrer", pSoldesProgr->isHidden(), !pFiltreOper->isHidden());
    regle("aLivreCpteSoldesProgr", pFiltreOper->isHidden(), !pSoldesProgr->isHidden());
}

// Applies the display preferences to the columns and to the amounts in the second currency. With
// no file or preferences loaded it stops after the base class's part.
void TfLivreCpte::AppliqueOptionsAff() {
    TfAncMDI::AppliqueOptionsAff();
    if (!dmDossier || !dmDossier->Prefs)
        return;
    const TPrefDossier& p = *dmDossier->Prefs;
    // For other types of account, the category and value date columns show whatever the
    // preferences say. A register with no account yet (code 0) is treated as a bank account.
    const bool bancaire = TypeCpte == kCompteBanque || CodeCpte == 0;
    // Column numbers in the order of the AddColumn calls, each with whether to hide it.
    const std::pair<int, bool> colonnes[] = {{2, !p.LCptesColPaimnt},
                                             {3, !p.LCptesColTiers},
                                             {4, !p.LCptesColRub && bancaire},
                                             {0, !p.LCptesColNr},
                                             {9, !p.LCptesColDtVal && bancaire},
                                             {7, !p.LCptesColEuros}};
    for (const auto& [colonne, cachee] : colonnes)
        sdbgEcri->setColumnHidden(colonne, cachee);
    for (QLabel* l : {lTotReelEuros, lTotBqeEuros})
        l->setVisible(p.AffContrevaleur);
    // The deferred line may be hidden altogether by ligneDifferee(); the preference alone must not
    // bring back its second amount.
    lTotDiffEuros->setVisible(p.AffContrevaleur && !lTotDiff->isHidden());
    if (tEcri.Active())
        MajActions();
}

// Full refresh, which does nothing until an account is chosen. The formats come first because that
// call also empties the remembered rates and labels, which the reread rows then fill anew. The
// account is reread before its totals are shown.
void TfLivreCpte::ActualiseFenetre() {
    TfAncMDI::ActualiseFenetre();
    if (!tCpte.Active() || CodeCpte <= 0)
        return;
    chargeFormatsDevise();
    tCpte.Refresh();
    tEcri.Refresh();
    AfficheSoldes();
    MajActions();
    montreLigneCouranteEnsuite();
}

// Lighter than ActualiseFenetre(): formats, rates and category labels are kept, and the grid is
// not scrolled, as its caller goes on to move the row itself.
void TfLivreCpte::relitValeurs() {
    tCpte.Refresh();
    tEcri.Refresh();
    AfficheSoldes();
}

// Takes over changes made to the account's own record, such as its label, type or lock. The record
// is reread first, as every step after it reads from there. The list of operations is left as it
// is.
void TfLivreCpte::RechargeCompte() {
    tCpte.Refresh();
    chargeListeComptes();
    setWindowTitle(kCaption + QStringLiteral(" - ") + tCpte.Lib->AsString());
    lTitre->setText(tCpte.Lib->AsString());
    TypeCpte = tCpte.Type->AsString();
    Verrouille = tCpte.Verrouille->AsInteger() != 0;
    iVerrouille->setVisible(Verrouille);
    ligneDifferee();
    AfficheSoldes();
    MajActions();
}

void TfLivreCpte::repositionne() {
    tCpte.Refresh();
    tEcri.Refresh();
    // Dernecr is read after the account's refresh, so it already counts the operation just
    // entered. The register then moves to the row with that number.
    tEcri.Locate(QStringLiteral("Cpte;Nr"), {CodeCpte, tCpte.Dernecr->AsInteger()});
    AfficheSoldes();
    montreLigneCouranteEnsuite();
}

void TfLivreCpte::saisit(TfAncEcri& Dialogue) {
    Dialogue.exec();
    // The refresh the dialog posted runs now, before the register moves to the new row.
    QCoreApplication::processEvents();
}

void TfLivreCpte::rafraichitAutres() {
    w_RafraichitLivreCpte(this);
    w_RafraichitGestCpte(nullptr);
}

void TfLivreCpte::MenuEditionOper() {
    TfEcriOper dialogue(FenetrePrincipale());
    dialogue.CpteDefaut = CodeCpte;
    dialogue.TypeEcri = kTypeNormal;
    saisit(dialogue);
    repositionne();
    MajActions();
}

void TfLivreCpte::MenuEditionVirement() {
    TfEcriOper dialogue(FenetrePrincipale());
    dialogue.CpteDefaut = CodeCpte;
    dialogue.TypeEcri = kTypeVirement;
    saisit(dialogue);
    repositionne();
    MajActions();
}

void TfLivreCpte::MenuEditionProprietes() {
    QAction* modifier = ActionPrincipale("aLivreCpteProprietes");
    // Tested again here because this method does not depend on being reached through the action.
    // If there is no such action, the operation can still be opened.
    if ((!modifier || modifier->isEnabled()) && !tEcri.IsEmpty() &&
        tEcri.Genre->AsString() == kGenreOperation) {
        TfEcriOper dialogue(FenetrePrincipale());
        dialogue.CodeEcri = tEcri.Code->AsInteger();
        saisit(dialogue);
    }
    MajActions();
}

void TfLivreCpte::MenuEditionCopier() {
    if (!tEcri.IsEmpty() && tEcri.Genre->AsString() == kGenreOperation) {
        TfEcriOper dialogue(FenetrePrincipale());
        dialogue.CodeEcri = tEcri.Code->AsInteger();
        dialogue.Copie = true;
        saisit(dialogue);
        // A copy creates a new operation, so the register goes to it; MenuEditionProprietes()
        // changes the current one and stays there.
        repositionne();
    }
    MajActions();
}

void TfLivreCpte::MenuEditionSupprimer() {
    if (tEcri.IsEmpty())
        return;
    if (dmDossier->Prefs->SaiConfSuppr &&
        MsgQuestion(this, QStringLiteral("Confirmez-vous la suppression de cette opération bancaire ?")) !=
            IDYES) {
        MajActions();
        return;
    }
    // The operation is taken by its code before any refresh, since rereading the table makes
    // another row current.
    TEcriOper ecri(tEcri.Code->AsInteger());
    ecri.Supprime();
    w_JoueSon(kSonSupprime);
    ActualiseFenetre();
    rafraichitAutres();
}

// Serves both to reconcile and to undo it, which is why MajActions() keeps the action enabled on a
// reconciled row.
void TfLivreCpte::MenuEditionRapprocher() {
    if (tEcri.IsEmpty())
        return;
    w_PointeDepointeOper(tEcri.Code->AsInteger(), QDate::currentDate());
    w_JoueSon(kSonRapproche);
    relitValeurs();
    rafraichitAutres();
    // Without a filter, moving on lets the user reconcile rows one after another. With one, the
    // row may just have left the list, and a further step could skip an operation.
    if (pFiltreOper->isHidden())
        tEcri.Next();
    MajActions();
}

void TfLivreCpte::MenuEditionAnnuler() {
    if (tEcri.IsEmpty())
        return;
    w_AnnuleOper(tEcri.Code->AsInteger());
    w_JoueSon(kSonAnnule);
    ActualiseFenetre();
    rafraichitAutres();
}

void TfLivreCpte::MenuEditionPlanifier() {
    if (tEcri.IsEmpty())
        return;
    TfEcriPlan dialogue(FenetrePrincipale());
    dialogue.CodeEcri = tEcri.Code->AsInteger();
    // CodeEcri holds the code of an operation here, and this flag says so to the dialog.
    dialogue.DepuisOper = true;
    dialogue.exec();
    MajActions();
}

void TfLivreCpte::MenuEditionEnregistrer() {
    if (tEcri.IsEmpty())
        return;
    TfEcriModel dialogue(FenetrePrincipale());
    dialogue.CodeEcri = tEcri.Code->AsInteger();
    dialogue.DepuisOper = true;
    dialogue.exec();
    MajActions();
}

void TfLivreCpte::MenuEditionFiltrer() {
    if (!bFiltreAppliquer)
        construitFiltre(pFiltreOper);
    // Flips the panel before AppliqueFiltre(), which looks at whether it is hidden: showing it
    // applies the entries it kept, hiding it brings all the account's operations back.
    pFiltreOper->setVisible(pFiltreOper->isHidden());
    w_JoueSon(kSonPanneau);
    AppliqueFiltre();
    MajActions();
}

void TfLivreCpte::MenuEditionSoldesProgr() {
    if (!lSoldesProgrNbOper)
        construitSoldesProgr(pSoldesProgr);
    // Cleared before the panel appears, so that an empty list does not show the balances of an
    // earlier row.
    for (QLabel* l : {lSoldesProgrDate, lSoldesProgrReel, lSoldesProgrBqe, lSoldesProgrDiff,
                      lSoldesProgrReelEuros, lSoldesProgrBqeEuros, lSoldesProgrDiffEuros, lSoldesProgrNbOper})
        l->clear();
    pSoldesProgr->setVisible(pSoldesProgr->isHidden());
    w_JoueSon(kSonPanneau);
    // Opening the panel moves no row, so the first calculation has to be asked for here;
    // tEcriAfterScroll() does the later ones.
    if (!pSoldesProgr->isHidden() && tEcri.Active() && !tEcri.IsEmpty())
        CalculeSoldesProgr(tEcri.Nr->AsInteger(), tEcri.Dt->AsDate());
    MajActions();
}

void TfLivreCpte::MenuEditionVentiler() {
    if (tEcri.IsEmpty())
        return;
    if (tEcri.Type->AsString() != kTypeNormal) {
        MsgAvertissement(this,
                         QStringLiteral("Cette opération bancaire est un virement. Elle ne peut pas être "
                                        "ventilée."));
        return;
    }
    std::unique_ptr<TEcriOper> ecri;
    // Declared after ecri, so destroyed before it: the dialog holds a plain pointer to the
    // operation and must not outlive it.
    std::unique_ptr<TfVentil> dialogue;
    {
        // The inner block ends the busy state before exec(), which waits for the user.
        SablierActif sablier;
        ecri = std::make_unique<TEcriOper>(tEcri.Code->AsInteger());
        dialogue = std::make_unique<TfVentil>(FenetrePrincipale());
        dialogue->Ecri = ecri.get();
        // Opened for reading only on a locked account, and also on a reconciled operation when the
        // preferences protect those.
        dialogue->LectureSeule = Verrouille || (!tEcri.Dtpoint->IsNull() && dmDossier->Prefs->SaiVerrRappr);
    }
    if (dialogue->exec() != QDialog::Accepted)
        return;
    // The operation is written only once the dialog is accepted. Leaving it any other way returns
    // above, and changes made to ecri are dropped with it.
    ecri->Enregistre();
    ActualiseFenetre();
    rafraichitAutres();
}

void TfLivreCpte::MenuEditionChargerModele() {
    TfChoixModel choix(FenetrePrincipale());
    if (choix.exec() != QDialog::Accepted || choix.CodeChoisi <= 0)
        return;
    TfEcriOper dialogue(FenetrePrincipale());
    // CodeEcri receives the code of the chosen model, not of an operation, and the flag set next
    // tells the dialog so.
    dialogue.CodeEcri = choix.CodeChoisi;
    dialogue.DepuisModele = true;
    saisit(dialogue);
    repositionne();
    MajActions();
}

void TfLivreCpte::MenuEditionRechercher() {
    TfRechEcri dialogue(FenetrePrincipale());
    // The dialog works on the register's own table, so the row it stops on is already the current
    // one and only has to be scrolled into view.
    dialogue.DataSet = &tEcri;
    dialogue.exec();
    montreLigneCourante();
}

void TfLivreCpte::MenuEditionProprietesCpte() {
    if (TypeCpte == kCompteBanque)
        OuvrePropCpte(CodeCpte);
}

// Opens an account according to the preferences. With LCptesMono the one register is reused and
// changes account. Otherwise an account already open is brought forward, unless LCptesMultiCptes
// allows several registers on it: with that off and account 12 open, asking for 12 brings its
// window forward and asking for 15 creates another.
void OuvreLivreCpte(int Code) {
    if (nbRegistres < 1 || !fLivreCpte) {
        SablierActif sablier;
        fLivreCpte = NouveauRegistre(Code);
        return;
    }
    const TPrefDossier& p = *dmDossier->Prefs;
    if (p.LCptesMono) {
        AuPremierPlan(fLivreCpte);
        // A Code of 0 or less just brings the register forward, on the account it already shows.
        if (Code > 0)
            fLivreCpte->ChangeCpte(Code);
        return;
    }
    if (!p.LCptesMultiCptes)
        for (TfLivreCpte* registre : Registres())
            if (registre->CodeCpte == Code) {
                AuPremierPlan(registre);
                return;
            }
    NouveauRegistre(Code);
}

void RechargeRegistres() {
    // A register whose account table is closed has no record to reread, so it is passed over.
    for (TfLivreCpte* registre : Registres())
        if (registre->tCpte.Active())
            registre->RechargeCompte();
}

void FermeLivresCpte(int Code) {
    for (TfLivreCpte* registre : Registres())
        if (registre->CodeCpte == Code)
            delete registre->SousFenetre();
}
