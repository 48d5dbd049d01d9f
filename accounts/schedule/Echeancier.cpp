/*
 * Runs the window that lists planned payments by due date beside a calendar and an information
 * panel. The table's rows pass through tEcheancCalcFields, which fills the calculated columns from
 * the template operation and from caches of labels, currencies and rates. A move in the table goes
 * to tEcheancAfterScroll, which updates calendar, panel and menu actions; a click in the calendar
 * goes the other way and searches the table by date. The menu commands work on the current
 * occurrence through dialogs or TEcriPlan, then bring the display up to date. Formats, columns and
 * filter must be set before the table is opened.
 */
#include "Echeancier.h"

#include "ActionsPrincipales.h"
#include "EchSupprSai.h"
#include "EcriPlan.h"
#include "LdgrRes.h"
#include "LigneInfo.h"
#include "ListeModel.h"
#include "RechEch.h"
#include "SaisieEch.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "Ventil.h"
#include "data/Codes.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/DmEcheanc.h"
#include "data/DmRubrique.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriPlan.h"
#include "ecri/LibEch.h"
#include "grid/KlevDBGrid.h"
#include "libs/LibCpte.h"
#include "libs/LibRub.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

// Set by the constructor. FormDestroy and the destructor both reset it, but just when it still
// designates the window going away, so that closing one window cannot erase the pointer to another
// created since.
TfEcheancier* fEcheancier = nullptr;

namespace {

constexpr int kLargeurInitiale = 980;
constexpr int kHauteurInitiale = 480;
constexpr int kLargeurDetail = 250;
// These two image numbers are also the values stored in the calculated field LibEtat, which the
// picture column matches against its list. Changing one here changes both sides together.
constexpr int kImageEchue = 29;
constexpr int kImageSaisie = 30;
constexpr int kImageEcheancier = 22;
constexpr int kImageMoisPrec = 85;
constexpr int kImageMoisSuiv = 86;
constexpr int kSonSupprime = 4;
constexpr int kSonAEcheance = 5;
const QString kCaption = QStringLiteral("Echéancier des paiements");
const QString kFormatDate = QStringLiteral("dd/MM/yyyy");
const QString kVentilation = QStringLiteral("(Ventilation)");
const QString kSansEchSaisies = QStringLiteral("Etat <> '%1'").arg(kEchSaisie);

// The fields of the template operation shown with each occurrence.
struct ChampGabarit {
    // The name serves as the calculated field's name in the table, and the size counts for
    // strings; numeric fields carry 0.
    const char* nom;
    db::FieldType type;
    int taille;
};
// The order is a contract: it must follow the columns of kColonnesGabarit after e.Code, and the
// kChamp... positions index this same list. Inserting a field in the middle means changing all
// three, or amounts and accounts would be read from the wrong column.
const ChampGabarit kChampsGabarit[] = {
    {"Type", db::FieldType::String, 1},     {"Tiers", db::FieldType::String, 80},
    {"Sens", db::FieldType::String, 1},     {"Devise", db::FieldType::String, 3},
    {"Nature", db::FieldType::String, 100}, {"Nrventil", db::FieldType::Integer, 0},
    {"Ventil", db::FieldType::Integer, 0},  {"Mt", db::FieldType::Float, 0},
    {"Paimnt", db::FieldType::String, 30},  {"Cpte", db::FieldType::Integer, 0}};

QString DateCourte(const QDate& Date) {
    return Date.toString(kFormatDate);
}

// The first line of a comment, "..." marking that more follows.
QString PremiereLigne(const QString& Nature) {
    // The cut is made at the first carriage return: "Loyer\r\nmars" gives "Loyer...", while a text
    // without one comes back whole and without dots.
    const qsizetype retour = Nature.indexOf(u'\r');
    return retour < 0 ? Nature : Nature.left(retour) + QStringLiteral("...");
}

} // namespace

