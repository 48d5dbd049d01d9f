/*
 * Runs the budget window: one dataset, tBudetail, feeds a left grid of labels and totals and a
 * right grid of twelve months, with a detail panel, a chart page and the budget commands around
 * them. A typed amount goes from OuvreEditeur through FermeEditeur and EditeMois to a post, whose
 * events work out the monthly changes, pass them to w_MajCumulsBudget and refresh. ChangeBudget
 * sets BudgetCourant, the filter and the currency formats that the display and command methods
 * then rely on. Commands on lines call PosteEdition first, so that they work on saved amounts.
 */
#include "Budget.h"

#include "ActionsPrincipales.h"
#include "BudgetDialogues.h"
#include "LdgrRes.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "base/Errors.h"
#include "base/NumberMask.h"
#include "budget/LibBudg.h"
#include "budget/LignesBudget.h"
#include "data/DmBudget.h"
#include "data/DmRubrique.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("Budget");
constexpr int kImageDeroulee = 34, kImageEnroulee = 35, kImageRecette = 36, kImageDepense = 37;
constexpr int kImageBudget = 32;
// InitActions enables the line commands only above this count: 8 records leave them disabled, 9
// enable them.
constexpr int kLignesFixes = 8;
// Indexed from 0, so month number m is read at m - 1.
const char* const kMois[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                             "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
// Actions that InitActions switches together, since they need lines to work on and not just an
// open budget.
const char* const kActionsBudget[] = {
    "aBudgetRecalculer", "aBudgetRenommerLig", "aBudgetDetailRub", "aBudgetToutDev",  "aBudgetToutReduire",
    "aBudgetCouper",     "aBudgetCopier",      "aBudgetColler",    "aBudgetRepartir", "aBudgetSupprimerLig"};
// Read with the index of cbGraphique, so the order must match the items added in the constructor
// and the choices tested in InitGraphique.
const char* const kTitresGraphique[] = {
    "Recettes mensuelles",     "Dépenses mensuelles",          "Solde mensuel",
    "Solde mensuel cumulé",    "Recettes, dépenses et soldes", "Répartition des recettes",
    "Répartition des dépenses"};

// Pads the month to two digits to match the field names: 3 gives Val03 and 12 gives Val12.
QString ChampMois(int Mois) {
    return QStringLiteral("Val%1").arg(Mois, 2, 10, QLatin1Char('0'));
}

// Does nothing when the action is not found, so callers can pass names without checking.
void ActiveAction(const char* nom, bool actif) {
    if (QAction* a = ActionPrincipale(nom))
        a->setEnabled(actif);
}

// The cells of both grids: the grid's row colours and lines, headers, totals, balances and manual
// lines in bold, negative months of those lines in red, and the expand/collapse picture.
class DelegueBudget : public QStyledItemDelegate {
public:
    // colonneType is the index of the hidden Type column, which differs between the two grids. The
    // grid is also the parent, so it deletes the delegate.
    DelegueBudget(TKlevDBGrid* grille, int colonneType, bool mois)
        : QStyledItemDelegate(grille), grille_(grille), colonneType_(colonneType), mois_(mois) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = index.row() % 2 == 0 ? grille_->RowColor1() : grille_->RowColor2();
        option->palette.setColor(QPalette::Text, grille_->FontColor());
        // The style depends on the whole line and not on the cell, so the type is read from the
        // hidden column of the same row.
        const QString type = index.sibling(index.row(), colonneType_).data().toString();
        if (type != kLigRubrique && type != kLigCumul && type != kLigVide) {
            option->font.setBold(true);
            // The sign is taken from the text on display, and only in the month grid: negative
            // totals in the left grid stay in the normal colour.
            if (mois_ && base::ParseFrenchNumber(index.data().toString()) < 0)
                option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The first column of the left grid holds a picture number. It is drawn by hand so that
        // the number itself never shows as text.
        if (!mois_ && index.column() == 0) {
            // The base paint is skipped here, so the row colour has to be worked out on a copy of
            // the option and filled in first.
            QStyleOptionViewItem fond = option;
            initStyleOption(&fond, index);
            painter->fillRect(option.rect, fond.backgroundBrush);
            const int image = index.data().toInt();
            // The value -1 means no picture. The test for empty text is needed too, because toInt
            // turns an empty text into 0, which would pass as a picture number.
            if (!index.data().toString().isEmpty() && image >= 0)
                ImageBouton(image).paint(painter, option.rect);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        // The lines go on last so that the cell's background does not cover them. Only the right
        // and bottom edges are drawn, as the neighbouring cells supply the other two. Save and
        // restore keep the pen from carrying over to the next cell.
        painter->save();
        painter->setPen(grille_->LineColor());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    TKlevDBGrid* grille_;
    int colonneType_;
    bool mois_;
};

QLabel* Valeur(QWidget* parent, const char* nom) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(nom));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

// Builds the window without opening any table; FormShow does that. The order of columns, chart
// choices and pages set here is used as plain indexes by the other methods, so a change of order
// must be carried over to them.
TfBudget::TfBudget(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fBudget"));
    Tag = GenreFenetre::Budget;
    fBudget = this;
    setWindowTitle(QStringLiteral("Gestion budgétaire"));
    lTitre->setText(QStringLiteral("Gestion budgétaire"));
    setWindowIcon(ImageBouton(kImageBudget));

    tBudetail.AddCalculatedField(QStringLiteral("ImagePoignee"), db::FieldType::Integer);
    // Gives the left grid its picture number: -1 for a line that is not a kLigCumul, otherwise 34
    // when its Etat is kLigDeroulee and 35 for any other state.
    tBudetail.OnCalcFields = [this](db::DataSet&) {
        const bool cumul = tBudetail.Type->AsString() == kLigCumul;
        tBudetail.FieldByName(QStringLiteral("ImagePoignee"))
            .SetAsInteger(!cumul                                       ? -1
                          : tBudetail.Etat->AsString() == kLigDeroulee ? kImageDeroulee
                                                                       : kImageEnroulee);
    };
    // Stops an insertion through the grids before it starts; NouveauBudget has the lines created
    // by w_CreeLignesBudget instead.
    tBudetail.BeforeInsert = [](db::DataSet&) { throw base::EAbort(); };
    tBudetail.BeforeEdit = [this](db::DataSet&) { tBudetailBeforeEdit(); };
    tBudetail.BeforePost = [this](db::DataSet&) { tBudetailBeforePost(); };
    tBudetail.AfterPost = [this](db::DataSet&) { tBudetailAfterPost(); };
    // A pending refresh runs before the rest, so that the edit flag, the detail panel and the
    // actions describe the row as it stands after the refresh.
    tBudetail.AfterScroll = [this](db::DataSet&) {
        if (ActualisationEnAttente)
            Actualise();
        InitEditionGrille();
        AfficheDetail();
        InitActions();
    };

    auto* pNavig = new QWidget(this);
    cbBudget = new QComboBox(pNavig);
    cbBudget->setObjectName(QStringLiteral("cbBudget"));
    cbBudget->setEditable(true);
    // Typed text is a search for an existing budget, resolved by cbBudgetExit, and must not become
    // a new item.
    cbBudget->setInsertPolicy(QComboBox::NoInsert);
    cbBudget->lineEdit()->setMaxLength(80);
    cbBudget->setMinimumWidth(260);
    auto* lBudget = new QLabel(QStringLiteral("&Budget:"), pNavig);
    lBudget->setBuddy(cbBudget);
    lDevBudget = new QLabel(pNavig);
    lDevBudget->setObjectName(QStringLiteral("lDevBudget"));
    auto* navig = new QHBoxLayout(pNavig);
    navig->addWidget(lBudget);
    navig->addWidget(cbBudget);
    navig->addWidget(lDevBudget);
    navig->addStretch();

    // The two grids on the one cursor.
    auto* pageDetail = new QWidget;
    pageDetail->setObjectName(QStringLiteral("PageDetail"));
    auto* separateur = new QSplitter(Qt::Horizontal, pageDetail);
    sdbgBudgetEnt = new TKlevDBGrid(separateur);
    sdbgBudgetEnt->setObjectName(QStringLiteral("sdbgBudgetEnt"));
    sdbgBudgetEnt->setAccessibleName(QStringLiteral("Lignes du budget"));
    sdbgBudgetEnt->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowLines |
                              TKlevDBGrid::dgRowSelect);
    // The keyboard stays with the month grid, where amounts are edited. This grid has no visible
    // scroll bar either, as it follows the other one.
    sdbgBudgetEnt->setFocusPolicy(Qt::NoFocus);
    sdbgBudgetEnt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignVCenter;
    sdbgBudgetEnt->AddColumn(QStringLiteral("ImagePoignee"), QString(), 22);
    sdbgBudgetEnt->AddColumn(QStringLiteral("Lib"), QStringLiteral("Rubrique"), 220);
    sdbgBudgetEnt->AddColumn(QStringLiteral("ValTot"), QStringLiteral("Total"), 95, aDroite);
    const int typeEnt = sdbgBudgetEnt->AddColumn(QStringLiteral("Type"), QString(), 0);
    sdbgBudgetEnt->setItemDelegate(new DelegueBudget(sdbgBudgetEnt, typeEnt, false));
    sdbgBudget = new TKlevDBGrid(separateur);
    sdbgBudget->setObjectName(QStringLiteral("sdbgBudget"));
    sdbgBudget->setAccessibleName(QStringLiteral("Montants mensuels du budget"));
    sdbgBudget->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowLines);
    // Columns 0 to 11 must stay months 1 to 12, because MoisCourant derives the month from the
    // column index.
    for (int m = 1; m <= 12; ++m)
        sdbgBudget->AddColumn(ChampMois(m), QString::fromUtf8(kMois[m - 1]), 85, aDroite);
    // Added after the months so as not to shift their indexes. The loop below hides the last
    // column of each grid, which is this one.
    const int typeMois = sdbgBudget->AddColumn(QStringLiteral("Type"), QString(), 0);
    sdbgBudget->setItemDelegate(new DelegueBudget(sdbgBudget, typeMois, true));
    for (TKlevDBGrid* grille : {sdbgBudgetEnt, sdbgBudget}) {
        grille->SetDataSet(&tBudetail);
        grille->setColumnHidden(grille->ColumnCount() - 1, true);
        grille->setContextMenuPolicy(Qt::CustomContextMenu);
        // Mouse events of a scroll area arrive at its viewport and key presses at the grid itself,
        // hence one filter here and another on sdbgBudget after the loop.
        grille->viewport()->installEventFilter(this);
        // Scroll areas report this point in viewport coordinates, so it is mapped from the
        // viewport and not from the grid, whose origin also takes in the headers.
        connect(grille, &QWidget::customContextMenuRequested, this, [this, grille](const QPoint& point) {
            SousFenetre()->raise();
            tbpmBudget->popup(grille->viewport()->mapToGlobal(point));
        });
    }
    sdbgBudget->installEventFilter(this);
    separateur->setStretchFactor(1, 1);
    separateur->setSizes({340, 700});
    // One vertical scroll bar moves both grids.
    connect(sdbgBudget->verticalScrollBar(), &QScrollBar::valueChanged, sdbgBudgetEnt->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections do not loop: setting a scroll bar to the value it already has emits no
    // signal.
    connect(sdbgBudgetEnt->verticalScrollBar(), &QScrollBar::valueChanged, sdbgBudget->verticalScrollBar(),
            &QScrollBar::setValue);
    // A reload of the rows (after each post) keeps the month being worked on.
    connect(&sdbgBudget->Model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { rechargement_ = true; });
    // The restore waits for the next turn of the event loop, when the other handlers of the reset
    // have finished. If March was current, colonneMois_ is 2, and the current cell goes back to
    // column 2 of the model's current row.
    connect(&sdbgBudget->Model(), &QAbstractItemModel::modelReset, this, [this] {
        QTimer::singleShot(0, this, [this] {
            rechargement_ = false;
            const int ligne = sdbgBudget->Model().CurrentRow();
            if (ligne >= 0 && sdbgBudget->currentIndex().column() != colonneMois_)
                sdbgBudget->setCurrentIndex(sdbgBudget->Model().index(ligne, colonneMois_));
        });
    });
    connect(sdbgBudget->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        // Column changes during a reload come from the reset and not from the user, so they must
        // not overwrite the remembered month.
        if (!rechargement_ && sdbgBudget->currentIndex().column() >= 0)
            colonneMois_ = sdbgBudget->currentIndex().column();
        SignaleErreurs(this, [this] {
            FermeEditeur(true);
            if (ActualisationEnAttente)
                Actualise();
            InitEditionGrille();
            AfficheDetail();
        });
    });
    connect(sdbgBudgetEnt, &QAbstractItemView::doubleClicked, this, [this] {
        if (BudgetCourant > 0)
            SignaleErreurs(this, [this] { DetailRubrique(); });
    });

    // The detail of the current line.
    auto* pDetail = new QWidget(pageDetail);
    lLib = new QLabel(pDetail);
    lLib->setObjectName(QStringLiteral("lLib"));
    iCateg = new QLabel(pDetail);
    iCateg->setObjectName(QStringLiteral("iCateg"));
    iCateg->setFixedSize(16, 16);
    lCateg = new QLabel(pDetail);
    lCateg->setObjectName(QStringLiteral("lCateg"));
    auto* lRubrique = new QLabel(QStringLiteral("Rubrique:"), pDetail);
    lRubrique->setBuddy(lLib);
    auto* lCategorie = new QLabel(QStringLiteral("Catégorie:"), pDetail);
    lCategorie->setBuddy(lCateg);
    pTotaux = new QFrame(pDetail);
    pTotaux->setObjectName(QStringLiteral("pTotaux"));
    lMontantTot = Valeur(pTotaux, "lMontantTot");
    lMontantTotEuros = Valeur(pTotaux, "lMontantTotEuros");
    lMontantMoy = Valeur(pTotaux, "lMontantMoy");
    lMontantMoyEuros = Valeur(pTotaux, "lMontantMoyEuros");
    auto* lTotal = new QLabel(QStringLiteral("Total annuel:"), pTotaux);
    lTotal->setBuddy(lMontantTot);
    auto* lMoyenne = new QLabel(QStringLiteral("Moyenne mensuelle:"), pTotaux);
    lMoyenne->setBuddy(lMontantMoy);
    auto* totaux = new QGridLayout(pTotaux);
    totaux->addWidget(lTotal, 0, 0);
    totaux->addWidget(lMontantTot, 0, 1);
    totaux->addWidget(lMontantTotEuros, 0, 2);
    totaux->addWidget(lMoyenne, 1, 0);
    totaux->addWidget(lMontantMoy, 1, 1);
    totaux->addWidget(lMontantMoyEuros, 1, 2);
    auto* detail = new QGridLayout(pDetail);
    detail->addWidget(lRubrique, 0, 0);
    detail->addWidget(lLib, 0, 1, 1, 2);
    detail->addWidget(lCategorie, 1, 0);
    detail->addWidget(iCateg, 1, 1);
    detail->addWidget(lCateg, 1, 2);
    detail->setColumnStretch(2, 1);
    detail->addWidget(pTotaux, 0, 3, 2, 1);
    auto* dispoDetail = new QVBoxLayout(pageDetail);
    dispoDetail->setContentsMargins(0, 0, 0, 0);
    dispoDetail->addWidget(separateur, 1);
    dispoDetail->addWidget(pDetail);

    // The chart page.
    auto* pageGraphique = new QWidget;
    pageGraphique->setObjectName(QStringLiteral("PageGraphique"));
    // The chart view takes ownership of the chart, so graphique_ must not be deleted separately.
    graphique_ = new QChart;
    graphique_->setBackgroundBrush(Qt::white);
    cBudget = new QChartView(graphique_, pageGraphique);
    cBudget->setObjectName(QStringLiteral("cBudget"));
    cBudget->setRenderHint(QPainter::Antialiasing);
    cbGraphique = new QComboBox(pageGraphique);
    cbGraphique->setObjectName(QStringLiteral("cbGraphique"));
    // InitGraphique tests these positions: 0 to 3 draw one curve each, 4 draws all four, 5 and 6
    // draw the bars by line.
    for (const char* titre :
         {"Recettes mensuelles", "Dépenses mensuelles", "Soldes mensuels", "Solde cumulé",
          "Recettes, dépenses et soldes", "Répartition des recettes", "Répartition des dépenses"})
        cbGraphique->addItem(QString::fromUtf8(titre));
    auto* lGraphique = new QLabel(QStringLiteral("&Graphique:"), pageGraphique);
    lGraphique->setBuddy(cbGraphique);
    auto* choix = new QHBoxLayout;
    choix->addWidget(lGraphique);
    choix->addWidget(cbGraphique);
    choix->addStretch();
    auto* dispoGraphique = new QVBoxLayout(pageGraphique);
    dispoGraphique->setContentsMargins(0, 0, 0, 0);
    dispoGraphique->addWidget(cBudget, 1);
    dispoGraphique->addLayout(choix);
    // Each choice has its own series: the chart is filled again, then titled.
    connect(cbGraphique, &QComboBox::currentIndexChanged, this,
            [this] { SignaleErreurs(this, [this] { InitGraphique(); }); });

    // Page 0 is the detail and page 1 the chart. The tabs below are added in the same order
    // because a tab's index is used directly as the page index.
    nbBudgets = new QStackedWidget(this);
    nbBudgets->setObjectName(QStringLiteral("nbBudgets"));
    nbBudgets->addWidget(pageDetail);
    nbBudgets->addWidget(pageGraphique);
    tsBudget = new QTabBar(this);
    tsBudget->setObjectName(QStringLiteral("tsBudget"));
    tsBudget->setShape(QTabBar::RoundedSouth);
    tsBudget->addTab(QStringLiteral(" Détail "));
    tsBudget->addTab(QStringLiteral(" Graphique "));
    // An amount still in the editor is posted before the chart is filled. The page must change
    // before InitGraphique, which fills the chart only when page 1 is showing.
    connect(tsBudget, &QTabBar::currentChanged, this, [this](int page) {
        SignaleErreurs(this, [this, page] {
            PosteEdition();
            nbBudgets->setCurrentIndex(page);
            InitGraphique();
        });
    });

    tbpmBudget = new QMenu(this);
    tbpmBudget->setObjectName(QStringLiteral("tbpmBudget"));
    AjouteActionsPrincipales(*tbpmBudget,
                             {{"aBudgetNouveau"},
                              {"aBudgetProprietes"},
                              {"aBudgetCouper", "aBudgetCopier", "aBudgetColler", "aBudgetRepartir"},
                              {"aBudgetSupprimerLig", "aBudgetRenommerLig"},
                              {"aBudgetRecalculer"}});

    layout()->addWidget(pNavig);
    layout()->addWidget(nbBudgets);
    layout()->addWidget(tsBudget);
    cbBudget->lineEdit()->installEventFilter(this);
    // This signal comes only from a choice by the user. The setCurrentIndex calls in ChangeBudget
    // do not raise it, so loading a budget does not start another load.
    connect(cbBudget, &QComboBox::activated, this,
            [this] { SignaleErreurs(this, [this] { cbBudgetExit(); }); });

    SousFenetre()->resize(1100, 620);
    SousFenetre()->show();
}

