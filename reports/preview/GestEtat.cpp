/*
 * Lists the report definitions by category, shows a quick picture of the selected one and returns
 * the chosen file in FichierEtat. Control runs one way: the filter fills the categories, a
 * selected category fills the reports, and a selected report drives the status bar, the buttons
 * and the picture. Definitions come from three numbered sources, the program's folder and two
 * extensions of the dossier's, and those of the program are never changed here. The category list
 * also remembers the picture number of its categories, which the properties and icon commands read
 * back.
 */
#include "GestEtat.h"

#include "EtatProp.h"
#include "ModulesEtats.h"

#include "Bouton.h"
#include "LdgrRes.h"
#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <filesystem>

namespace {

const QString kSpecifications = QStringLiteral("Specifications");
// These roles belong to the items of lvDetails. In lvCategories the same Qt::UserRole holds the
// category's picture number instead, so the two kinds of item must not be mixed.
constexpr int kRoleType = Qt::UserRole;
constexpr int kRoleFichier = Qt::UserRole + 1;
constexpr int kRoleCategorie = Qt::UserRole + 2;
constexpr int kDpiApercu = 96;

// The name is joined to a folder further on, and a separator or ".." would lead to another one.
// GabaritApercuRapide and Supprime test it before the path is used.
bool NomSimple(const QString& Nom) {
    return !Nom.isEmpty() && Nom != u"." && Nom != u".." && !Nom.contains(u'/') && !Nom.contains(u'\\');
}

QString DossierEtats() {
    return QDir(RepApplication()).filePath(QStringLiteral("Etats"));
}

// Empty while no dossier is open. A path built on it would be relative to the working directory,
// which is why Fichiers and GabaritApercuRapide test for it.
QString DossierCourant() {
    return dmDossier ? dmDossier->CheminDossier : QString();
}

// Opens the definition anew at each call; a key that is not there gives an empty string.
QString Lit(const QString& Fichier, const QString& Cle) {
    return ini::IniFile(Fichier).ReadString(kSpecifications, Cle, QString());
}

// A source's folder, extension, kind and list picture.
struct Source {
    QString dossier;
    QString extension;
    QString type;
    int image = 0;
};

// The number is also an index in cbFiltre: 1 for the standard reports, 2 for the favourites.
// Source 3, the dossier's own reports, has no entry there and is seen only under "Tous les états".
// The last value of each source picks its picture in ImageType.
Source SourceNumero(int Numero, const QString& Routine) {
    switch (Numero) {
    case 1:
        return {DossierEtats(), QStringLiteral(".rpt"), QStringLiteral("S"), 0};
    case 2:
        return {DossierCourant(), QStringLiteral(".rpf"), QStringLiteral("F"), 1};
    case 3:
        return {DossierCourant(), QStringLiteral(".rpt"), QStringLiteral("U"), 2};
    default:
        // Nothing is returned after this call, so the function relies on it not coming back.
        ErreurInterneAbort(QStringLiteral("GestEtat"), Routine, 20,
                           QStringLiteral("Filtre de catégorie d'état incorrecte (%d)"), {Numero});
    }
}

// The definition files of a source, by full path.
QStringList Fichiers(const Source& s) {
    QStringList fichiers;
    if (s.dossier.isEmpty())
        return fichiers;
    const QDir dossier(s.dossier);
    for (const QString& nom :
         dossier.entryList({u'*' + s.extension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        fichiers << dossier.filePath(nom);
    return fichiers;
}

// Zero or less means all three. The order counts: standard definitions come first, so a category
// found in several sources takes its spelling and picture from them.
QList<int> Sources(int Source) {
    return Source < 1 ? QList<int>{1, 2, 3} : QList<int>{Source};
}

// The list pictures of the three kinds: standard, favourite, dossier report.
QIcon ImageType(int Image) {
    // Positions in ilBoutons: a favourite, image 1, takes picture 81. value() gives an empty icon
    // when the position is not there.
    static const int images[] = {33, 81, 82};
    if (!dmLdgrRes() || Image < 0 || Image > 2)
        return {};
    return dmLdgrRes()->ilBoutons.value(images[Image]);
}

QIcon ImageCategorie(int Icone) {
    return dmLdgrRes() ? dmLdgrRes()->ilEtatsCategories.value(Icone) : QIcon();
}

// Case is ignored, which lets InitCategories avoid listing "Ventes" and "ventes" as two
// categories. Null means not found.
QListWidgetItem* Trouve(const QListWidget* liste, const QString& Texte) {
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->text().compare(Texte, Qt::CaseInsensitive) == 0)
            return liste->item(i);
    return nullptr;
}

QToolButton* BoutonZoom(const QString& Texte, const QString& Nom, int Image) {
    auto* b = new QToolButton;
    b->setObjectName(Nom);
    b->setText(Texte);
    b->setToolTip(Texte);
    b->setAccessibleName(Texte);
    b->setCheckable(true);
    // Exclusivity works among buttons of the same parent. The three zoom buttons end up in
    // pApercuRapide, so checking one unchecks the others, and the zoom mode can be read from the
    // checked button.
    b->setAutoExclusive(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (dmLdgrRes())
        b->setIcon(dmLdgrRes()->ilBoutons.value(Image));
    return b;
}

QString CleDisposition() {
    return ui::ProgramKey() + QStringLiteral("\\ReportManager");
}

// Whether another definition file of the dossier folder names the template.
bool GabaritEncoreNomme(const QString& NomFicFR, const QString& Sauf) {
    // Favourites are searched too: GabaritApercuRapide looks for their template in the dossier
    // folder first, so one of them may depend on the file about to be deleted.
    for (const QString& extension : {QStringLiteral(".rpt"), QStringLiteral(".rpf")})
        for (const QString& fichier : Fichiers({DossierCourant(), extension, {}, 0}))
            if (QFileInfo(fichier) != QFileInfo(Sauf) &&
                Lit(fichier, QStringLiteral("NomFicFR")).compare(NomFicFR, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Removes a file; one that is not there counts as removed.
bool Supprime(const QString& Fichier) {
    return !QFileInfo::exists(Fichier) || QFile::remove(Fichier);
}

} // namespace

// The kind decides the folder: "S" uses only the program's, "U" only the dossier's, and a
// favourite takes the dossier's copy when there is one, else the program's. Only this last case
// looks on the disk, so the caller must still check that the file exists.
QString GabaritApercuRapide(const QString& TypeEtat, const QString& NomFicFR) {
    if (!NomSimple(NomFicFR))
        return {};
    const QString programme = QDir(DossierEtats()).filePath(NomFicFR);
    if (TypeEtat == u"S")
        return programme;
    const QString dossier = QDir(DossierCourant()).filePath(NomFicFR);
    if (TypeEtat == u"U")
        return DossierCourant().isEmpty() ? QString() : dossier;
    return !DossierCourant().isEmpty() && QFileInfo(dossier).isFile() ? dossier : programme;
}

// A null image reports failure: no template, no module for the data-access number, a
// base::Exception while reading or laying out, or a report without pages. The picture is kept as a
// PNG beside the template and used again while it is recent enough.
QImage ApercuRapide(const QString& FichierEtat, const QString& Gabarit) {
    const QFileInfo gabarit(Gabarit);
    if (Gabarit.isEmpty() || !gabarit.isFile())
        return {};
    // completeBaseName drops the last extension only: "Ventes.mois.abc" gives "Ventes.mois.png".
    const QString chemin = gabarit.dir().filePath(gabarit.completeBaseName() + QStringLiteral(".png"));
    const QFileInfo image(chemin);
    // The PNG must be at least as recent as both the template and the definition; if either was
    // saved later, the picture is made again. A change in the data alone does not count.
    if (image.isFile() && image.lastModified() >= gabarit.lastModified() &&
        image.lastModified() >= QFileInfo(FichierEtat).lastModified()) {
        // A PNG that cannot be read is not an error: the code goes on and makes the picture again.
        const QImage lue(chemin);
        if (!lue.isNull())
            return lue;
    }
    // Declared outside the try because the first page is painted after the module is destroyed;
    // the document must therefore not refer back to the module.
    report::Document document;
    try {
        const std::unique_ptr<TdmEtatsAnc> module = CreeModuleEtat(
            ini::IniFile(FichierEtat).ReadInteger(kSpecifications, QStringLiteral("AccesDonnees"), 0),
            FichierEtat);
        if (!module)
            return {};
        const report::Template t = report::LoadTemplate(Gabarit);
        module->InitVariables();
        document = report::Lay(t, module->Sources());
    } catch (const base::Exception&) {
        return {};
    }
    if (document.pages.isEmpty())
        return {};
    // Pixels per millimetre: 96 / 25.4 is about 3.78, so an A4 page of 210 x 297 mm becomes 794 x
    // 1123 pixels.
    const double echelle = kDpiApercu / 25.4;
    QImage page(QSize(static_cast<int>(std::lround(document.pageSize.width() * echelle)),
                      static_cast<int>(std::lround(document.pageSize.height() * echelle))),
                QImage::Format_RGB32);
    // Stores 3780 dots per metre with the picture. montreApercu needs the figure to find the page
    // size again, also when the picture comes from the PNG.
    page.setDotsPerMeterX(static_cast<int>(std::lround(kDpiApercu / 0.0254)));
    page.setDotsPerMeterY(page.dotsPerMeterX());
    QPainter peintre(&page);
    report::PaintPage(peintre, document.pages.first(), document.pageSize, echelle);
    // The painter has to let go of the image before it is saved and returned.
    peintre.end();
    // The program's folder may be read-only: the picture is then made again next time.
    QSaveFile fichier(chemin);
    // QSaveFile writes to a temporary file and only commit puts it in place, so a failed write
    // leaves no half picture behind. The page is returned in either case.
    if (fichier.open(QIODevice::WriteOnly) && page.save(&fichier, "PNG"))
        fichier.commit();
    return page;
}

TfGestEtat::TfGestEtat(QWidget* Proprietaire) : TfAncModale(Proprietaire) {
    setObjectName(QStringLiteral("fGestEtat"));
    setWindowTitle(QStringLiteral("Gestionnaire d'états et graphiques"));
    setSizeGripEnabled(true);

    cbFiltre = new QComboBox;
    cbFiltre->setObjectName(QStringLiteral("cbFiltre"));
    cbFiltre->setAccessibleName(QStringLiteral("Filtre des états"));
    // The index of an entry is passed on as a source number, so the order must follow
    // SourceNumero, with 0 for all sources.
    cbFiltre->addItems(
        {QStringLiteral("Tous les états"), QStringLiteral("Standards"), QStringLiteral("Mes favoris")});
    const auto liste = [](const QString& nom, const QString& accessible, int taille) {
        auto* l = new QListWidget;
        l->setObjectName(nom);
        l->setAccessibleName(accessible);
        l->setViewMode(QListView::IconMode);
        l->setIconSize(QSize(taille, taille));
        l->setMovement(QListView::Static);
        l->setResizeMode(QListView::Adjust);
        l->setWordWrap(true);
        l->setGridSize(QSize(96, taille + 40));
        // Items go to their sorted place when added, so a row says nothing about the order of
        // reading; the code finds items by their text or data.
        l->setSortingEnabled(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return l;
    };
    lvCategories = liste(QStringLiteral("lvCategories"), QStringLiteral("Catégories"), 32);
    lvCategories->setFlow(QListView::TopToBottom);
    lvCategories->setWrapping(false);
    lvDetails = liste(QStringLiteral("lvDetails"), QStringLiteral("États"), 16);
    tbpmCategories = new QMenu(this);
    tbpmCategories->setObjectName(QStringLiteral("tbpmCategories"));
    tbiCategorieChangerIcone = tbpmCategories->addAction(QStringLiteral("&Changer d'icône..."));
    tbiCategorieChangerIcone->setObjectName(QStringLiteral("tbiCategorieChangerIcone"));
    tbiCategorieChangerIcone->setStatusTip(QStringLiteral(
        "Changer l'icone de la catégorie. Les catégories standards ne peuvent pas être modifiées"));
    tbiCategorieChangerIcone->setToolTip(tbiCategorieChangerIcone->statusTip());
    lvCategories->setContextMenuPolicy(Qt::CustomContextMenu);

    cbApercu = new QCheckBox(QStringLiteral("Afficher l'aperçu rapide"));
    cbApercu->setObjectName(QStringLiteral("cbApercu"));
    cbApercu->setChecked(true);
    tbxZoomPageEntiere = BoutonZoom(QStringLiteral("Page entière"), QStringLiteral("tbxZoomPageEntiere"), 49);
    tbxZoomLargeurPage = BoutonZoom(QStringLiteral("Largeur page"), QStringLiteral("tbxZoomLargeurPage"), 48);
    tbxZoomDeuxPages = BoutonZoom(QStringLiteral("Deux pages"), QStringLiteral("tbxZoomDeuxPages"), 50);
    tbxZoomPageEntiere->setChecked(true);
    frxpApercuRapide = new report::Preview;
    frxpApercuRapide->setObjectName(QStringLiteral("frxpApercuRapide"));
    frxpApercuRapide->setToolTip(QStringLiteral("Aperçu de l'état"));
    frxpApercuRapide->setAccessibleName(QStringLiteral("Aperçu de l'état"));
    // Wheel events arrive at the viewport and not at the preview itself, so the filter is
    // installed there.
    frxpApercuRapide->viewport()->installEventFilter(this);
    pApercuNonDisponible = new QLabel(QStringLiteral("Aperçu non disponible"));
    pApercuNonDisponible->setObjectName(QStringLiteral("pApercuNonDisponible"));
    pApercuNonDisponible->setAlignment(Qt::AlignCenter);
    pApercuNonDisponible->setAutoFillBackground(true);
    pApercuNonDisponible->setBackgroundRole(QPalette::Dark);
    pileApercu = new QStackedWidget;
    pileApercu->addWidget(frxpApercuRapide);
    pileApercu->addWidget(pApercuNonDisponible);
    pileApercu->setCurrentWidget(pApercuNonDisponible);

    bOK = Bouton(nullptr, QStringLiteral("bOK"), QStringLiteral("Sélectionner"));
    bOK->setDefault(true);
    bAnnuler = Bouton(nullptr, QStringLiteral("bAnnuler"), QStringLiteral("Fermer"));
    bAide = Bouton(nullptr, QStringLiteral("bAide"), QStringLiteral("Aide"));
    bProprietes = Bouton(nullptr, QStringLiteral("bProprietes"), QStringLiteral("Propriétés..."));
    bSupprimer = Bouton(nullptr, QStringLiteral("bSupprimer"), QStringLiteral("Supprimer"));
    setHelpPage(bAide, QStringLiteral("Etat_gestionnaire"));

    // Layout: categories | reports over the quick preview | buttons; the status bar below.
    auto* pCategories = new QWidget;
    auto* colonneCategories = new QVBoxLayout(pCategories);
    colonneCategories->setContentsMargins(0, 0, 0, 0);
    colonneCategories->addWidget(cbFiltre);
    colonneCategories->addWidget(lvCategories);
    pApercuRapide = new QWidget;
    auto* colonneApercu = new QVBoxLayout(pApercuRapide);
    colonneApercu->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    for (QToolButton* b : {tbxZoomPageEntiere, tbxZoomLargeurPage, tbxZoomDeuxPages})
        barre->addWidget(b);
    barre->addStretch();
    colonneApercu->addLayout(barre);
    colonneApercu->addWidget(pileApercu);
    sApercuRapide = new QSplitter(Qt::Vertical);
    sApercuRapide->setObjectName(QStringLiteral("sApercuRapide"));
    sApercuRapide->addWidget(lvDetails);
    sApercuRapide->addWidget(pApercuRapide);
    sApercuRapide->setStretchFactor(1, 1);
    auto* pDetails = new QWidget;
    auto* colonneDetails = new QVBoxLayout(pDetails);
    colonneDetails->setContentsMargins(0, 0, 0, 0);
    colonneDetails->addWidget(cbApercu);
    colonneDetails->addWidget(sApercuRapide);
    sGestEtats = new QSplitter(Qt::Horizontal);
    sGestEtats->setObjectName(QStringLiteral("sGestEtats"));
    sGestEtats->addWidget(pCategories);
    sGestEtats->addWidget(pDetails);
    sGestEtats->setStretchFactor(1, 1);
    auto* boutons = new QVBoxLayout;
    for (QPushButton* b : {bOK, bAnnuler, bAide, bProprietes, bSupprimer})
        boutons->addWidget(b);
    boutons->addStretch();
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(sGestEtats, 1);
    milieu->addLayout(boutons);
    auto* sbGestEtats = new QStatusBar;
    sbGestEtats->setObjectName(QStringLiteral("sbGestEtats"));
    sbGestEtats->setSizeGripEnabled(false);
    sbType = new QLabel;
    sbChemin = new QLabel;
    sbGestEtats->addWidget(sbType);
    sbGestEtats->addWidget(sbChemin, 1);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(milieu, 1);
    disposition->addWidget(sbGestEtats);
    resize(720, 560);

    // The signals are connected after the widgets have their first state, so these handlers do not
    // run while the dialog is still being built.
    connect(cbFiltre, &QComboBox::currentIndexChanged, this, [this] {
        if (cbFiltre->currentIndex() < 0)
            lvCategories->clear();
        else
            InitCategories(cbFiltre->currentIndex(), true);
        // A new filter leaves no category selected, so the reports, picture and status of the old
        // one go as well.
        ViderDetails();
        AfficheStatut({}, {});
    });
    connect(lvCategories, &QListWidget::itemSelectionChanged, this, &TfGestEtat::selectionCategorie);
    connect(lvDetails, &QListWidget::itemSelectionChanged, this, &TfGestEtat::selectionEtat);
    connect(lvDetails, &QListWidget::itemDoubleClicked, this, &TfGestEtat::accept);
    // The menu opens even without a category that can be changed, but its action is then greyed.
    // ChangeIconeCategorie tests the selection and the standard categories again.
    connect(lvCategories, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const QListWidgetItem* categorie = CategorieSelectionnee();
        tbiCategorieChangerIcone->setEnabled(
            categorie && !CategoriesStandard.contains(categorie->text(), Qt::CaseInsensitive));
        tbpmCategories->exec(lvCategories->viewport()->mapToGlobal(point));
    });
    connect(tbiCategorieChangerIcone, &QAction::triggered, this, &TfGestEtat::ChangeIconeCategorie);
    connect(bOK, &QPushButton::clicked, this, &TfGestEtat::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bProprietes, &QPushButton::clicked, this, &TfGestEtat::Proprietes);
    connect(bSupprimer, &QPushButton::clicked, this, &TfGestEtat::Supprime);
    for (QToolButton* b : {tbxZoomPageEntiere, tbxZoomLargeurPage, tbxZoomDeuxPages})
        connect(b, &QToolButton::clicked, this, &TfGestEtat::appliqueZoom);
    connect(cbApercu, &QCheckBox::toggled, this, [this](bool visible) {
        // While the box is clear selectionEtat makes no picture, so ticking it runs the method
        // again for the report already selected.
        pApercuRapide->setVisible(visible);
        if (visible)
            selectionEtat();
    });
    majBoutons();
}

void TfGestEtat::InitCategories(int Source, bool Vider) {
    // The result is dropped on purpose: the call only checks the number, so that a source above 3
    // reaches the internal error before the list is cleared.
    if (Source >= 1)
        SourceNumero(Source, QStringLiteral("TfGestEtat.InitCategories"));
    if (Vider)
        lvCategories->clear();
    for (const int numero : Sources(Source)) {
        // "struct" is needed because the parameter Source hides the type of the same name.
        const struct Source s = SourceNumero(numero, QStringLiteral("TfGestEtat.InitCategories"));
        // Only a pass over the program's folder renews this list. Under "Mes favoris" it keeps the
        // names found when the dialog was shown, so a standard category stays closed to icon
        // changes there too.
        if (numero == 1)
            CategoriesStandard.clear();
        for (const QString& fichier : Fichiers(s)) {
            const ini::IniFile ini(fichier);
            const QString categorie =
                ini.ReadString(kSpecifications, QStringLiteral("Categorie"), QString()).trimmed();
            // The first definition met gives the category its spelling and picture. A definition
            // without a category makes no entry here, and so its report cannot be reached in the
            // dialog.
            if (!categorie.isEmpty() && !Trouve(lvCategories, categorie)) {
                auto* item = new QListWidgetItem(
                    ImageCategorie(ini.ReadInteger(kSpecifications, QStringLiteral("IconeCategorie"), 0)),
                    categorie);
                item->setData(Qt::UserRole,
                              ini.ReadInteger(kSpecifications, QStringLiteral("IconeCategorie"), 0));
                lvCategories->addItem(item);
                if (numero == 1)
                    CategoriesStandard << categorie;
            }
            // Finds the category of the report the caller passed in, so that showEvent can select
            // it. Without a match Categorie keeps its value.
            if (fichier.compare(FichierEtat, Qt::CaseInsensitive) == 0)
                Categorie = categorie;
        }
    }
}

void TfGestEtat::InitDetails(int Source, const QString& Categorie_, bool Vider) {
    if (Source >= 1)
        SourceNumero(Source, QStringLiteral("TfGestEtat.InitDetails"));
    if (Vider)
        ViderDetails();
    // Filling the list must not run selectionEtat; the buttons are refreshed once at the end
    // instead.
    const QSignalBlocker bloque(lvDetails);
    for (const int numero : Sources(Source)) {
        const struct Source s = SourceNumero(numero, QStringLiteral("TfGestEtat.InitDetails"));
        for (const QString& fichier : Fichiers(s)) {
            const QString categorie = Lit(fichier, QStringLiteral("Categorie")).trimmed();
            if (categorie.compare(Categorie_, Qt::CaseInsensitive) != 0)
                continue;
            // The label shown is the file name without its extension, which is why Proprietes
            // renames the file to change it.
            auto* item = new QListWidgetItem(ImageType(s.image), QFileInfo(fichier).completeBaseName());
            item->setData(kRoleType, s.type);
            item->setData(kRoleFichier, fichier);
            item->setData(kRoleCategorie, categorie);
            lvDetails->addItem(item);
        }
    }
    majBoutons();
}

void TfGestEtat::ViderDetails() {
    {
        // Keeps clear() from running selectionEtat. The block ends with these braces, and the
        // preview and buttons are then reset directly.
        const QSignalBlocker bloque(lvDetails);
        lvDetails->clear();
    }
    cacheApercu();
    majBoutons();
}

void TfGestEtat::AfficheStatut(const QString& TypeEtat, const QString& Chemin) {
    sbType->setText(w_LibTypeEtat(TypeEtat));
    sbChemin->setText(Chemin);
}

void TfGestEtat::MajIconeCategorie(const QString& Dossier, const QString& Extension, int Icone,
                                   const QString& Categorie_) {
    // Definitions hold their own copy of the picture number, so those whose category is exactly
    // this text are rewritten one by one. When one fails, the error goes up to the caller and the
    // files before it keep the new number.
    for (const QString& fichier : Fichiers({Dossier, Extension, {}, 0})) {
        ini::IniFile ini(fichier);
        if (ini.ReadString(kSpecifications, QStringLiteral("Categorie"), QString()) != Categorie_)
            continue;
        ini.WriteInteger(kSpecifications, QStringLiteral("IconeCategorie"), Icone);
        ini.UpdateFile();
    }
}

TInfoEtat TfGestEtat::InfoEtat(const QListWidgetItem* item) const {
    if (!item)
        return {};
    return {item->data(kRoleType).toString(), item->data(kRoleFichier).toString(),
            item->data(kRoleCategorie).toString()};
}

QListWidgetItem* TfGestEtat::EtatSelectionne() const {
    // An item can be current without being selected, so the selection is read and not the current
    // item. The list allows a single selection, which makes the first one the only one.
    const QList<QListWidgetItem*> choix = lvDetails->selectedItems();
    return choix.isEmpty() ? nullptr : choix.first();
}

QListWidgetItem* TfGestEtat::CategorieSelectionnee() const {
    const QList<QListWidgetItem*> choix = lvCategories->selectedItems();
    return choix.isEmpty() ? nullptr : choix.first();
}

void TfGestEtat::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    litDisposition();
    {
        // Without the block a change of index would fill the lists through the signal. They are
        // filled just below instead, which also works when the index was already 0 and no signal
        // would come.
        const QSignalBlocker bloque(cbFiltre);
        cbFiltre->setCurrentIndex(0);
    }
    // Also sets Categorie from FichierEtat, so it has to run before Categorie is tested below.
    InitCategories(0, true);
    if (lvCategories->count() == 0) {
        ViderDetails();
    } else if (Categorie.isEmpty()) {
        lvCategories->item(0)->setSelected(true);
    } else if (QListWidgetItem* categorie = Trouve(lvCategories, Categorie)) {
        // Runs selectionCategorie at once, which fills lvDetails; the search that follows depends
        // on it.
        categorie->setSelected(true);
        lvCategories->scrollToItem(categorie);
        QListWidgetItem* etat = nullptr;
        for (int i = 0; i < lvDetails->count() && !etat; ++i)
            if (QFileInfo(InfoEtat(lvDetails->item(i)).FichierEtat) == QFileInfo(FichierEtat))
                etat = lvDetails->item(i);
        // Falls back to the label when no path matches, so a report of the same name in another
        // folder can still be selected.
        if (!etat)
            etat = Trouve(lvDetails, QFileInfo(FichierEtat).completeBaseName());
        if (etat) {
            etat->setSelected(true);
            lvDetails->scrollToItem(etat);
        }
    }
    lvCategories->setFocus();
}

void TfGestEtat::selectionCategorie() {
    // The filter goes along with the category, so a category shared by several sources shows only
    // the reports of the chosen one.
    if (const QListWidgetItem* categorie = CategorieSelectionnee())
        InitDetails(cbFiltre->currentIndex(), categorie->text(), true);
    else
        ViderDetails();
    AfficheStatut({}, {});
}

void TfGestEtat::selectionEtat() {
    const QListWidgetItem* etat = EtatSelectionne();
    if (!etat) {
        AfficheStatut({}, {});
        cacheApercu();
    } else {
        const TInfoEtat info = InfoEtat(etat);
        AfficheStatut(info.TypeEtat, info.FichierEtat);
        // The buttons are set before the picture: with the preview switched off, the method leaves
        // just below without reaching the last majBoutons.
        majBoutons();
        // The picture is made only to be seen.
        if (!cbApercu->isChecked())
            return cacheApercu();
        SablierActif sablier;
        const QImage image = ApercuRapide(
            info.FichierEtat,
            GabaritApercuRapide(info.TypeEtat, Lit(info.FichierEtat, QStringLiteral("NomFicFR"))));
        if (image.isNull())
            cacheApercu();
        else
            montreApercu(image);
    }
    majBoutons();
}

void TfGestEtat::montreApercu(const QImage& image) {
    // 1000 / 3780 is about 0.265 mm per pixel, so 794 pixels give back 210 mm. The minimum of 1
    // avoids a division by zero for a picture that carries no density.
    const double mm = 1000.0 / std::max(1, image.dotsPerMeterX());
    report::Document document;
    document.pageSize = QSizeF(image.width() * mm, image.height() * mm);
    // The picture becomes the single item of a one-page document, which lets the preview's page
    // zoom modes work on it.
    report::Item item;
    item.kind = report::Element::Kind::Picture;
    item.rect = QRectF(QPointF(0, 0), document.pageSize);
    item.image = image;
    document.pages.append(report::Page{{item}});
    frxpApercuRapide->setDocument(document);
    appliqueZoom();
    pileApercu->setCurrentWidget(frxpApercuRapide);
}

bool TfGestEtat::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == frxpApercuRapide->viewport() && evenement->type() == QEvent::Wheel) {
        // A wheel event moves the bar by 10 whatever its size: turned up from 50, it goes to 40.
        // Returning true keeps the preview from handling the event as well.
        const int sens = static_cast<QWheelEvent*>(evenement)->angleDelta().y() > 0 ? 1 : -1;
        QScrollBar* barre = frxpApercuRapide->verticalScrollBar();
        barre->setValue(barre->value() - 10 * sens);
        return true;
    }
    return TfAncModale::eventFilter(objet, evenement);
}

void TfGestEtat::cacheApercu() {
    // Drops the document too, so the picture of an earlier selection is not kept behind the panel.
    frxpApercuRapide->clear();
    pileApercu->setCurrentWidget(pApercuNonDisponible);
}

void TfGestEtat::appliqueZoom() {
    using Mode = report::Preview::ZoomMode;
    // Two pages is what remains when neither of the other two buttons is checked.
    frxpApercuRapide->setZoomMode(tbxZoomLargeurPage->isChecked()   ? Mode::PageWidth
                                  : tbxZoomPageEntiere->isChecked() ? Mode::WholePage
                                                                    : Mode::TwoPages);
}

void TfGestEtat::majBoutons() {
    const QListWidgetItem* etat = EtatSelectionne();
    bOK->setEnabled(etat != nullptr);
    // Standard reports can be chosen but neither changed nor deleted.
    const bool modifiable = etat && InfoEtat(etat).TypeEtat != u"S";
    bProprietes->setEnabled(modifiable);
    bSupprimer->setEnabled(modifiable);
}

void TfGestEtat::accept() {
    const QListWidgetItem* etat = EtatSelectionne();
    if (!etat) {
        QApplication::beep();
        return;
    }
    // Written only on acceptance, so after a cancel the caller still finds its own file here.
    FichierEtat = InfoEtat(etat).FichierEtat;
    TfAncModale::accept();
}

void TfGestEtat::done(int resultat) {
    // QDialog sends both accept and reject through done, so the layout is saved either way.
    enregistreDisposition();
    TfAncModale::done(resultat);
}

void TfGestEtat::litDisposition() {
    const QString cle = CleDisposition();
    const QRect g = geometry();
    // A value not yet stored falls back to the current one, so a first run keeps the size set in
    // the constructor.
    setGeometry(ui::RegReadInteger(cle, QStringLiteral("Left"), g.x()),
                ui::RegReadInteger(cle, QStringLiteral("Top"), g.y()),
                ui::RegReadInteger(cle, QStringLiteral("Width"), g.width()),
                ui::RegReadInteger(cle, QStringLiteral("Height"), g.height()));
    const QList<int> largeurs = sGestEtats->sizes();
    const int categories = ui::RegReadInteger(cle, QStringLiteral("CategoriesWidth"), largeurs.value(0, 160));
    // The reports take what the categories leave: with a window 720 wide and 160 stored, the sizes
    // are 160 and 560. At least 1 is kept when the stored width exceeds the window.
    sGestEtats->setSizes({categories, std::max(1, width() - categories)});
    const QList<int> hauteurs = sApercuRapide->sizes();
    const int apercu = ui::RegReadInteger(cle, QStringLiteral("PreviewHeight"), hauteurs.value(1, 240));
    // Keeps the total height: out of 500, a stored preview of 240 leaves 260 to the list.
    sApercuRapide->setSizes({std::max(1, hauteurs.value(0) + hauteurs.value(1) - apercu), apercu});
    // The codes must match those of enregistreDisposition: 1 whole page, 2 two pages, 3 page
    // width. With nothing stored, 0 gives page width as well.
    switch (ui::RegReadInteger(cle, QStringLiteral("PreviewZoomMode"), 0)) {
    case 1:
        tbxZoomPageEntiere->setChecked(true);
        break;
    case 2:
        tbxZoomDeuxPages->setChecked(true);
        break;
    default:
        tbxZoomLargeurPage->setChecked(true);
    }
    cbApercu->setChecked(ui::RegReadBool(cle, QStringLiteral("PreviewVisible"), cbApercu->isChecked()));
    // Set directly, because toggled is not emitted when the box already had the stored state.
    pApercuRapide->setVisible(cbApercu->isChecked());
}

void TfGestEtat::enregistreDisposition() {
    // A maximised window would store its full-screen size as the normal one; the values saved
    // before are kept instead.
    if (isMaximized())
        return;
    const QString cle = CleDisposition();
    try {
        ui::RegWriteInteger(cle, QStringLiteral("Left"), geometry().x());
        ui::RegWriteInteger(cle, QStringLiteral("Top"), geometry().y());
        ui::RegWriteInteger(cle, QStringLiteral("Width"), width());
        ui::RegWriteInteger(cle, QStringLiteral("Height"), height());
        ui::RegWriteInteger(cle, QStringLiteral("CategoriesWidth"), sGestEtats->sizes().value(0));
        ui::RegWriteBool(cle, QStringLiteral("PreviewVisible"), cbApercu->isChecked());
        ui::RegWriteInteger(cle, QStringLiteral("PreviewHeight"), sApercuRapide->sizes().value(1));
        ui::RegWriteInteger(cle, QStringLiteral("PreviewZoomMode"),
                            tbxZoomPageEntiere->isChecked() ? 1
                            : tbxZoomDeuxPages->isChecked() ? 2
                                                            : 3);
    } catch (const base::Exception& e) {
        // The error is shown and not passed on, so done goes on and the dialog still closes.
        MsgErreur(this, e.message());
    }
}

void TfGestEtat::ChangeIconeCategorie() {
    QListWidgetItem* categorie = CategorieSelectionnee();
    // Standard categories take their picture from the program's definitions, which this dialog
    // does not write.
    if (!categorie || CategoriesStandard.contains(categorie->text(), Qt::CaseInsensitive) || !dmDossier)
        return;
    TfEtatIconeCateg fenetre(this);
    fenetre.Categorie = categorie->text();
    fenetre.Icone = categorie->data(Qt::UserRole).toInt();
    if (fenetre.exec() != QDialog::Accepted)
        return;
    try {
        MajIconeCategorie(DossierCourant(), QStringLiteral(".rpt"), fenetre.Icone, categorie->text());
        MajIconeCategorie(DossierCourant(), QStringLiteral(".rpf"), fenetre.Icone, categorie->text());
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    // Reached only when both passes succeeded; the list then follows the files without being read
    // again.
    categorie->setIcon(ImageCategorie(fenetre.Icone));
    categorie->setData(Qt::UserRole, fenetre.Icone);
}

void TfGestEtat::Proprietes() {
    const QListWidgetItem* etat = EtatSelectionne();
    if (!etat || !dmDossier) {
        QApplication::beep();
        return;
    }
    const TInfoEtat info = InfoEtat(etat);
    if (info.TypeEtat == u"S")
        return;
    TfEtatProprietes fenetre(parentWidget() ? parentWidget() : this);
    fenetre.LibEtat = etat->text();
    fenetre.Categorie = info.Categorie;
    fenetre.TypeEtat = info.TypeEtat;
    if (fenetre.exec() != QDialog::Accepted)
        return;
    // -1 means that no picture is chosen yet, since 0 is a real picture number.
    int icone = -1;
    if (fenetre.NouvelleCategorie) {
        TfEtatIconeCateg choix(this);
        choix.Categorie = fenetre.Categorie;
        choix.Icone = 0;
        // Cancelling the picture chooser does not cancel the properties: the new category then
        // takes picture 0.
        icone = choix.exec() == QDialog::Accepted ? choix.Icone : 0;
        if (!Trouve(lvCategories, fenetre.Categorie)) {
            auto* item = new QListWidgetItem(ImageCategorie(icone), fenetre.Categorie);
            item->setData(Qt::UserRole, icone);
            lvCategories->addItem(item);
        }
    }
    // A category already in the list passes its picture on to the report, so the report agrees
    // with the entry it is filed under.
    if (icone < 0) {
        const QListWidgetItem* categorie = Trouve(lvCategories, fenetre.Categorie);
        icone = categorie ? categorie->data(Qt::UserRole).toInt() : 0;
    }
    // Must give the same extension as TfEtatProprietes::FichierCible, or the question about
    // replacing a report would have concerned another file.
    const QString extension = info.TypeEtat == u"F" ? QStringLiteral(".rpf") : QStringLiteral(".rpt");
    const QString nouveau = QDir(DossierCourant()).filePath(fenetre.LibEtat + extension);
    if (nouveau != info.FichierEtat) {
        // Replaces a favourite the user agreed to replace; the old file stays on any failure.
        std::error_code erreur;
        // QFile::rename refuses a target that exists, while this one replaces it. With the error
        // code as last argument a failure is reported there instead of being thrown, and the
        // category is then not written.
        std::filesystem::rename(QFile::encodeName(info.FichierEtat).constData(),
                                QFile::encodeName(nouveau).constData(), erreur);
        if (erreur) {
            MsgErreurFmt(this, QStringLiteral("Erreur lors du renommage du fichier \"%s\" en \"%s\""),
                         {info.FichierEtat, nouveau});
            return;
        }
    }
    try {
        // Opened under the new name, as the file has already moved. An error here is shown but the
        // renaming stands, so the list is read again below in both cases.
        ini::IniFile ini(nouveau);
        ini.WriteString(kSpecifications, QStringLiteral("Categorie"), fenetre.Categorie);
        ini.WriteInteger(kSpecifications, QStringLiteral("IconeCategorie"), icone);
        ini.UpdateFile();
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
    }
    // Reading the selected category again shows the new label, and drops the report from view if
    // it was moved to another category.
    if (const QListWidgetItem* categorie = CategorieSelectionnee())
        InitDetails(cbFiltre->currentIndex(), categorie->text(), true);
    AfficheStatut({}, {});
}

void TfGestEtat::Supprime() {
    QListWidgetItem* etat = EtatSelectionne();
    if (!etat) {
        QApplication::beep();
        return;
    }
    const TInfoEtat info = InfoEtat(etat);
    if (info.TypeEtat == u"S" ||
        MsgQuestionFmt(this, QStringLiteral("Confirmez-vous la suppression de l'état '%s' ?"),
                       {etat->text()}) != IDYES)
        return;
    const QString impossible = QStringLiteral("Impossible de supprimer le fichier \"%s\"");
    // Only a dossier report can take its template with it; a favourite loses its definition file
    // alone.
    if (info.TypeEtat == u"U") {
        const QString nom = Lit(info.FichierEtat, QStringLiteral("NomFicFR"));
        const QString gabarit = QDir(DossierCourant()).filePath(nom);
        // Nothing is deleted when the name is not a bare file name, since the path built above
        // would then not be a template of the dossier folder.
        if (!NomSimple(nom)) {
            MsgErreurFmt(
                this,
                QStringLiteral(
                    "Fichier FR \"%s\" (\"%s\"), référencé dans \"%s\", invalide ou format incorrect"),
                {nom, DossierCourant() + u'/', info.FichierEtat});
        } else {
            // A template another report still names is kept.
            const bool garde = GabaritEncoreNomme(nom, info.FichierEtat);
            // The "::" calls the helper above and not this method. The template goes first: if it
            // cannot be removed, the definition that names it stays as well.
            if (!garde && !::Supprime(gabarit)) {
                MsgErreurFmt(this, impossible, {gabarit});
            } else {
                if (!garde) {
                    // The quick picture that ApercuRapide makes lies beside the template and goes
                    // with it. The result is ignored because the picture may not have been made.
                    const QFileInfo g(gabarit);
                    QFile::remove(g.dir().filePath(g.completeBaseName() + QStringLiteral(".png")));
                }
                if (!QFile::remove(info.FichierEtat))
                    MsgErreurFmt(this, impossible, {info.FichierEtat});
            }
        }
    } else if (!QFile::remove(info.FichierEtat)) {
        MsgErreurFmt(this, impossible, {info.FichierEtat});
    }
    // Deleting a QListWidgetItem also takes it out of its list, so etat must not be used after
    // this line. The preview, status and buttons are then reset for an empty selection.
    delete etat;
    cacheApercu();
    AfficheStatut({}, {});
    majBoutons();
}