TfEcheancier::TfEcheancier(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fEcheancier"));
    Tag = GenreFenetre::Echeancier;
    setWindowTitle(kCaption);
    lTitre->setText(kCaption);
    setWindowIcon(ImageBouton(kImageEcheancier));
    fEcheancier = this;

    // The date index gives the grid its order and is also what FindKey searches in
    // Calendar1Change, which passes a lone date as key. Another index here would break the
    // calendar's search.
    tEcheanc.SetIndexName(QStringLiteral("I_DtEch"));
    for (const ChampGabarit& champ : kChampsGabarit)
        tEcheanc.AddCalculatedField(QLatin1String(champ.nom), champ.type, champ.taille);
    // These fields have no column in the template query: tEcheancCalcFields works them out itself.
    // They must be declared before the table is opened, like the template's fields above.
    tEcheanc.AddCalculatedField(QStringLiteral("LibPeriod"), db::FieldType::String, 30);
    tEcheanc.AddCalculatedField(QStringLiteral("LigneNature"), db::FieldType::String, 100);
    tEcheanc.AddCalculatedField(QStringLiteral("LibRub"), db::FieldType::String, 100);
    tEcheanc.AddCalculatedField(QStringLiteral("Euros"), db::FieldType::Float);
    tEcheanc.AddCalculatedField(QStringLiteral("LibEtat"), db::FieldType::Integer);
    tEcheanc.AddCalculatedField(QStringLiteral("Mtdv"), db::FieldType::Float);
    tEcheanc.OnCalcFields = [this](db::DataSet&) { tEcheancCalcFields(); };
    // A template saved again writes its occurrence too: the templates and rates are read again with
    // the rows.
    connect(&tEcheanc, &db::DataSet::refreshed, this, [this] {
        // Rates go with the templates because both feed the amounts. The labels of periods and
        // headings and the account currencies stay cached here; AppliqueFormats is what empties
        // those.
        gabarits_.clear();
        taux_.clear();
    });
    tEcheanc.AfterScroll = [this](db::DataSet&) { tEcheancAfterScroll(); };

    auto* separation = new QSplitter(Qt::Horizontal, this);
    sdbgEch = new TKlevDBGrid(separation);
    sdbgEch->setObjectName(QStringLiteral("sdbgEch"));
    sdbgEch->setAccessibleName(QStringLiteral("Opérations planifiées"));
    sdbgEch->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        sdbgEch->SetPictures(ressources->ilBoutons);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    sdbgEch->AddPictureColumn(QStringLiteral("LibEtat"), QString(), 22,
                              {{kImageEchue, QStringLiteral("Arrivée à échéance")},
                               {kImageSaisie, QStringLiteral("Saisie dans les comptes")}});
    sdbgEch->AddColumn(QStringLiteral("Dtech"), QStringLiteral("Echéance"), 80, centre);
    sdbgEch->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 150);
    sdbgEch->AddColumn(QStringLiteral("LibPeriod"), QStringLiteral("Périodicité"), 100);
    sdbgEch->AddColumn(QStringLiteral("Tiers"), QStringLiteral("Tiers"), 110);
    sdbgEch->AddColumn(QStringLiteral("Paimnt"), QStringLiteral("Paiement"), 90);
    sdbgEch->AddColumn(QStringLiteral("LibRub"), QStringLiteral("Rubrique"), 120);
    sdbgEch->AddColumn(QStringLiteral("Mtdv"), QStringLiteral("Montant"), 85, droite);
    sdbgEch->AddColumn(QStringLiteral("Euros"), QString(), 85, droite);
    sdbgEch->AddColumn(QStringLiteral("LigneNature"), QStringLiteral("  Nature/commentaires"), 250);
    sdbgEch->SetDataSet(&tEcheanc);
    sdbgEch->setContextMenuPolicy(Qt::CustomContextMenu);

    tbpmEcheancier = new QMenu(this);
    tbpmEcheancier->setObjectName(QStringLiteral("tbpmEcheancier"));
    // The actions in this menu belong to the main window and are shared, so this window is made
    // the active one and their state is recomputed before the menu appears. Otherwise the menu
    // could show states left by another window.
    connect(sdbgEch, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        SousFenetre()->mdiArea()->setActiveSubWindow(SousFenetre());
        MajActions();
        tbpmEcheancier->popup(sdbgEch->viewport()->mapToGlobal(ou));
    });
    connect(sdbgEch, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click goes through the action, so an entered occurrence, for which MajActions
        // disables it, does not open the dialog.
        if (QAction* modifier = ActionPrincipale("aEcheancierProprietes"); modifier && modifier->isEnabled())
            modifier->trigger();
    });

    auto* pDetail = new QSplitter(Qt::Vertical, separation);
    pDetail->setObjectName(QStringLiteral("pDetail"));
    auto* haut = new QWidget(pDetail);
    auto* colonne = new QVBoxLayout(haut);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    // Takes the button by reference to a pointer so that it fills the class member itself. The
    // text serves as both tooltip and accessible name, since the button shows just an icon.
    auto boutonMois = [haut](QToolButton*& bouton, const char* nom, const QString& texte, int image) {
        bouton = new QToolButton(haut);
        bouton->setObjectName(QLatin1String(nom));
        bouton->setIcon(ImageBouton(image));
        bouton->setToolTip(texte);
        bouton->setAccessibleName(texte);
        bouton->setAutoRaise(true);
    };
    boutonMois(bbMoisPrec, "bbMoisPrec", QStringLiteral("Mois précédent"), kImageMoisPrec);
    boutonMois(bbMoisSuiv, "bbMoisSuiv", QStringLiteral("Mois suivant"), kImageMoisSuiv);
    pDate = new QLabel(haut);
    pDate->setObjectName(QStringLiteral("pDate"));
    pDate->setAlignment(Qt::AlignCenter);
    QFont gras = pDate->font();
    gras.setBold(true);
    pDate->setFont(gras);
    barre->addWidget(bbMoisPrec);
    barre->addWidget(pDate, 1);
    barre->addWidget(bbMoisSuiv);
    colonne->addLayout(barre);
    Calendar1 = new QCalendarWidget(haut);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setAccessibleName(QStringLiteral("Calendrier"));
    Calendar1->setLocale(QLocale(QLocale::French, QLocale::France));
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    // The month is changed by the two buttons above, which move the selected date along with the
    // page; the calendar's own bar would change the page alone and leave the table where it is.
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setGridVisible(true);
    colonne->addWidget(Calendar1);
    colonne->addStretch();
    // Fires for a choice made by the user, as PlaceCalendrier blocks the signal for moves made by
    // the code. SignaleErreurs wraps the handler because the search in the table can fail, and an
    // exception must not escape into Qt's event loop.
    connect(Calendar1, &QCalendarWidget::selectionChanged, this,
            [this] { SignaleErreurs(this, [this] { Calendar1Change(); }); });
    connect(bbMoisPrec, &QToolButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { DeplaceMois(-1); }); });
    connect(bbMoisSuiv, &QToolButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { DeplaceMois(1); }); });

    auto* pInfos = new QWidget(pDetail);
    pInfos->setObjectName(QStringLiteral("pInfos"));
    auto* infos = new QVBoxLayout(pInfos);
    pInfos1 = new QWidget(pInfos);
    pInfos1->setObjectName(QStringLiteral("pInfos1"));
    auto* grille1 = new QGridLayout(pInfos1);
    grille1->setContentsMargins(0, 0, 0, 0);
    lProchEch = LigneInfo(*grille1, pInfos1, "lProchEch", QStringLiteral("Echéance suivante:"), 0);
    lDtFin = LigneInfo(*grille1, pInfos1, "lDtFin", QStringLiteral("Jusqu'au:"), 1);
    lNbEch = LigneInfo(*grille1, pInfos1, "lNbEch", QStringLiteral("Nombre d'échéances restantes:"), 2);
    auto* texte3 =
        new QLabel(QStringLiteral("Dès qu'il arrivera à échéance, ce\npaiement sera automatiquement\nsaisi "
                                  "dans le livre de comptes."),
                   pInfos);
    texte3->setFont(gras);
    pInfos3 = texte3;
    pInfos3->setObjectName(QStringLiteral("pInfos3"));
    pInfos2 = new QLabel(QStringLiteral("Ce paiement a été saisi dans le livre de\ncomptes."), pInfos);
    pInfos2->setObjectName(QStringLiteral("pInfos2"));
    infos->addWidget(pInfos1);
    infos->addWidget(pInfos3);
    infos->addWidget(pInfos2);
    infos->addStretch();
    separation->setStretchFactor(0, 1);
    separation->setStretchFactor(1, 0);
    // With the initial width of 980, the grid gets 980 - 250 = 730 and the detail 250. The stretch
    // factors then give later widening to the grid.
    separation->setSizes({kLargeurInitiale - kLargeurDetail, kLargeurDetail});
    layout()->addWidget(separation);

    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