TfBudget::~TfBudget() {
    // The global is cleared only if it still points here, so that a window created since then
    // keeps its own pointer.
    if (fBudget == this)
        fBudget = nullptr;
}

// Index 1 is the left grid; any other value gives the month grid.
TKlevDBGrid* TfBudget::GetGrille(int i) const {
    return i == 1 ? sdbgBudgetEnt : sdbgBudget;
}

// CreeDmBudget comes before ChargeListeBudgets, which walks dmBudget's table. A budget already set
// in BudgetCourant is loaded once the list is filled, because ChangeBudget looks for its item
// there.
void TfBudget::FormShow() {
    TfAncMDI::FormShow();
    lDevBudget->clear();
    ActualisationEnAttente = false;
    cbGraphique->setCurrentIndex(0);
    LargeurTotaux = pTotaux->sizeHint().width();
    CreeDmBudget();
    tBudget.Open();
    ChargeListeBudgets();
    nbBudgets->setCurrentIndex(0);
    if (BudgetCourant > 0)
        ChangeBudget(BudgetCourant);
    InitActions();
    AppliqueOptionsAff();
}

// Each item carries the budget's Code as its data, which is how the other methods find an item
// again even after a rename.
void TfBudget::ChargeListeBudgets() {
    cbBudget->clear();
    db::Table& budgets = dmBudget->tBudget;
    budgets.SetIndexName(QString());
    for (budgets.First(); !budgets.Eof(); budgets.Next())
        cbBudget->addItem(budgets.FieldByName(QStringLiteral("Lib")).AsString(),
                          budgets.FieldByName(QStringLiteral("Code")).AsInteger());
    // Adding the first item to an empty combo box selects it, so the selection is removed to avoid
    // showing a budget that is not open.
    cbBudget->setCurrentIndex(-1);
    cbBudget->setEditText(QString());
}