TfEcheancier::~TfEcheancier() {
    if (fEcheancier == this)
        fEcheancier = nullptr;
}

TKlevDBGrid* TfEcheancier::GetGrille(int) const {
    return sdbgEch;
}

void TfEcheancier::FormShow() {
    TfAncMDI::FormShow();
    // The data modules come before the opening of the table, because computing the first rows
    // already looks up headings through dmRubrique.
    CreeDmRubrique();
    CreeDmEcheanc();
    tbpmEcheancier->clear();
    AjouteActionsPrincipales(*tbpmEcheancier,
                             {{"aEcheancierProprietes"},
                              {"aEcheancierOper", "aEcheancierVirement", "aEcheancierChargerModele"},
                              {"aEcheancierVentiler", "aEcheancierCopier", "aEcheancierSupprimer",
                               "aEcheancierSupprimerEchSaisies"},
                              {"aEcheancierAEcheance", "aEcheancierReplanifier", "aEcheancierSaisir"},
                              {"aEcheancierRechercher"}});
    AppliqueFormats();
    // The columns and the filter first: the rows are read once, by the opening.
    AppliqueOptionsAff();
    tEcheanc.Open();
    if (!tEcheanc.IsEmpty()) {
        // The first occurrence not entered yet; each move shows it in the calendar and the panel.
        for (tEcheanc.First(); !tEcheanc.Eof() && tEcheanc.Etat->AsString() == kEchSaisie;)
            tEcheanc.Next();
        if (tEcheanc.Eof())
            tEcheanc.First();
    } else {
        // With no row, tEcheancAfterScroll leaves the calendar alone, so today's date is set here.
        // The explicit call then hides the information panels and updates the actions.
        PlaceCalendrier(Aujourdhui());
        tEcheancAfterScroll();
    }
    // Needed for the empty schedule above all: PlaceCalendrier blocks the calendar's signal, so
    // nothing else would write the month title.
    AfficheDate();
}

void TfEcheancier::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* a = ActionPrincipale("aAffichageEcheancier"))
        a->setChecked(true);
    // The window can be activated before FormShow has opened the table; the actions are then set
    // later, by the opening sequence.
    if (tEcheanc.Active())
        MajActions();
}

void TfEcheancier::FormDestroy() {
    tEcheanc.Close();
    TfAncMDI::FormDestroy();
    if (fEcheancier == this)
        fEcheancier = nullptr;
}

// Rereads the dossier's currency and amount formats and empties the lookup caches, since labels,
// currencies and rates may have changed. It does not recompute the rows: the caller must open or
// refresh the table afterwards, as FormShow and ActualiseFenetre do.
void TfEcheancier::AppliqueFormats() {
    const TdmDossier& dossier = *dmDossier;
    deviseDossier_ = w_DeviseDossier();
    libPeriodes_.clear();
    libRubriques_.clear();
    devisesComptes_.clear();
    gabarits_.clear();
    taux_.clear();
    for (const char* champ : {"Mt", "Mtdv"})
        tEcheanc.FieldByName(QLatin1String(champ)).SetDisplayFormat(dossier.FormatMontantDossier);
    tEcheanc.FieldByName(QStringLiteral("Euros")).SetDisplayFormat(dossier.FormatMontantContrevaleur);
    // The countervalue column is titled with its currency's symbol, read from the row on which the
    // lookup has just placed tDevise. An unknown currency leaves the title empty.
    const QString contrevaleur =
        w_RechDvseCode(dossier.DeviseContrevaleur) ? dmDossier->tDevise.Symb->AsString() : QString();
    sdbgEch->Model().SetColumnTitle(colEuros, contrevaleur);
}

// Called while rows are being computed, so the same problem comes back at each repaint. The key,
// such as "Ecri;12" or "Cpte;3", names the kind and number of the missing item, and it is recorded
// before the box is queued so that repaints in between add no second one.
void TfEcheancier::AvertitUneFois(const QString& Cle, const QString& Texte) {
    if (avertissements_.contains(Cle))
        return;
    avertissements_.insert(Cle);
    // Painting goes on: the box waits for the event loop.
    QMetaObject::invokeMethod(
        this, [this, Texte] { MsgAvertissement(this, Texte); }, Qt::QueuedConnection);
}

namespace {

// The template operation of an occurrence, its first split line after the template's fields.
const QString kColonnesGabarit = QStringLiteral(
    "SELECT e.Code, e.Type, e.Tiers, e.Sens, e.Devise, e.Nature, e.Nrventil, e.Ventil, e.Mt, e.Paimnt, "
    "e.Cpte, v.Code IS NOT NULL, v.Mt, v.Rubrique FROM ");
// The condition on v.Nr belongs in the join: in the WHERE clause it would drop the templates
// without a split line. As it is, they come back with NULL in the line's columns, and "v.Code IS
// NOT NULL" gives 0.
const QString kLigneVentil = QStringLiteral(" LEFT JOIN Ventil v ON v.Code = e.Ventil AND v.Nr = 1 ");
const QString kGabarit =
    kColonnesGabarit + QStringLiteral("Ecri e") + kLigneVentil + QStringLiteral("WHERE e.Code = ?");
// The templates of the occurrences due from a date, as many as a block of painted rows.
const QString kGabaritsSuivants = kColonnesGabarit +
                                  QStringLiteral("Echeanc h JOIN Ecri e ON e.Code = h.Ecri") + kLigneVentil +
                                  QStringLiteral("WHERE h.Dtech >= ? ORDER BY h.Dtech LIMIT 64");
// In the query, column 0 is the template's code and the fields start at 1. The amount, at position
// 7 in the list, is thus read from column 8, and the split line's three columns follow the ten
// fields, from 11 to 13.
constexpr int kColCode = 0, kColChamps = 1;
// Positions in Gabarit::champs and kChampsGabarit, counted from 0, so kColChamps must not be added
// to them.
constexpr int kChampSens = 2, kChampNature = 4, kChampNrventil = 5, kChampVentil = 6, kChampMt = 7,
              kChampCpte = 9;

} // namespace

// Answers from the cache, and on a miss first reads ahead a block of up to 64 occurrences from the
// row's date, so that painting the following rows needs no query of its own. Returns null when the
// template does not exist. The pointer leads into gabarits_ and must not be kept after the cache
// is filled further or cleared.
const TfEcheancier::Gabarit* TfEcheancier::GabaritDe(int Ecri, const QDate& Dtech) {
    const auto lit = [this](const QString& Requete, const QVariant& Parametre) {
        db::Reader lecture(tEcheanc.GetDatabase(), Requete, {Parametre});
        while (lecture.Next()) {
            Gabarit gabarit;
            for (int i = 0; i < int(std::size(kChampsGabarit)); ++i) {
                const int colonne = kColChamps + i;
                const db::FieldType type = kChampsGabarit[i].type;
                // A NULL is kept as an invalid QVariant, which tEcheancCalcFields turns back into
                // a blank field. Reading it by type would lose the difference between no value and
                // 0 or an empty text.
                if (lecture.IsNull(colonne))
                    gabarit.champs << QVariant();
                else if (type == db::FieldType::String)
                    gabarit.champs << lecture.AsString(colonne);
                else if (type == db::FieldType::Float)
                    gabarit.champs << lecture.AsFloat(colonne);
                else
                    gabarit.champs << lecture.AsInteger(colonne);
            }
            const int suite = kColChamps + int(std::size(kChampsGabarit));
            gabarit.ligneTrouvee = lecture.AsInteger(suite) != 0;
            gabarit.ligneMt = lecture.AsFloat(suite + 1);
            gabarit.ligneRub = lecture.AsInteger(suite + 2);
            // Several occurrences in a block can share a template; the later row then replaces an
            // identical entry under the same code.
            gabarits_.insert(lecture.AsInteger(kColCode), gabarit);
        }
    };
    // An occurrence without a valid date cannot start a block and goes straight to the query by
    // code.
    if (!gabarits_.contains(Ecri) && Dtech.isValid())
        lit(kGabaritsSuivants, Dtech);
    // The block can miss the wanted template, for instance when more than 64 occurrences fall on
    // the same date, so it is then asked for by its code.
    if (!gabarits_.contains(Ecri))
        lit(kGabarit, Ecri);
    const auto trouve = gabarits_.constFind(Ecri);
    return trouve == gabarits_.constEnd() ? nullptr : &*trouve;
}

// Gives the heading shown for a template: nothing without a split, "(Ventilation)" for several
// lines, and the heading's label when a lone line carries the whole amount. A lone line that
// cannot be found gives a blank and one warning.
QString TfEcheancier::LibRubrique(const Gabarit& Modele) {
    const int nbVentil = Modele.champs.at(kChampNrventil).toInt();
    if (nbVentil == 0)
        return {};
    if (nbVentil > 1)
        return kVentilation;
    if (!Modele.ligneTrouvee) {
        const int ventil = Modele.champs.at(kChampVentil).toInt();
        AvertitUneFois(QStringLiteral("Ventil;%1").arg(ventil),
                       QStringLiteral("Ligne de ventilation non trouvée : %1, 1").arg(ventil));
        return {};
    }
    // A lone line may cover part of the operation. With an amount of 100 and a line of 60 the cell
    // shows "(Ventilation)"; with a line of 100 it shows the heading's label.
    if (Modele.ligneMt != Modele.champs.at(kChampMt).toDouble())
        return kVentilation;
    const int rub = Modele.ligneRub;
    auto libelle = libRubriques_.find(rub);
    if (libelle == libRubriques_.end())
        libelle =
            libRubriques_.insert(rub, w_RechRubCode(rub) ? dmRubrique->tRub.Lib->AsString() : QString());
    return *libelle;
}