void TfBudget::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* a = ActionPrincipale("aAffichageBudgets"))
        a->setChecked(true);
    // The actions are looked up by name and do not belong to this window, so their state is set
    // again whenever it becomes active.
    InitActions();
}

void TfBudget::FormDestroy() {
    TfAncMDI::FormDestroy();
    tBudget.Close();
    tBudetail.Close();
}

// Returns true for the keys and double clicks that it has handled, so that the grid or the editor
// does not act on them as well. Focus changes are passed on after handling, since the widgets need
// them too.
bool TfBudget::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == cbBudget->lineEdit() && evenement->type() == QEvent::FocusOut) {
        SignaleErreurs(this, [this] { cbBudgetExit(); });
    } else if (objet == sdbgBudget && evenement->type() == QEvent::KeyPress && !editeur_) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        const QString texte = touche->text();
        // A digit, minus, comma or point starts typing and replaces the amount, so pressing 7
        // opens the editor on 7. F2 and Return open it on the existing amount. The Return key does
        // carry a text, but not one accepted here.
        const bool saisie = !texte.isEmpty() && (texte.at(0).isDigit() || texte == QLatin1String("-") ||
                                                 texte == QLatin1String(",") || texte == QLatin1String("."));
        if (EditionPossible && (touche->key() == Qt::Key_F2 || touche->key() == Qt::Key_Return || saisie)) {
            OuvreEditeur(saisie ? texte : QString());
            return true;
        }
    } else if (objet == sdbgBudget->viewport() && evenement->type() == QEvent::MouseButtonDblClick) {
        if (EditionPossible) {
            OuvreEditeur(QString());
            return true;
        }
    } else if (objet == editeur_ && evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        // Escape drops the typed text, while both Enter keys save it.
        if (touche == Qt::Key_Escape || touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            SignaleErreurs(this, [this, touche] { FermeEditeur(touche != Qt::Key_Escape); });
            return true;
        }
    } else if (objet == editeur_ && evenement->type() == QEvent::FocusOut) {
        // Leaving the editor by a click or Tab saves the amount, just as Enter does.
        SignaleErreurs(this, [this] { FermeEditeur(true); });
    }
    return TfAncMDI::eventFilter(objet, evenement);
}

// Opens a line editor over the current month cell. An empty text means editing the amount shown;
// otherwise the text is what the user has just typed. Callers check EditionPossible first, as this
// method does not.
void TfBudget::OuvreEditeur(const QString& texte) {
    const QModelIndex cellule = sdbgBudget->currentIndex();
    if (!cellule.isValid())
        return;
    // The viewport is the parent because visualRect gives the cell in viewport coordinates.
    editeur_ = new QLineEdit(sdbgBudget->viewport());
    editeur_->setObjectName(QStringLiteral("editeurMois"));
    editeur_->setAccessibleName(QString::fromUtf8(kMois[MoisCourant() - 1]));
    editeur_->setAlignment(Qt::AlignRight);
    editeur_->setGeometry(sdbgBudget->visualRect(cellule));
    editeur_->setText(texte.isEmpty() ? sdbgBudget->Model().CellText(cellule.row(), cellule.column())
                                      : texte);
    // With the existing amount, the selection lets the first key replace it. With a typed
    // character nothing is selected, so 7 followed by 5 gives 75.
    if (texte.isEmpty())
        editeur_->selectAll();
    editeur_->installEventFilter(this);
    editeur_->show();
    editeur_->setFocus();
}

// Closes the editor and, if asked, writes its amount to the current month. Calling it with no
// editor open does nothing, so other methods call it freely before they act.
void TfBudget::FermeEditeur(bool valider) {
    if (!editeur_)
        return;
    // The member is emptied first because hiding the editor and moving the focus can lead back
    // into this method, which then returns at once instead of saving twice.
    QLineEdit* editeur = std::exchange(editeur_, nullptr);
    editeur->removeEventFilter(this);
    const QString texte = editeur->text().trimmed();
    editeur->hide();
    // The call may come from one of the editor's own events, so the deletion has to wait until
    // that event is over.
    editeur->deleteLater();
    sdbgBudget->setFocus();
    if (!valider)
        return;
    bool nombre = false;
    // Clearing the cell counts as entering 0. Text that is not a number gives a warning and leaves
    // the stored amount as it was.
    const double valeur = texte.isEmpty() ? 0 : base::ParseFrenchNumber(texte, &nombre);
    if (!texte.isEmpty() && !nombre) {
        MsgAvertissement(this, QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(texte));
        return;
    }
    EditeMois(MoisCourant(), valeur);
}