// The key joins both currencies and the date, because the same pair can have another rate on
// another day. The answer is cached even when it is empty, so a missing rate is not looked up
// again for each row until the cache is cleared.
std::optional<double> TfEcheancier::Taux(const QString& De, const QString& Vers, const QDate& Date) {
    const QString cle = De + u';' + Vers + u';' + Date.toString(Qt::ISODate);
    auto taux = taux_.constFind(cle);
    if (taux == taux_.constEnd())
        taux = taux_.insert(cle, w_TauxChangeAffichage(De, Vers, Date));
    return *taux;
}

// An empty text means that no currency is known for the account, and it is cached too. The caller
// takes it as a sign to leave both amounts blank.
QString TfEcheancier::DeviseCompte(int Cpte) {
    auto devise = devisesComptes_.find(Cpte);
    if (devise == devisesComptes_.end())
        devise = devisesComptes_.insert(Cpte, w_RechCpteCode(Cpte) ? dmCompte->tCpte.Devise->AsString()
                                                                   : QString());
    if (devise->isEmpty())
        AvertitUneFois(QStringLiteral("Cpte;%1").arg(Cpte), QStringLiteral("Compte %1 non trouvé").arg(Cpte));
    return *devise;
}

// Fills the calculated fields of the row being read. It runs for each row computed, hence the
// caches for labels, templates and rates. Fields must be set or cleared on each path, so that a
// row shows no value of its own that it does not have.
void TfEcheancier::tEcheancCalcFields() {
    // Opening an empty schedule computes the fields of no occurrence.
    if (tEcheanc.IsEmpty())
        return;
    const QString etat = tEcheanc.Etat->AsString();
    // -1 matches neither picture of the column, so a future occurrence shows no image.
    int image = -1;
    if (etat == kEchDue)
        image = kImageEchue;
    else if (etat == kEchSaisie)
        image = kImageSaisie;
    tEcheanc.FieldByName(QStringLiteral("LibEtat")).SetAsInteger(image);
    const int period = tEcheanc.Period->AsInteger();
    auto libPeriod = libPeriodes_.find(period);
    if (libPeriod == libPeriodes_.end())
        libPeriod = libPeriodes_.insert(period, w_LibCodiv(QStringLiteral("PER"), QString::number(period)));
    tEcheanc.FieldByName(QStringLiteral("LibPeriod")).SetAsString(*libPeriod);

    // The template operation's fields; a missing template leaves them blank.
    const int code = tEcheanc.Ecri->AsInteger();
    const QDate dt = tEcheanc.Dtech->AsDate();
    const Gabarit* gabarit = GabaritDe(code, dt);
    if (!gabarit) {
        AvertitUneFois(QStringLiteral("Ecri;%1").arg(code),
                       QStringLiteral("Opération planifiée non trouvée : %1").arg(code));
        for (const ChampGabarit& champ : kChampsGabarit)
            tEcheanc.FieldByName(QLatin1String(champ.nom)).Clear();
        for (const char* nom : {"LigneNature", "LibRub", "Euros", "Mtdv"})
            tEcheanc.FieldByName(QLatin1String(nom)).Clear();
        // The rest reads the template through the pointer, so a row without one must stop here.
        return;
    }
    for (int i = 0; i < int(std::size(kChampsGabarit)); ++i) {
        db::Field& cible = tEcheanc.FieldByName(QLatin1String(kChampsGabarit[i].nom));
        if (gabarit->champs.at(i).isValid())
            cible.SetValue(gabarit->champs.at(i));
        else
            cible.Clear();
    }
    tEcheanc.FieldByName(QStringLiteral("LigneNature"))
        .SetAsString(PremiereLigne(gabarit->champs.at(kChampNature).toString()));
    tEcheanc.FieldByName(QStringLiteral("LibRub")).SetAsString(LibRubrique(*gabarit));

    // The signed amounts; a missing account or rate leaves the cell blank (one warning).
    const double mt = gabarit->champs.at(kChampMt).toDouble();
    // Amounts are stored without regard to direction and signed here: a debit of 50 at a rate of
    // 1.1 gives -55, the same credit gives 55.
    const double signe = gabarit->champs.at(kChampSens).toString() == kSensDebit ? -1 : 1;
    const QString devise = DeviseCompte(gabarit->champs.at(kChampCpte).toInt());
    // The same calculation serves both columns: from the account's currency to the dossier's for
    // Mtdv, and to the countervalue currency for Euros. The rate is taken at the due date, and one
    // may be blank while the other is filled.
    const std::pair<const char*, QString> conversions[] = {{"Mtdv", deviseDossier_},
                                                           {"Euros", dmDossier->DeviseContrevaleur}};
    for (const auto& [nom, vers] : conversions) {
        db::Field& champ = tEcheanc.FieldByName(QLatin1String(nom));
        const std::optional<double> taux = devise.isEmpty() ? std::nullopt : Taux(devise, vers, dt);
        if (taux)
            champ.SetAsFloat(signe * mt * *taux);
        else
            champ.Clear();
    }
}