// Column 2 gives month 3. With no current cell, or on the hidden Type column at index 12, the
// result falls back to 1 so that callers get a month from 1 to 12.
int TfBudget::MoisCourant() const {
    const int colonne = sdbgBudget->currentIndex().column();
    return colonne >= 0 && colonne < 12 ? colonne + 1 : 1;
}

// Gives an empty text when the dataset is closed or has no rows, which callers use as the test for
// having no current line.
QString TfBudget::TypeLigne() {
    return tBudetail.Active() && !tBudetail.IsEmpty() ? tBudetail.Type->AsString() : QString();
}

// Amounts can be changed only on kLigRubrique and kLigManuelle lines; the other types are refused.
bool TfBudget::LigneEditable() {
    const QString type = TypeLigne();
    return type == kLigRubrique || type == kLigManuelle;
}

// Writes one month and posts at once, which sets off the events that update the line total and the
// cumulative lines. On a line that cannot be edited it does nothing and gives no message.
void TfBudget::EditeMois(int Mois, double Valeur) {
    if (!LigneEditable())
        return;
    // An edit already under way is continued, so the amounts kept by tBudetailBeforeEdit remain
    // those from before its first change.
    if (tBudetail.State() == db::DataSetState::Browse)
        tBudetail.Edit();
    tBudetail.FieldByName(ChampMois(Mois)).SetAsFloat(Valeur);
    tBudetail.Post();
}

// The editor is closed first, since its text may itself need a post. If that text is not a number,
// the user is warned and the calling command goes on with the old amount.
void TfBudget::PosteEdition() {
    FermeEditeur(true);
    if (tBudetail.State() == db::DataSetState::Edit)
        tBudetail.Post();
}

// Keeps the twelve amounts as the reference for the differences taken in tBudetailBeforePost.
void TfBudget::tBudetailBeforeEdit() {
    for (int m = 1; m <= 12; ++m)
        ValeursAvantModif[size_t(m - 1)] = tBudetail.FieldByName(ChampMois(m)).AsFloat();
}

// Every month is compared with its amount before the edit, whichever column was changed.
void TfBudget::tBudetailBeforePost() {
    double total = 0;
    for (int m = 1; m <= 12; ++m) {
        DeltaPoste[size_t(m - 1)] =
            tBudetail.FieldByName(ChampMois(m)).AsFloat() - ValeursAvantModif[size_t(m - 1)];
        total += DeltaPoste[size_t(m - 1)];
    }
    // The total moves by the sum of the changes and is not added up again. If March goes from 100
    // to 150, DeltaPoste[2] is 50, the others are 0, and a total of 1200 becomes 1250.
    tBudetail.ValTot->SetAsFloat(tBudetail.ValTot->AsFloat() + total);
    if (LigneEditable())
        tBudetail.Modif->SetAsString(kModifManuel);
}

// Runs once the line is saved and passes the same monthly changes to w_MajCumulsBudget, with the
// line's number and category. The changes must be handed over before they are reset to 0, and the
// refresh comes last to show the result.
void TfBudget::tBudetailAfterPost() {
    double total = 0;
    for (double d : DeltaPoste)
        total += d;
    w_MajCumulsBudget(BudgetCourant, tBudetail.Nrlig->AsInteger(), 0, tBudetail.Categ->AsString(), total,
                      DeltaPoste);
    DeltaPoste.fill(0);
    ActualisationEnAttente = true;
    Actualise();
}

void TfBudget::Actualise() {
    // Cleared before the refresh because a refresh can scroll the dataset, and AfterScroll would
    // call this method again while the flag was set.
    ActualisationEnAttente = false;
    w_RafraichitBudget(nullptr);
}

// Loads a budget in place of the current one. Text still in the editor is dropped, not saved, and
// the detail page is shown first so that the chart is not filled along the way.
void TfBudget::ChangeBudget(int Code) {
    const SablierActif sablier;
    FermeEditeur(false);
    tBudetail.Close();
    nbBudgets->setCurrentIndex(0);
    tsBudget->setCurrentIndex(0);
    BudgetCourant = Code;
    if (!tBudget.FindKey({Code}))
        ErreurInterneAbort(kModule, QStringLiteral("TfBudget.ChangeBudget"), 10,
                           QStringLiteral("Problème de recherche (Budget.db): \r\nBudget %d inexistant"),
                           {Code});
    // If the list lacks the budget the index is -1, and the name still appears because it is
    // written from the table.
    const int item = cbBudget->findData(Code);
    cbBudget->setCurrentIndex(item);
    cbBudget->setEditText(tBudget.Lib->AsString());
    setWindowTitle(QStringLiteral("Budget - ") + tBudget.Lib->AsString());
    // Both grids are limited to one budget and to lines whose Etat is D or E; a line in another
    // state stays in the table but is not shown. For code 7 the filter begins with Budget = 7.
    tBudetail.SetFilter(QStringLiteral("Budget = %1 and (Etat = 'D' or Etat = 'E')").arg(Code));
    tBudetail.SetFiltered(true);
    InitDevises();
    tBudetail.Open();
    AfficheDetail();
    InitEditionGrille();
    InitGraphique();
    InitActions();
}

// Reads the currency from the current tBudget record, so that record must be positioned first.
void TfBudget::InitDevises() {
    DeviseBudget = tBudget.Devise->AsString();
    FormatMontant = w_FormatMontantDvse(DeviseBudget);
    SymboleDevise.clear();
    lDevBudget->clear();
    // A successful search leaves tDevise on the currency found. Its fields are read straight away,
    // because the search for the counter-value currency below moves the same table.
    if (w_RechDvseCode(DeviseBudget)) {
        SymboleDevise = dmDossier->tDevise.Symb->AsString();
        lDevBudget->setText(dmDossier->tDevise.Lib->AsString());
    }
    SymboleContrevaleur =
        w_RechDvseCode(dmDossier->DeviseContrevaleur) ? dmDossier->tDevise.Symb->AsString() : QString();
    // Kept by the fields across openings, so the grids read formatted amounts from the start.
    for (Champ* champ :
         {&tBudetail.ValTot, &tBudetail.Val01, &tBudetail.Val02, &tBudetail.Val03, &tBudetail.Val04,
          &tBudetail.Val05, &tBudetail.Val06, &tBudetail.Val07, &tBudetail.Val08, &tBudetail.Val09,
          &tBudetail.Val10, &tBudetail.Val11, &tBudetail.Val12})
        champ->SetDisplayFormat(FormatMontant);
}