// Moves the calendar without emitting selectionChanged. With the signal on, a move in the table
// would start a new search by date, and among several occurrences on one day the cursor could jump
// away from the chosen row. Callers must therefore refresh the title themselves.
void TfEcheancier::PlaceCalendrier(const QDate& Date) {
    const QSignalBlocker blocage(Calendar1);
    Calendar1->setCurrentPage(Date.year(), Date.month());
    Calendar1->setSelectedDate(Date);
}

void TfEcheancier::tEcheancAfterScroll() {
    if (!tEcheanc.IsEmpty()) {
        PlaceCalendrier(tEcheanc.Dtech->AsDate());
        AfficheDate();
    }
    AfficheInfos();
    MajActions();
}

// Takes the date from the calendar and not from the table, so it also works for an empty schedule
// or a day without any occurrence.
void TfEcheancier::AfficheDate() {
    const QDate date = Calendar1->selectedDate();
    const QString titre =
        NomMois(date.month(), false) + QStringLiteral(" %1").arg(date.year(), 4, 10, QLatin1Char('0'));
    pDate->setText(titre);
    const QString bulle = NomJour(date) + u' ' + QString::number(date.day()) + u' ' + titre;
    pDate->setToolTip(bulle);
    Calendar1->setToolTip(bulle);
}

// The title follows the chosen day at once, whatever the search finds. When the search moves the
// cursor, tEcheancAfterScroll updates the panel and the actions.
void TfEcheancier::Calendar1Change() {
    AfficheDate();
    if (tEcheanc.Active())
        tEcheanc.FindKey({Calendar1->selectedDate()});
}

void TfEcheancier::DeplaceMois(int Mois) {
    // addMonths keeps the day when it exists and otherwise takes the month's last: 31 January plus
    // one month gives 28 or 29 February. As PlaceCalendrier blocks the signal, Calendar1Change is
    // called by hand.
    PlaceCalendrier(Calendar1->selectedDate().addMonths(Mois));
    Calendar1Change();
}

// Chooses between three displays: nothing without a current row, the "entered" note alone for an
// entered occurrence, and the schedule details for the others, with the automatic entry note when
// AutoSai is "O".
void TfEcheancier::AfficheInfos() {
    if (!tEcheanc.Active() || tEcheanc.IsEmpty()) {
        for (QWidget* w : {pInfos1, pInfos2, pInfos3})
            w->hide();
        return;
    }
    if (tEcheanc.Etat->AsString() == kEchSaisie) {
        pInfos1->hide();
        pInfos3->hide();
        pInfos2->show();
        return;
    }
    pInfos2->hide();
    pInfos1->show();
    pInfos3->setVisible(tEcheanc.AutoSai->AsString() == QLatin1String("O"));
    // A NULL end date or count is passed on as absent, distinct from a real date or from a count
    // of 0.
    const std::optional<QDate> fin =
        tEcheanc.Dtfin->IsNull() ? std::nullopt : std::optional<QDate>(tEcheanc.Dtfin->AsDate());
    const std::optional<int> nombre =
        tEcheanc.Nbech->IsNull() ? std::nullopt : std::optional<int>(tEcheanc.Nbech->AsInteger());
    QDate prochaine;
    // The condition is evaluated first, so prochaine has been filled by the time DateCourte reads
    // it.
    lProchEch->setText(w_CalcProchaineEcheance(tEcheanc.Period->AsInteger(), nombre, fin,
                                               tEcheanc.Dtech->AsDate(), prochaine)
                           ? DateCourte(prochaine)
                           : QStringLiteral("Pas de prochaine échéance"));
    lDtFin->setText(fin ? DateCourte(*fin) : QString());
    lNbEch->setText(nombre && *nombre > 0 ? QString::number(*nombre) : QString());
}

// Sets the shared actions from the current row. Deleting, copying, splitting and entering need
// just a row; editing, rescheduling and changing the due state also need a due or future one. The
// due action is checked for a due occurrence and unchecked for a future one. Must be called after
// whatever changes the row or its state.
void TfEcheancier::MajActions() {
    if (!FenetrePrincipale())
        return;
    auto regle = [this](const char* nom, bool actif, std::optional<bool> coche = {}) {
        if (QAction* a = ActionPrincipale(nom)) {
            a->setEnabled(actif);
            if (coche)
                a->setChecked(*coche);
        }
    };
    const bool vide = !tEcheanc.Active() || tEcheanc.IsEmpty();
    for (const char* nom : {"aEcheancierVentiler", "aEcheancierCopier", "aEcheancierSupprimer",
                            "aEcheancierSupprimerEchSaisies", "aEcheancierSaisir"})
        regle(nom, !vide);
    const QString etat = vide ? QString() : tEcheanc.Etat->AsString();
    const bool modifiable = etat == kEchDue || etat == kEchFuture;
    regle("aEcheancierProprietes", modifiable);
    regle("aEcheancierReplanifier", modifiable);
    regle("aEcheancierAEcheance", modifiable, etat == kEchDue);
}

// Applies the display preferences to columns and filter. It may run before the table is open, as
// in FormShow: the settings are then put in place and the opening reads the rows once.
void TfEcheancier::AppliqueOptionsAff() {
    TfAncMDI::AppliqueOptionsAff();
    if (!dmDossier || !dmDossier->Prefs)
        return;
    const TPrefDossier& p = *dmDossier->Prefs;
    const std::pair<int, bool> colonnes[] = {{colPaimnt, p.EcheancColPaimnt}, {colTiers, p.EcheancColTiers},
                                             {colRub, p.EcheancColRub},       {colLib, p.EcheancColLib},
                                             {colPeriod, p.EcheancColPeriod}, {colEuros, p.EcheancColEuros}};
    for (const auto& [colonneGrille, visible] : colonnes)
        sdbgEch->setColumnHidden(colonneGrille, !visible);
    // The filter is touched just when its state differs from the preference. On activation the
    // expression is set first, so that filtering starts with the right condition.
    if (p.EcheancAffEchSai) {
        if (tEcheanc.Filtered()) {
            tEcheanc.SetFiltered(false);
            tEcheanc.SetFilter(QString());
        }
    } else if (!tEcheanc.Filtered()) {
        tEcheanc.SetFilter(kSansEchSaisies);
        tEcheanc.SetFiltered(true);
    }
    if (tEcheanc.Active())
        tEcheanc.Refresh();
    MajActions();
}

// The order counts: AppliqueFormats empties the caches, the refresh then recomputes the rows from
// fresh values, and the last call brings calendar, panel and actions in line with the current row.
void TfEcheancier::ActualiseFenetre() {
    TfAncMDI::ActualiseFenetre();
    if (!tEcheanc.Active())
        return;
    AppliqueFormats();
    tEcheanc.Refresh();
    tEcheancAfterScroll();
}

void TfEcheancier::NouveauPlan(const QString& TypeEcri) {
    TfEcriPlan dialogue(FenetrePrincipale());
    dialogue.TypeEcri = TypeEcri;
    dialogue.CpteDefaut = w_CpteDefaut();
    dialogue.exec();
    // The refresh the dialog posted runs now.
    QCoreApplication::processEvents();
    AfficheInfos();
    MajActions();
}

void TfEcheancier::MenuEditionOper() {
    NouveauPlan(kTypeNormal);
}

void TfEcheancier::MenuEditionVirement() {
    NouveauPlan(kTypeVirement);
}

void TfEcheancier::MenuEditionChargerModele() {
    TfChoixModel choix(FenetrePrincipale());
    // The chosen model is loaded into a planning dialog of its own; a cancelled choice or a code
    // of 0 opens nothing.
    if (choix.exec() == QDialog::Accepted && choix.CodeChoisi > 0) {
        TfEcriPlan dialogue(FenetrePrincipale());
        dialogue.CodeEcri = choix.CodeChoisi;
        dialogue.DepuisModele = true;
        dialogue.exec();
        QCoreApplication::processEvents();
        AfficheInfos();
    }
    MajActions();
}

void TfEcheancier::MenuEditionProprietes() {
    QAction* modifier = ActionPrincipale("aEcheancierProprietes");
    // The state is tested again beside the action, so an entered occurrence stays closed to
    // editing even when the action cannot be found.
    if ((!modifier || modifier->isEnabled()) && tEcheanc.Active() && !tEcheanc.IsEmpty() &&
        tEcheanc.Etat->AsString() != kEchSaisie) {
        TfEcriPlan dialogue(FenetrePrincipale());
        dialogue.CodePlan = tEcheanc.Code->AsInteger();
        if (dialogue.exec() == QDialog::Accepted) {
            QCoreApplication::processEvents();
            AfficheInfos();
        }
    }
    MajActions();
}

// Has no test on the state, unlike editing: an entered occurrence can serve as the source of a
// copy, since Copie tells the dialog not to work as a plain edit.
void TfEcheancier::MenuEditionCopier() {
    if (tEcheanc.Active() && !tEcheanc.IsEmpty()) {
        TfEcriPlan dialogue(FenetrePrincipale());
        dialogue.CodePlan = tEcheanc.Code->AsInteger();
        dialogue.Copie = true;
        dialogue.exec();
        QCoreApplication::processEvents();
    }
    MajActions();
}

void TfEcheancier::MenuEditionVentiler() {
    if (!tEcheanc.Active() || tEcheanc.IsEmpty())
        return;
    if (tEcheanc.FieldByName(QStringLiteral("Type")).AsString() != kTypeNormal) {
        MsgAvertissement(this,
                         QStringLiteral("Cette opération bancaire est un virement. Elle ne peut pas être "
                                        "ventilée."));
        MajActions();
        return;
    }
    // Declared before the dialog, which receives a bare pointer to it: locals are destroyed in
    // reverse order, so the plan outlives the dialog.
    std::unique_ptr<TEcriPlan> plan;
    {
        SablierActif sablier;
        plan = std::make_unique<TEcriPlan>(tEcheanc.Code->AsInteger());
    }
    TfVentil ventil(FenetrePrincipale());
    ventil.Ecri = plan.get();
    // The split of an entered occurrence can be consulted but not saved; the test after exec skips
    // Enregistre even if the dialog is accepted.
    ventil.LectureSeule = plan->EtatEch == kEchSaisie;
    const QRect ecran = ventil.screen()->availableGeometry();
    ventil.move(ecran.center() - ventil.rect().center());
    if (ventil.exec() == QDialog::Accepted && !ventil.LectureSeule) {
        plan->Enregistre();
        ActualiseFenetre();
    }
    MajActions();
}