// The labels are emptied before any test, so each early return leaves a blank panel and not the
// previous line's amounts.
void TfBudget::AfficheDetail() {
    for (QLabel* l : {lLib, lCateg, lMontantTot, lMontantTotEuros, lMontantMoy, lMontantMoyEuros})
        l->clear();
    iCateg->clear();
    if (TypeLigne().isEmpty())
        return;
    const QString type = TypeLigne();
    QString lib = tBudetail.Lib->AsString().trimmed();
    if (type == kLigCumul)
        lib += QStringLiteral(" (Cumul)");
    else if (type == kLigManuelle)
        lib += QStringLiteral(" (Insertion manuelle)");
    lLib->setText(lib);
    const QString categ = tBudetail.Categ->AsString();
    lCateg->setText(w_LibCodiv(QStringLiteral("CTG"), categ));
    // Blank and balance lines get no picture. On the others, a category that is not kCategRecette
    // gets the expense picture.
    if (type != kLigVide && type != kLigSoldeMensuel && type != kLigSoldeCumule)
        iCateg->setPixmap(ImageBouton(categ == kCategRecette ? kImageRecette : kImageDepense).pixmap(16, 16));
    if (tBudetail.ValTot->IsNull())
        return;
    const double total = tBudetail.ValTot->AsFloat();
    lMontantTot->setText(base::FormatFloat(FormatMontant, total) + QLatin1Char(' ') + SymboleDevise);
    // The average always divides by 12, months at zero included: a total of 1200 shows an average
    // of 100.
    lMontantMoy->setText(base::FormatFloat(FormatMontant, total / 12) + QLatin1Char(' ') + SymboleDevise);
    // Without a rate the counter-value stays empty; it is read only while the preferences show it.
    const bool contrevaleur = dmDossier->Prefs && dmDossier->Prefs->AffContrevaleur;
    if (const std::optional<double> taux =
            !contrevaleur
                ? std::nullopt
                : w_TauxChangeAffichage(DeviseBudget, dmDossier->DeviseContrevaleur, Aujourdhui())) {
        const QString format = dmDossier->FormatMontantContrevaleur;
        // With a total of 1200 and a rate of 0.5, the counter-values are 600 for the year and 50
        // for the month. Both are computed from the unrounded total.
        lMontantTotEuros->setText(base::FormatFloat(format, total * *taux) + QLatin1Char(' ') +
                                  SymboleContrevaleur);
        lMontantMoyEuros->setText(base::FormatFloat(format, total / 12 * *taux) + QLatin1Char(' ') +
                                  SymboleContrevaleur);
    }
}

// eventFilter reads this flag on key presses and double clicks, so it must be set again after each
// change of row or budget.
void TfBudget::InitEditionGrille() {
    EditionPossible = LigneEditable();
}

// Properties and deletion need only an open budget. The line commands also need the dataset to be
// open with more than kLignesFixes records.
void TfBudget::InitActions() {
    const bool budget = BudgetCourant > 0;
    ActiveAction("aBudgetProprietes", budget);
    ActiveAction("aBudgetSupprimer", budget);
    const bool lignes = budget && tBudetail.Active() && tBudetail.RecordCount() > kLignesFixes;
    for (const char* nom : kActionsBudget)
        ActiveAction(nom, lignes);
}

void TfBudget::AppliqueOptionsAff() {
    TfAncMDI::AppliqueOptionsAff();
    const bool contrevaleur = dmDossier && dmDossier->Prefs && dmDossier->Prefs->AffContrevaleur;
    lMontantTotEuros->setVisible(contrevaleur);
    lMontantMoyEuros->setVisible(contrevaleur);
}

void TfBudget::ActualiseFenetre() {
    TfAncMDI::ActualiseFenetre();
    if (BudgetCourant <= 0)
        return;
    tBudget.Refresh();
    // The lines are reloaded only when no edit is in progress, so that a refresh does not disturb
    // unsaved changes.
    if (tBudetail.State() == db::DataSetState::Browse)
        tBudetail.Refresh();
    InitDevises();
    AfficheDetail();
    InitActions();
}

// Turns the text of the combo box into a budget. An exact item is tried first, then
// w_RechBudgetAbrevLib, whose success leaves dmBudget->tBudget on the budget found; otherwise the
// text is cleared. If the item is the budget already open nothing is reloaded, so merely leaving
// the box costs nothing.
void TfBudget::cbBudgetExit() {
    const QString texte = cbBudget->currentText().trimmed();
    if (!texte.isEmpty()) {
        const int item = cbBudget->findText(texte);
        if (item >= 0 && cbBudget->itemData(item).toInt() != BudgetCourant)
            ChangeBudget(cbBudget->itemData(item).toInt());
        else if (item < 0 && w_RechBudgetAbrevLib(texte))
            ChangeBudget(dmBudget->tBudget.Code->AsInteger());
        else if (item < 0)
            cbBudget->setEditText(QString());
    }
    cbGraphiqueChange();
}

// Fills the chart again from nothing for the current choice. With no budget, or while the detail
// page is showing, only the title is updated; the tab change calls this method again when the
// chart is needed.
void TfBudget::InitGraphique() {
    if (BudgetCourant <= 0 || nbBudgets->currentIndex() != 1)
        return cbGraphiqueChange();
    const SablierActif sablier;
    graphique_->removeAllSeries();
    for (QAbstractAxis* axe : graphique_->axes())
        graphique_->removeAxis(axe);
    const TLignesBudget lignes(BudgetCourant);
    const int choix = cbGraphique->currentIndex();
    const QString devise = w_RechDvseCode(DeviseBudget) ? dmDossier->tDevise.Lib->AsString() : QString();
    auto* axeY = new QValueAxis;
    axeY->setTitleText(devise);
    graphique_->addAxis(axeY, Qt::AlignLeft);
    // The value axis spans every point shown, 0 included.
    double bas = 0, haut = 0;
    const auto etend = [&bas, &haut](double v) {
        bas = std::min(bas, v);
        haut = std::max(haut, v);
    };
    if (choix >= 5) {
        const QString categ = choix == 5 ? kCategRecette : kCategDepense;
        auto* barres = new QBarSeries;
        barres->setName(choix == 5 ? QStringLiteral("Recettes") : QStringLiteral("Dépenses"));
        for (const TLigneBudget& l : lignes.Lignes) {
            // Keeps kLigRubrique and kLigManuelle lines with a total other than 0, on the chosen
            // side. Comparing the two tests, not the categories, puts whatever is not
            // kCategRecette on the expense side: for choice 6, a receipt line gives true against
            // false and is skipped.
            if ((l.Type != kLigRubrique && l.Type != kLigManuelle) || l.ValTot == 0 ||
                (l.Categ == kCategRecette) != (categ == kCategRecette))
                continue;
            // Each line is a set of its own with a single value, which gives it its own colour and
            // legend entry. That is why the axis below needs just one category.
            auto* barre = new QBarSet(l.Lib.trimmed());
            *barre << l.ValTot;
            etend(l.ValTot);
            barres->append(barre);
        }
        graphique_->addSeries(barres);
        auto* axeX = new QBarCategoryAxis;
        axeX->append(QString());
        graphique_->addAxis(axeX, Qt::AlignBottom);
        // A series can be attached to an axis only when both have been added to the chart, so
        // these calls stay last.
        barres->attachAxis(axeX);
        barres->attachAxis(axeY);
    } else {
        auto* axeX = new QBarCategoryAxis;
        for (const char* mois : kMois)
            axeX->append(QString::fromUtf8(mois));
        axeX->setTitleText(QStringLiteral("Mois"));
        graphique_->addAxis(axeX, Qt::AlignBottom);
        const struct {
            const QString& type;
            const char* nom;
            QColor couleur;
        } courbes[] = {{kLigTotalRecettes, "Recettes", Qt::red},
                       {kLigTotalDepenses, "Dépenses", Qt::darkGreen},
                       {kLigSoldeMensuel, "Solde mensuel", Qt::black},
                       {kLigSoldeCumule, "Solde cumulé", Qt::blue}};
        // The position in courbes is also the chart choice: 0 to 3 draw the matching curve alone
        // and 4 draws them all.
        for (int s = 0; s < 4; ++s) {
            if (choix != 4 && choix != s)
                continue;
            auto* serie = new QLineSeries;
            serie->setName(QString::fromUtf8(courbes[s].nom));
            serie->setColor(courbes[s].couleur);
            const int i = lignes.IndiceType(courbes[s].type);
            // A negative index means that the budget has no line of this type. The loop then does
            // not run and the series stays empty.
            for (int m = 0; i >= 0 && m < 12; ++m) {
                // The months sit at positions 0 to 11 on the category axis, so January is drawn at
                // x = 0.
                serie->append(m, lignes.Lignes[size_t(i)].Val[size_t(m)]);
                etend(lignes.Lignes[size_t(i)].Val[size_t(m)]);
            }
            graphique_->addSeries(serie);
            serie->attachAxis(axeX);
            serie->attachAxis(axeY);
        }
    }
    // Both bounds start at 0 and are equal only if all the values are 0. The range is then 0 to 1,
    // so that the axis keeps a length. The next call may widen the range to round tick values.
    axeY->setRange(bas, haut > bas ? haut : bas + 1);
    axeY->applyNiceNumbers();
    cbGraphiqueChange();
}

// Sets the title and legend without touching the series. The choice is tested first because -1
// would read outside kTitresGraphique.
void TfBudget::cbGraphiqueChange() {
    const int choix = cbGraphique->currentIndex();
    if (choix < 0)
        return;
    graphique_->setTitle(QString::fromUtf8(kTitresGraphique[choix]) + QStringLiteral("<br>") +
                         (BudgetCourant > 0 ? tBudget.Lib->AsString() + QStringLiteral(" (") +
                                                  tBudget.AnneeRef->AsString() + QLatin1Char(')')
                                            : QString()));
    // A single curve is already named by the title, so the legend appears only from choice 4 on,
    // where there are several curves or bars to tell apart.
    graphique_->legend()->setVisible(choix >= 4);
}

// Starts the dialogue with code 0 and reads the new code back from it. The lines must be created,
// and calculated for an automatic budget, before ChangeBudget opens them.
void TfBudget::NouveauBudget() {
    TfPropBudget dialogue(FenetrePrincipale());
    dialogue.CodeBudget = 0;
    if (dialogue.exec() == QDialog::Accepted) {
        tBudget.Refresh();
        // Added before ChangeBudget, which selects the budget's item by its code.
        cbBudget->addItem(dialogue.tBudget.Lib->AsString(), dialogue.CodeBudget);
        // The name and this setting are read before the dialogue's table is closed a few lines
        // below.
        const bool autoCalc = dialogue.tBudget.Auto->AsString() == kBudgetAuto;
        const int code = dialogue.CodeBudget;
        dialogue.tBudget.Close();
        w_CreeLignesBudget(code, autoCalc);
        if (autoCalc)
            w_CalcRubBudget(code);
        ChangeBudget(code);
        Actualise();
    }
    InitActions();
}

void TfBudget::ProprietesBudget() {
    if (BudgetCourant <= 0)
        return;
    PosteEdition();
    TfPropBudget dialogue(FenetrePrincipale());
    dialogue.CodeBudget = BudgetCourant;
    if (dialogue.exec() == QDialog::Accepted) {
        tBudget.Refresh();
        // The reload may lose the position, so the record is found again before its name goes to
        // the list and the window title.
        tBudget.FindKey({BudgetCourant});
        const int item = cbBudget->findData(BudgetCourant);
        if (item >= 0)
            cbBudget->setItemText(item, tBudget.Lib->AsString());
        cbBudget->setEditText(tBudget.Lib->AsString());
        setWindowTitle(QStringLiteral("Budget - ") + tBudget.Lib->AsString());
        InitGraphique();
    }
    InitActions();
}