void TfEcheancier::MenuEditionSupprimer() {
    if (!tEcheanc.Active() || tEcheanc.IsEmpty())
        return;
    // The question depends on a preference; when it is off, the deletion goes ahead at once.
    if (dmDossier->Prefs->SaiConfSuppr &&
        MsgQuestion(
            this, QStringLiteral("Confirmez-vous la suppression de cette opération bancaire planifiée ?")) !=
            IDYES) {
        MajActions();
        return;
    }
    TEcriPlan plan(tEcheanc.Code->AsInteger());
    plan.Supprime();
    w_JoueSon(kSonSupprime);
    ActualiseFenetre();
    MajActions();
}

// Switches the current occurrence between due and future, and back on a second call. The final
// call updates the panel and the action's check mark, as the cursor has not moved.
void TfEcheancier::MenuEditionAEcheance() {
    // An entered occurrence keeps its state: it must never fall due again.
    const QString etat = tEcheanc.Active() && !tEcheanc.IsEmpty() ? tEcheanc.Etat->AsString() : QString();
    if (etat != kEchDue && etat != kEchFuture)
        return;
    tEcheanc.Edit();
    tEcheanc.Etat->SetAsString(etat == kEchFuture ? kEchDue : kEchFuture);
    tEcheanc.Post();
    w_JoueSon(kSonAEcheance);
    tEcheancAfterScroll();
}

void TfEcheancier::MenuEditionReplanifier() {
    const QString etat = tEcheanc.Active() && !tEcheanc.IsEmpty() ? tEcheanc.Etat->AsString() : QString();
    if (etat != kEchDue && etat != kEchFuture)
        return;
    // The code is noted before saving, because the new date changes the row's place in the date
    // order; after the refresh, Locate uses it to return to the same occurrence.
    const int code = tEcheanc.Code->AsInteger();
    TEcriPlan plan(code);
    QDate prochaine;
    if (!plan.DateProchaineEcheance(prochaine)) {
        MsgAvertissement(this, QStringLiteral("Cette opération planifiée n'a plus d'échéance suivante"));
        MajActions();
        return;
    }
    if (MsgQuestionFmt(
            this, QStringLiteral("Confirmez-vous la replanification de cette opération planifiée au %s ?"),
            {DateCourte(prochaine)}) == IDYES) {
        plan.Dt = prochaine;
        // Moving to the next date uses up one occurrence when a count is set: 5 remaining become
        // 4. A plan without a count stays that way.
        if (plan.Nbech)
            *plan.Nbech -= 1;
        // The limit date itself counts as due: with a limit of 10 June, an occurrence moved to 10
        // June is due and one moved to 11 June is future.
        plan.EtatEch = prochaine <= DateLimiteEcheance() ? kEchDue : kEchFuture;
        plan.Enregistre();
        tEcheanc.Refresh();
        tEcheanc.Locate(QStringLiteral("Code"), {code});
        tEcheancAfterScroll();
    }
    MajActions();
}

void TfEcheancier::MenuEditionSaisir() {
    SaisirEcheances();
    MajActions();
}

void TfEcheancier::MenuEditionRechercher() {
    TfRechEch dialogue(FenetrePrincipale());
    dialogue.DataSet = &tEcheanc;
    dialogue.exec();
}

// Deletes the entered occurrences up to and including a date the user picks, the current row's
// date being proposed. The codes are collected first and the query closed before any deletion, so
// the rows are not removed from under the query that reads them.
void TfEcheancier::MenuEditionSupprimerEchSaisies() {
    if (!tEcheanc.Active() || tEcheanc.IsEmpty())
        return;
    TfEchSupprSai dialogue(FenetrePrincipale());
    dialogue.DefinitDate(tEcheanc.Dtech->AsDate());
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const QDate limite = dialogue.Date();
    if (MsgQuestionFmt(
            this,
            QStringLiteral("Confirmez-vous la suppression de l'échéancier de toutes les échéances saisies "
                           "antérieures ou égale au %s ?"),
            {dialogue.TexteDate()}) != IDYES)
        return;
    SablierActif sablier;
    db::Query qSupprEchSaisies;
    // The query reads the table itself and not the grid's rows, so entered occurrences hidden by
    // the display filter are deleted too.
    DefinitRequete(qSupprEchSaisies,
                   {QStringLiteral("select code "), QStringLiteral("from echeanc"),
                    QStringLiteral("where etat='%1' and dtech <= :dtsuppr").arg(kEchSaisie)});
    qSupprEchSaisies.ParamByName(QStringLiteral("Dtsuppr")).SetAsDate(limite);
    qSupprEchSaisies.Open();
    QList<int> codes;
    for (qSupprEchSaisies.First(); !qSupprEchSaisies.Eof(); qSupprEchSaisies.Next())
        codes << qSupprEchSaisies.FieldByName(QStringLiteral("code")).AsInteger();
    qSupprEchSaisies.Close();
    QCoreApplication::processEvents();
    OuvreWaitDlg(QCoreApplication::applicationName(),
                 QStringLiteral("Suppression des échéances saisies en cours..."), int(codes.size()));
    try {
        // The whole purge is one unit of work; the operations entered from these rows stay.
        db::Transaction transaction(tEcheanc.GetDatabase());
        for (int i = 0; i < codes.size(); ++i) {
            PositionWaitDlg(i + 1);
            TEcriPlan(codes.at(i)).Supprime();
        }
        transaction.Commit();
        QThread::msleep(300);
    } catch (...) {
        FermeWaitDlg();
        ActualiseFenetre();
        throw;
    }
    FermeWaitDlg();
    ActualiseFenetre();
    MajActions();
}