// Text in the editor is dropped, as the budget is going away. The lines are closed before
// w_SupprimeBudget runs, and BudgetCourant is set to 0 only afterwards because the deletion needs
// the code. AfficheDetail then finds the dataset closed and leaves the panel blank.
void TfBudget::SupprimeBudget() {
    if (BudgetCourant <= 0)
        return;
    if (MsgQuestionFmt(this, QStringLiteral("Confirmez-vous la suppression du budget '%s' ?"),
                       {tBudget.Lib->AsString()}) == IDYES) {
        FermeEditeur(false);
        nbBudgets->setCurrentIndex(0);
        tsBudget->setCurrentIndex(0);
        const int item = cbBudget->findData(BudgetCourant);
        if (item >= 0)
            cbBudget->removeItem(item);
        cbBudget->setCurrentIndex(-1);
        cbBudget->setEditText(QString());
        tBudetail.Close();
        w_SupprimeBudget(BudgetCourant);
        BudgetCourant = 0;
        setWindowTitle(QStringLiteral("Budget"));
        AfficheDetail();
    }
    InitActions();
}

// Works on any type of line, totals and balances included. An amount being typed is posted first,
// so the new value is the one copied.
void TfBudget::CopieMontant() {
    PosteEdition();
    if (TypeLigne().isEmpty())
        return;
    QApplication::clipboard()->setText(tBudetail.FieldByName(ChampMois(MoisCourant())).AsString());
}

// On a line that cannot be edited this only copies; elsewhere the month is then set to 0.
void TfBudget::CoupeMontant() {
    CopieMontant();
    if (LigneEditable())
        EditeMois(MoisCourant(), 0);
}

// An empty clipboard or a line that cannot be edited only gives a beep. The text is checked before
// anything is posted, so a bad clipboard leaves the line unchanged.
void TfBudget::ColleMontant() {
    const QString texte = QApplication::clipboard()->text().trimmed();
    if (texte.isEmpty() || !LigneEditable()) {
        QApplication::beep();
        return;
    }
    bool nombre = false;
    const double valeur = base::ParseFrenchNumber(texte, &nombre);
    if (!nombre) {
        MsgAvertissement(this, QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(texte));
        return;
    }
    PosteEdition();
    EditeMois(MoisCourant(), valeur);
}

void TfBudget::RepartitMontant() {
    if (!LigneEditable()) {
        MsgErreur(this,
                  QStringLiteral("Les montant des lignes de cumuls et de soldes ne peuvent pas être répartis "
                                 "sur l'année"));
        return;
    }
    PosteEdition();
    // Passes the line number and the current month to w_RepartitLigBudget. It works outside the
    // dataset's own edit events, so the refresh has to be asked for here.
    w_RepartitLigBudget(BudgetCourant, tBudetail.Nrlig->AsInteger(), MoisCourant());
    Actualise();
}

void TfBudget::SupprimeLigne() {
    const QString type = TypeLigne();
    // Cumulative lines can be removed although their amounts cannot be edited, so this test is
    // wider than LigneEditable.
    if (type != kLigRubrique && type != kLigCumul && type != kLigManuelle) {
        MsgErreur(this, QStringLiteral("Cette ligne ne peut pas être supprimée du budget"));
        return;
    }
    PosteEdition();
    const QString lib = tBudetail.Lib->AsString().trimmed();
    if (MsgQuestionFmt(this, QStringLiteral("Voulez-vous enlever la ligne '%s' du budget ?"), {lib}) != IDYES)
        return;
    // On a refusal the message takes its second name from the current tRub record, so that name
    // must be read before anything else moves the table.
    if (!w_SupprimeLigBudget(BudgetCourant, tBudetail.Nrlig->AsInteger())) {
        MsgAvertissementFmt(
            this,
            QStringLiteral("La rubrique '%s' ne peut pas être supprimée du budget. Elle est rattachée "
                           "à la rubrique '%s'"),
            {lib, dmRubrique->tRub.Lib->AsString()});
        return;
    }
    // The totals are recalculated first so that the refresh, the detail panel and the chart show
    // amounts without the removed line.
    w_RecalcBudget(BudgetCourant, kRecalcTotaux);
    Actualise();
    tBudetail.Refresh();
    InitEditionGrille();
    AfficheDetail();
    InitGraphique();
    InitActions();
}

void TfBudget::RenommeLigne() {
    if (TypeLigne().isEmpty())
        return;
    PosteEdition();
    TfBudgetLibLig dialogue(FenetrePrincipale());
    dialogue.LibLigne = tBudetail.Lib->AsString().trimmed();
    if (dialogue.exec() != QDialog::Accepted)
        return;
    tBudetail.Edit();
    // The indent is part of the stored label: 6 spaces for each level below the first, so level 3
    // gets 12 and level 1 none. The dialogue works on the trimmed name, and the indent is put back
    // here.
    tBudetail.Lib->SetAsString(RepeteCar(QLatin1Char(' '), (tBudetail.Niv->AsInteger() - 1) * 6) +
                               dialogue.LibLigne);
    tBudetail.Post();
    InitGraphique();
    InitActions();
}

void TfBudget::RecalculeBudget() {
    if (BudgetCourant <= 0)
        return;
    // Only budgets marked kBudgetAuto can be recalculated; the others get the message and nothing
    // changes.
    if (tBudget.Auto->AsString() != kBudgetAuto) {
        MsgErreur(this, QStringLiteral(
                            "Le budget n'est pas calculé automatiquement sur une période écoulée réelle. Le "
                            "recalcul n'est donc pas possible"));
        return;
    }
    PosteEdition();
    TfBudgetCalc dialogue(FenetrePrincipale());
    if (dialogue.exec() != QDialog::Accepted)
        return;
    // ModeCalcul is read once the dialogue has been accepted. The grids are refreshed before the
    // chart is filled again, and cancelling leaves the budget as it was.
    w_RecalcBudget(BudgetCourant, dialogue.ModeCalcul);
    Actualise();
    InitGraphique();
    InitActions();
}

// Needs a current line, whose number is passed on after any pending amount has been posted.
void TfBudget::DetailRubrique() {
    if (TypeLigne().isEmpty())
        return;
    PosteEdition();
    w_AffDetailRubBudget(BudgetCourant, tBudetail.Nrlig->AsInteger());
}

void TfBudget::DerouleTout() {
    // Posted first, so that an amount being typed is saved before the state of the lines changes;
    // EnrouleTout does the same.
    PosteEdition();
    w_DerouleToutBudget(BudgetCourant);
}

void TfBudget::EnrouleTout() {
    PosteEdition();
    w_EnrouleToutBudget(BudgetCourant);
}
