/*
 * Edits the options of the open dossier in a dialog of seven tabs. The constructor builds the
 * pages and connects the signals, and FormShow then loads the current settings at each opening.
 * Edits stay in the widgets, in sons_ (sound names by event) and in codeCpte_ (default account)
 * until bOKClick writes them to the database and then to the dossier in memory, so Cancel leaves
 * the dossier's settings as they were. Exit checks turn typed names into table entries when a
 * field is left. FormShow must have run before those checks, because it creates dmCompte.
 */
#include "OptionsDossier.h"

#include "Boutons.h"
#include "ChoixRep.h"
#include "LdgrRes.h"
#include "Sons.h"
#include "base/Errors.h"
#include "data/DmCompte.h"
#include "db/Database.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/RecentsDossier.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kModule = QStringLiteral("AncEcri");
// FormShow reads the recent import folders under this key and bOKClick adds to them under it, so
// both must use the same one.
const QString kSectionRecents = QStringLiteral("TelemDir");
constexpr int kImageDefaut = 62;
constexpr int kImageSon = 73;
constexpr int kImageSons = 75;
// Digit counts of the cheque number formats. The index is the id of the radio button in
// PageCheques, so the order here and the order of the captions there must change together.
constexpr int kTailles[] = {7, 4, 3, 1};

QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

QSpinBox* Jours(QWidget* parent, const char* nom) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nom));
    // A spin box stops at 99 by default and would silently cut a larger stored value when FormShow
    // sets it.
    s->setRange(0, std::numeric_limits<qint32>::max());
    return s;
}

QComboBox* Liste(QWidget* parent, const char* nom, const QStringList& elements = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nom));
    // The list is only a set of suggestions: other text can be typed, which is why the account,
    // currency and sound boxes have exit checks.
    c->setEditable(true);
    c->addItems(elements);
    return c;
}

QLabel* Texte(QWidget* parent, const QString& texte) {
    return new QLabel(texte, parent);
}

// The buddy also takes the label's text as its accessible name: a buddy moved into a row is no longer
// the label's sibling, where the accessibility bridge looks for it.
QLabel* Etiquette(QWidget* parent, const QString& texte, QWidget* copain) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(copain);
    // The ampersand marks the shortcut key in the label and would otherwise be part of the
    // accessible name.
    copain->setAccessibleName(QString(texte).remove(QLatin1Char('&')).trimmed());
    return l;
}

// Moves the elements from the dialog into the group, which then owns them, and stacks them in the
// order given.
QGroupBox* Groupe(QWidget* parent, const QString& titre, std::initializer_list<QWidget*> elements) {
    auto* g = new QGroupBox(titre, parent);
    auto* v = new QVBoxLayout(g);
    for (QWidget* w : elements) {
        w->setParent(g);
        v->addWidget(w);
    }
    return g;
}

// The page is created without a parent; addTab gives it one when the constructor adds it. The
// final stretch keeps the groups at the top when the tab is taller than they are.
QWidget* Page(std::initializer_list<QWidget*> groupes) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    for (QWidget* g : groupes) {
        g->setParent(page);
        v->addWidget(g);
    }
    v->addStretch(1);
    return page;
}

// A row of widgets without margins: Extensible takes the free width, else the row ends in a stretch.
QWidget* Rangee(QWidget* parent, std::initializer_list<QWidget*> elements, QWidget* extensible = nullptr) {
    auto* rangee = new QWidget(parent);
    auto* h = new QHBoxLayout(rangee);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : elements) {
        w->setParent(rangee);
        h->addWidget(w, w == extensible ? 1 : 0);
    }
    if (!extensible)
        h->addStretch(1);
    return rangee;
}

} // namespace

// Packs two settings into one number: the size is the digit count and a negative sign means that
// the word "Chèque" is shown. Choice 1 with the caption gives -4. An index outside the table, such
// as the -1 of a group with nothing checked, falls back to size 1.
int FormatChequeDeChoix(int Item, bool Intitule) {
    const int taille = Item >= 0 && Item < int(std::size(kTailles)) ? kTailles[Item] : 1;
    return Intitule ? -taille : taille;
}

// The reverse of FormatChequeDeChoix for the size alone; FormShow reads the caption from the sign.
// Both -4 and 4 give index 1, and a size not in the table, such as 5, gives -1.
int ChoixDeFormatCheque(int Format) {
    const int taille = Format < 0 ? -Format : Format;
    for (int i = 0; i < int(std::size(kTailles)); ++i)
        if (kTailles[i] == taille)
            return i;
    return -1;
}

TfPrefDossier::TfPrefDossier(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fPrefDossier"));
    setWindowTitle(QStringLiteral("Options du dossier"));
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setUsesScrollButtons(false); // the dialog is as wide as its seven tabs
    // The order of these calls fixes the tab indexes used elsewhere: bOKClick goes to 1 for the
    // currency, FormShow to 3 for cheques and cbNomficSonExit to 5 for sounds. The page methods
    // also create the widgets connected below, so they must run first.
    Pages->addTab(PageGeneral(), QStringLiteral("Général"));
    Pages->addTab(PageDetails(), QStringLiteral("Détails"));
    Pages->addTab(PageDemarrage(), QStringLiteral("Démarrage"));
    Pages->addTab(PageCheques(), QStringLiteral("Chèques"));
    Pages->addTab(PageAvance(), QStringLiteral("Avancé"));
    Pages->addTab(PageSons(), QStringLiteral("Sons"));
    Pages->addTab(PageEnLigne(), QStringLiteral("En ligne"));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_options"));

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Pages);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));

    connect(Pages, &QTabWidget::currentChanged, this, [] { w_JoueSon(3); });
    // One slot serves all these boxes because ActiveControles works out every dependent field from
    // the current states, whichever box sent the signal.
    for (QCheckBox* c : {cbRappelEch, cbEchOuvertureAuto, cbLCptesOuvertureAuto, cbRappelNotes, cbComp,
                         cbRappelSvg, cbDevContr})
        connect(c, &QCheckBox::toggled, this, &TfPrefDossier::ActiveControles);
    // A change of choice signals both the button switched off and the one switched on.
    // ApercuCheque reads the group's state rather than the signal's arguments, so the last call
    // leaves the right text.
    connect(rgChqFormat, &QButtonGroup::idToggled, this, &TfPrefDossier::ApercuCheque);
    connect(cbChqIntitule, &QCheckBox::toggled, this, &TfPrefDossier::ApercuCheque);
    connect(tvSons, &QTreeWidget::currentItemChanged, this, &TfPrefDossier::tvSonsChange);
    // Plays the name now in the box, even before cbNomficSonExit has checked and stored it.
    connect(bbSonJouer, &QPushButton::clicked, this,
            [this] { w_JoueFichierSon(cbNomficSon->currentText().trimmed()); });
    connect(bSonParcourir, &QPushButton::clicked, this, &TfPrefDossier::bSonParcourirClick);
    connect(bTelemParcourir, &QPushButton::clicked, this, &TfPrefDossier::bTelemParcourirClick);
    connect(bOK, &QPushButton::clicked, this, &TfPrefDossier::bOKClick);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    addExitCheck(cbCpte, [this] { cbCpteExit(); });
    addExitCheck(cbDvse, [this] { cbDvseExit(); });
    addExitCheck(cbNomficSon, [this] { cbNomficSonExit(); });
}

// The boxes are only created here; their states come from FormShow. Each one needs a line in
// FormShow's table and another in bOKClick, or its option is not loaded or not saved.
QWidget* TfPrefDossier::PageGeneral() {
    cbListeRubAffCat = Case(this, "cbListeRubAffCat",
                            QStringLiteral("Afficher la &catégorie des rubriques dans l'arborescence"));
    cbListeRubToutDev = Case(this, "cbListeRubToutDev",
                             QStringLiteral("&Développer complétement l'arborescence des rubriques"));
    cbSaiAnnee =
        Case(this, "cbSaiAnnee", QStringLiteral("Vérifier l'&année en saisie d'opérations bancaires"));
    cbSaiCatRub = Case(this, "cbSaiCatRub",
                       QStringLiteral("Vérifier la &catégorie de rubrique en saisie de ventilation"));
    cbSaiConfSuppr = Case(this, "cbSaiConfSuppr", QStringLiteral("Confirmer les &suppressions d'opérations"));
    cbSaiEcriNul =
        Case(this, "cbSaiEcriNul", QStringLiteral("Avertir quand opération à montant &nul ou non saisi"));
    cbSaiVerrRappr =
        Case(this, "cbSaiVerrRappr", QStringLiteral("Verrouiller les opérations bancaires rapprochées"));
    cbSaiRechOperTiers = Case(this, "cbSaiRechOperTiers",
                              QStringLiteral("&Utiliser la saisie semi automatique en saisie d'opérations"));
    cbNumCpteFR = Case(this, "cbNumCpteFR", QStringLiteral("Numéros de compte au format français"));
    return Page(
        {Groupe(this, QStringLiteral("Arborescence des rubriques"), {cbListeRubAffCat, cbListeRubToutDev}),
         Groupe(this, QStringLiteral("Saisie"),
                {cbSaiAnnee, cbSaiCatRub, cbSaiConfSuppr, cbSaiEcriNul, cbSaiVerrRappr, cbSaiRechOperTiers}),
         Groupe(
             this, QStringLiteral("Format des numéros de compte"),
             {Texte(this, QStringLiteral("Décochez cette case pour pouvoir saisir des numéros de comptes")),
              Texte(this, QStringLiteral("ne correspondant pas à la norme française.")), cbNumCpteFR})});
}

QWidget* TfPrefDossier::PageDetails() {
    cbDevContr = Case(this, "cbDevContr",
                      QStringLiteral("Activer l'affichage des montants dans la devise de contrevaleur"));
    // The box must exist before its label, since Etiquette sets it as the label's buddy. Rangee
    // then moves both into one row.
    cbDvse = Liste(this, "cbDvse");
    lDevContr = Etiquette(this, QStringLiteral("&Devise de contrevaleur:"), cbDvse);
    cbCpte = Liste(this, "cbCpte");
    cbCpte->lineEdit()->setMaxLength(80);
    auto* lCpte = Etiquette(this, QStringLiteral("&Compte:"), cbCpte);
    cbLCptesOuvertureAuto = Case(this, "cbLCptesOuvertureAuto",
                                 QStringLiteral("Ouvrir automatiquement ce compte à l'ouverture du dossier"));
    QWidget* ligneDvse = Rangee(this, {lDevContr, cbDvse}, cbDvse);
    QWidget* ligneCpte = Rangee(this, {lCpte, cbCpte}, cbCpte);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("iCpteDefaut"));
    // Shows the mark itself inside the sentence, so that the user can recognise it in the account
    // manager.
    image->setPixmap(ImageBouton(kImageDefaut).pixmap(16, 16));
    QWidget* marque = Rangee(this, {Texte(this, QStringLiteral("la marque")), image,
                                    Texte(this, QStringLiteral("devant le libellé."))});
    return Page(
        {Groupe(this, QStringLiteral("Devise de contrevaleur"),
                {Texte(this,
                       QStringLiteral("La devise de contrevaleur permet d'afficher les soldes des comptes")),
                 Texte(this, QStringLiteral("et les montants des opérations bancaires dans une deuxième")),
                 Texte(this, QStringLiteral("devise.")), cbDevContr, ligneDvse}),
         Groupe(this, QStringLiteral("Compte par défaut"),
                {Texte(this, QStringLiteral("Le compte par défaut est le compte qui sera automatiquement")),
                 Texte(this, QStringLiteral("proposé quand une sélection de compte est nécessaire.")),
                 Texte(this,
                       QStringLiteral("Dans le gestionnaire de compte, le compte par défaut apparaît avec")),
                 marque, ligneCpte, cbLCptesOuvertureAuto})});
}

QWidget* TfPrefDossier::PageDemarrage() {
    cbRappelEch = Case(this, "cbRappelEch",
                       QStringLiteral("Avertir quand des opérations planifiées arrivent à échéance"));
    cbEchOuvertureAuto = Case(this, "cbEchOuvertureAuto",
                              QStringLiteral("Ouvrir automatiquement l'échéancier à l'ouverture du dossier"));
    eNbJoursEch = Jours(this, "eNbJoursEch");
    // Kept in a field because ActiveControles greys the label together with its spin box.
    lNbJoursEch = Etiquette(this, QStringLiteral("Nombre de jour avant l'échéance:"), eNbJoursEch);
    cbRappelNotes =
        Case(this, "cbRappelNotes", QStringLiteral("Avertir quand des notes sont arrivées à échéance"));
    QWidget* ligne = Rangee(this, {lNbJoursEch, eNbJoursEch});
    return Page(
        {Groupe(
             this, QStringLiteral("Echéancier des paiements"),
             {Texte(this, QStringLiteral("Ledgora peut vous avertir quand des opérations bancaires")),
              Texte(this, QStringLiteral("planifiées arrivent à échéance dans l'échéancier des paiements.")),
              Texte(this, QStringLiteral("Indiquer combien de jours avant l'échéance Ledgora doit")),
              Texte(this, QStringLiteral("vous avertir.")), cbRappelEch, cbEchOuvertureAuto, ligne}),
         Groupe(this, QStringLiteral("Aide mémoire"),
                {Texte(this, QStringLiteral("Ledgora peut vous avertir quand des notes de l'aide")),
                 Texte(this, QStringLiteral("mémoire sont arrivées à échéance. Pour cela cocher la case ci")),
                 Texte(this, QStringLiteral("dessous.")), cbRappelNotes})});
}

QWidget* TfPrefDossier::PageCheques() {
    auto* groupe = new QGroupBox(QStringLiteral("Format des numéros de chèques"), this);
    groupe->setObjectName(QStringLiteral("rgChqFormat"));
    auto* v = new QVBoxLayout(groupe);
    // The group has no look of its own: it makes the buttons exclusive and gives the checked one's
    // id. The visible frame is the separate group box.
    rgChqFormat = new QButtonGroup(this);
    const QString elements[] = {QStringLiteral("Cadré à droite sur 7 positions numériques (numéro standard)"),
                                QStringLiteral("Cadré à droite sur 4 positions numériques"),
                                QStringLiteral("Cadré à droite sur 3 positions numériques"),
                                QStringLiteral("Numéro simple cadré à gauche")};
    for (int i = 0; i < int(std::size(elements)); ++i) {
        auto* radio = new QRadioButton(elements[i], groupe);
        radio->setObjectName(QStringLiteral("rbChqFormat%1").arg(i));
        // The ids 0 to 3 are indexes into kTailles, so the second button stands for 4 digits.
        // FormatChequeDeChoix and ChoixDeFormatCheque rely on this.
        rgChqFormat->addButton(radio, i);
        v->addWidget(radio);
    }
    cbChqIntitule = Case(this, "cbChqIntitule", QStringLiteral("Intitulé 'Chèque' à gauche du numéro"));
    lChqApercu = new QLabel(this);
    lChqApercu->setObjectName(QStringLiteral("lChqApercu"));
    lChqApercu->setToolTip(QStringLiteral("Aperçu"));
    lChqApercu->setAccessibleName(QStringLiteral("Aperçu"));
    lChqApercu->setFrameShape(QFrame::Box);
    lChqApercu->setMinimumWidth(160);
    auto* explication = Texte(
        this,
        QStringLiteral("Ledgora peut calculer automatiquement les numéros de\nchèques lors de la saisie "
                       "d'opérations bancaires. Jusqu'à 2 chéquiers\npeuvent être attribués par compte. Les "
                       "options ci dessous permettent de\nparamétrer l'affichage de ces numéros dans la zone "
                       "Paiement des\nopérations bancaires.\n\nCes options s'appliquent à tous les comptes. "
                       "Pour paramétrer les derniers\nnuméros de chèques de chaque compte, aller dans les "
                       "propriétés du\ncompte, onglet 'Chéquiers'."));
    return Page({explication, groupe, cbChqIntitule, lChqApercu});
}

QWidget* TfPrefDossier::PageAvance() {
    cbComp = Case(this, "cbComp", QStringLiteral("Compresser le dossier"));
    tbTxComp = new QSlider(Qt::Horizontal, this);
    tbTxComp->setObjectName(QStringLiteral("tbTxComp"));
    // The scale stops at 9, so the cast to qint16 in bOKClick cannot lose anything.
    tbTxComp->setRange(0, 9);
    tbTxComp->setTickInterval(1);
    tbTxComp->setTickPosition(QSlider::TicksBelow);
    tbTxComp->setPageStep(1);
    auto* lTaux = Etiquette(this, QStringLiteral("Taux/vitesse de compression:"), tbTxComp);
    // The label and the slider span both columns, while the two captions share the row below, so
    // that each stands under its own end of the slider.
    auto* bornes = new QWidget(this);
    auto* g = new QGridLayout(bornes);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(lTaux, 0, 0, 1, 2);
    g->addWidget(tbTxComp, 1, 0, 1, 2);
    g->addWidget(Texte(bornes, QStringLiteral("Compression faible\nCompression rapide")), 2, 0,
                 Qt::AlignLeft);
    g->addWidget(Texte(bornes, QStringLiteral("Compression maximale\nCompression lente")), 2, 1,
                 Qt::AlignRight);
    cbRappelSvg = Case(this, "cbRappelSvg",
                       QStringLiteral("Rappel automatique de sauvegarde à la fermeture du dossier"));
    eNbJoursSvg = Jours(this, "eNbJoursSvg");
    lNbJoursSvg = Etiquette(this, QStringLiteral("&Nombre de jours avant rappel:"), eNbJoursSvg);
    QWidget* ligne = Rangee(this, {lNbJoursSvg, eNbJoursSvg});
    return Page(
        {Groupe(
             this, QStringLiteral("Compression du dossier"),
             {Texte(this,
                    QStringLiteral("Vous pouvez choisir de compresser le dossier en cliquant la case à")),
              Texte(this, QStringLiteral("cocher ci dessous. Le dossier sera compressé à sa fermeture puis")),
              Texte(this, QStringLiteral("décompressé à son ouverture. Prenant moins de place sur votre")),
              Texte(this,
                    QStringLiteral("ordinateur, l'ouverture et la fermeture d'un dossier compressé sera")),
              Texte(this, QStringLiteral("néanmoins plus longue.")), cbComp, bornes}),
         Groupe(this, QStringLiteral("Rappel de sauvegarde"), {cbRappelSvg, ligne})});
}

QWidget* TfPrefDossier::PageSons() {
    cbActiverSons = Case(this, "cbActiverSons", QStringLiteral("Activer les effets sonores"));
    tvSons = new QTreeWidget(this);
    tvSons->setObjectName(QStringLiteral("tvSons"));
    tvSons->setHeaderHidden(true);
    tvSons->setAccessibleName(QStringLiteral("Sons du dossier"));
    auto* racine = new QTreeWidgetItem(tvSons, {QStringLiteral("Sons du dossier")});
    racine->setIcon(0, ImageBouton(kImageSons));
    // The root carries event 0, which Evenement also returns for no item at all. Code that handles
    // sounds treats 0 as "nothing to edit".
    racine->setData(0, Qt::UserRole, 0);
    // The numbers are indexes into sons_ and do not follow the display order: "Annuler une
    // opération" has 6 and comes before "Rapprocher une opération" with 5. They match the numbers
    // given to w_JoueSon, such as 3 on a change of tab, so a line may be moved but not renumbered.
    const std::pair<const char*, int> evenements[] = {
        {"Valider la saisie", 1},       {"Affichage des dialogues", 2}, {"Changer d'onglet", 3},
        {"Supprimer une opération", 4}, {"Annuler une opération", 6},   {"Rapprocher une opération", 5},
        {"Fenêtre surgissante", 7}};
    for (const auto& [texte, evenement] : evenements) {
        // The captions are narrow strings with accents, so they must be decoded as UTF-8.
        auto* item = new QTreeWidgetItem(racine, {QString::fromUtf8(texte)});
        item->setData(0, Qt::UserRole, evenement);
    }
    cbNomficSon = Liste(this, "cbNomficSon");
    lNomficSon = Etiquette(this, QStringLiteral("&Nom du fichier son associé:"), cbNomficSon);
    bbSonJouer = Bouton(this, "bbSonJouer", QString());
    bbSonJouer->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    bbSonJouer->setAccessibleName(QStringLiteral("Jouer le son"));
    bbSonJouer->setToolTip(QStringLiteral("Jouer le son"));
    bSonParcourir = Bouton(this, "bSonParcourir", QStringLiteral("&Parcourir..."));
    // The file name box takes the spare width, and the two buttons keep their natural size.
    QWidget* ligne = Rangee(this, {cbNomficSon, bbSonJouer, bSonParcourir}, cbNomficSon);
    return Page({cbActiverSons, tvSons, lNomficSon, ligne});
}

QWidget* TfPrefDossier::PageEnLigne() {
    eEcartDt = Jours(this, "eEcartDt");
    auto* lEcart = Etiquette(this, QStringLiteral("Ecart +/- toléré sur la &date:"), eEcartDt);
    QWidget* ligneEcart = Rangee(this, {lEcart, eEcartDt, Texte(this, QStringLiteral("jours"))});
    cbRepTelem = Liste(this, "cbRepTelem");
    auto* lRep = Etiquette(
        this, QStringLiteral("&Répertoire par défaut où rechercher les fichiers QIF et OFX :"), cbRepTelem);
    bTelemParcourir = Bouton(this, "bTelemParcourir", QStringLiteral("&Parcourir..."));
    bTelemParcourir->setToolTip(QStringLiteral("Parcourir les répertoires"));
    QWidget* ligneRep = Rangee(this, {cbRepTelem, bTelemParcourir}, cbRepTelem);
    // Both separator boxes offer the same two signs, and another one can be typed. An empty box
    // stands for the computer's regional settings, as the text on the page says.
    const QStringList separateurs = {QStringLiteral("."), QStringLiteral(",")};
    cbSeparDec = Liste(this, "cbSeparDec", separateurs);
    cbSeparMilliers = Liste(this, "cbSeparMilliers", separateurs);
    cbFormatDate = Liste(this, "cbFormatDate",
                         {"DD-MM-YY", "DD-MM-YYYY", "DD/MM/YY", "DD/MM/YYYY", "YYYYMMDD", "YYMMDD",
                          "MM-DD-YY", "MM-DD-YYYY", "MM/DD/YY", "MM/DD/YYYY"});
    auto* formats = new QWidget(this);
    auto* f = new QFormLayout(formats);
    f->setContentsMargins(0, 0, 0, 0);
    f->addRow(Etiquette(formats, QStringLiteral("Séparateur &décimal:"), cbSeparDec), cbSeparDec);
    f->addRow(Etiquette(formats, QStringLiteral("Séparateur des &milliers:"), cbSeparMilliers),
              cbSeparMilliers);
    f->addRow(Etiquette(formats, QStringLiteral("&Format des dates:"), cbFormatDate), cbFormatDate);
    return Page(
        {Groupe(
             this, QStringLiteral("Critères de rapprochement"),
             {Texte(this, QStringLiteral("Le rapprochement automatique des opérations importées dans le")),
              Texte(this, QStringLiteral("module 'Banque en ligne' recherche les opérations bancaires des")),
              Texte(this, QStringLiteral("comptes sur la date appliquant l'écart indiqué ci dessous:")),
              ligneEcart}),
         Groupe(this, QStringLiteral("Par défaut"),
                {lRep, ligneRep,
                 Texte(this,
                       QStringLiteral("Entrez si nécessaire le séparateur décimal ainsi que le format des ")),
                 Texte(this, QStringLiteral(
                                 "dates à utiliser lors de l'importation des fichiers QIF dans la fenêtre")),
                 Texte(this, QStringLiteral(
                                 "'Banque en ligne'. Ne rien saisir pour utiliser les paramètres régionaux")),
                 Texte(this, QStringLiteral("de votre ordinateur.")), formats})});
}

void TfPrefDossier::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Loading again then would throw away what the user has already changed.
    if (!evenement->spontaneous())
        FormShow();
}

// Loads every page from the open dossier. Since it runs at each opening by the program, edits
// cancelled earlier do not come back. The lists are filled before the stored values are shown,
// because filling can change a box's text.
void TfPrefDossier::FormShow() {
    TdmDossier& dossier = DossierOuvert(kModule, QStringLiteral("TfPrefDossier.FormShow"));
    // This refers to the live settings, which are only read here; bOKClick works on a copy.
    const TPrefDossier& p = *dossier.Prefs;
    // Pairs each box with its setting. bOKClick has the matching assignments in the other
    // direction, and a new option must be added to both.
    const std::pair<QCheckBox*, bool> cases[] = {{cbListeRubAffCat, p.ListeRubAffCat},
                                                 {cbListeRubToutDev, p.ListeRubToutDev},
                                                 {cbSaiAnnee, p.SaiAnnee},
                                                 {cbSaiCatRub, p.SaiCatRub},
                                                 {cbSaiConfSuppr, p.SaiConfSuppr},
                                                 {cbSaiEcriNul, p.SaiEcriNul},
                                                 {cbSaiVerrRappr, p.SaiVerrRappr},
                                                 {cbSaiRechOperTiers, p.SaiRechOperTiers},
                                                 {cbNumCpteFR, p.CpteFormatFr},
                                                 {cbDevContr, p.AffContrevaleur},
                                                 {cbLCptesOuvertureAuto, p.LCptesOuvertureAuto},
                                                 {cbRappelEch, p.EcheancRappel},
                                                 {cbEchOuvertureAuto, p.EcheancOuvertureAuto},
                                                 {cbRappelNotes, p.AideMemRappel},
                                                 {cbComp, p.CompComp},
                                                 {cbRappelSvg, p.SvgRappelAuto},
                                                 {cbActiverSons, p.SonActiver}};
    for (const auto& [c, valeur] : cases)
        c->setChecked(valeur);
    eNbJoursEch->setValue(p.EcheancNbJours);
    eNbJoursSvg->setValue(p.SvgNbJours);
    eEcartDt->setValue(p.Telematique.EcartDt);
    tbTxComp->setValue(p.CompTaux);
    cbSeparDec->setEditText(p.Telematique.SeparDecimal);
    cbSeparMilliers->setEditText(p.Telematique.SeparMilliers);
    cbFormatDate->setEditText(p.Telematique.FormatDate);
    // Called directly because setChecked sends no signal when a box already has the wanted state,
    // and its dependent fields could then be wrongly enabled.
    ActiveControles();

    // A working copy, so that Cancel drops the sound changes. It must be set before MarqueSon and
    // tvSonsChange below, which read it.
    sons_ = p.Sons;
    cbNomficSon->clear();
    // Lists the program's sounds by name relative to its folder, as "Media/name.wav".
    // bSonParcourirClick gives the same form to a file chosen there.
    for (const QString& nom :
         QDir(RepApplication() + QStringLiteral("/Media"))
             .entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        cbNomficSon->addItem(QStringLiteral("Media/") + nom);
    QTreeWidgetItem* racine = tvSons->topLevelItem(0);
    for (int i = 0; i < racine->childCount(); ++i)
        MarqueSon(racine->child(i));
    tvSons->expandAll();
    tvSons->setCurrentItem(racine);
    // Called directly because selecting the root sends no signal when it was already current, as
    // on a second opening. It also clears the name that filling the list put into the box.
    tvSonsChange();

    // dmCompte is used just below and later by cbCpteExit, so it has to be created first.
    CreeDmCompte();
    cbCpte->clear();
    TableCompte& banques = dmCompte->tCpteBanque;
    // Only bank accounts are suggested, but the stored default account is looked up below in
    // tCpte.
    for (banques.First(); !banques.Eof(); banques.Next())
        cbCpte->addItem(banques.Lib->AsString());
    cbDvse->clear();
    TableDevise& devises = dossier.tDevise;
    // The loop leaves the table past its last row. The label shown later is therefore read only
    // after w_RechDvseCode has found the currency.
    for (devises.First(); !devises.Eof(); devises.Next())
        cbDvse->addItem(devises.Lib->AsString());

    cbRepTelem->clear();
    cbRepTelem->addItems(w_LitRecentsDossier(dossier.CheminDossier, kSectionRecents));
    // Filling an empty box selects its first entry, so the stored folder must be put in after the
    // items.
    cbRepTelem->setEditText(p.Telematique.Repertoire);

    // A counter-value currency that is no longer in the table shows an empty box.
    cbDvse->setEditText(w_RechDvseCode(dossier.DeviseContrevaleur) ? devises.Lib->AsString() : QString());
    // Zero means no default account. The text is cleared as well, because filling the list left
    // the first account's name in the box.
    codeCpte_ = 0;
    cbCpte->setEditText(QString());
    if (p.CodeCpteDef > 0) {
        // The code is kept even when the account is not found and the box stays empty. OK then
        // saves the same code again, unless cbCpteExit has run in between and reset it.
        codeCpte_ = p.CodeCpteDef;
        if (w_RechCpteCode(p.CodeCpteDef))
            cbCpte->setEditText(dmCompte->tCpte.Lib->AsString());
    }
    // A stored size that is not in kTailles gives -1 and leaves the buttons as they are. If none
    // is checked, bOKClick saves size 1.
    const int choix = ChoixDeFormatCheque(p.ChqFormat);
    if (choix >= 0)
        rgChqFormat->button(choix)->setChecked(true);
    // The sign of the stored format carries the caption: -7 checks this box and the 7 digit
    // button.
    cbChqIntitule->setChecked(p.ChqFormat < 0);
    // Called directly for the case where neither the button nor the box changed, so that no signal
    // came.
    ApercuCheque();

    // With ChequesSeuls set, only the cheque tab at index 3 can be seen. The other pages are still
    // loaded, so OK saves their values unchanged.
    for (int i = 0; i < Pages->count(); ++i)
        Pages->setTabVisible(i, !ChequesSeuls || i == 3);
    // The change of tab below is the program's own and must not play the sound tied to the user's
    // changes of tab.
    const QSignalBlocker silence(Pages);
    Pages->setCurrentIndex(ChequesSeuls ? 3 : 0);
}

// Greys the fields whose check box is off. Their values stay in place and bOKClick still reads
// them, so switching an option off does not lose its number of days or its currency.
void TfPrefDossier::ActiveControles() {
    for (QWidget* w : std::initializer_list<QWidget*>{eNbJoursEch, lNbJoursEch})
        w->setEnabled(cbRappelEch->isChecked());
    tbTxComp->setEnabled(cbComp->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{eNbJoursSvg, lNbJoursSvg})
        w->setEnabled(cbRappelSvg->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{lDevContr, cbDvse})
        w->setEnabled(cbDevContr->isChecked());
}

void TfPrefDossier::ApercuCheque() {
    QString libelle;
    // Shows how number 123 looks with the current choice, using the same encoding as the save. The
    // first button with the caption passes -7, and w_LibCheque puts the text into libelle.
    w_LibCheque(FormatChequeDeChoix(rgChqFormat->checkedId(), cbChqIntitule->isChecked()), 123, libelle);
    lChqApercu->setText(libelle);
}

// Accepts a label or an abbreviation and replaces it with the full label of the account found.
// Empty or unknown text clears the box without a message and leaves 0, meaning no default account.
void TfPrefDossier::cbCpteExit() {
    const QString texte = cbCpte->currentText().trimmed();
    codeCpte_ = 0;
    if (!texte.isEmpty() && w_RechCpteAbrevLib(texte, 1)) {
        // The search leaves tCpte on the account found, so its code and label are read before
        // anything else moves the table.
        codeCpte_ = dmCompte->tCpte.Code->AsInteger();
        cbCpte->setEditText(dmCompte->tCpte.Lib->AsString());
    } else {
        cbCpte->setEditText(QString());
    }
}

// Works like cbCpteExit for the currency but keeps no code: bOKClick searches again from the text.
// Unknown text empties the box, which OK then refuses.
void TfPrefDossier::cbDvseExit() {
    const QString texte = cbDvse->currentText().trimmed();
    if (texte.isEmpty() || !w_RechDvseAbrevLib(texte)) {
        cbDvse->setEditText(QString());
        return;
    }
    cbDvse->setEditText(DossierOuvert(kModule, QStringLiteral("cbDvseExit")).tDevise.Lib->AsString());
}

// Returns the sound's index in sons_, or 0 for the root and for no selection.
int TfPrefDossier::Evenement(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TfPrefDossier::MarqueSon(QTreeWidgetItem* item) {
    const int evenement = Evenement(item);
    // The icon shows that an event has a sound, and an empty one removes it. The test keeps the
    // root's own icon.
    if (evenement > 0)
        item->setIcon(0, sons_[evenement].isEmpty() ? QIcon() : ImageBouton(kImageSon));
}

// Shows the sound of the selected event. On the root the fields are disabled and the name is
// cleared, since there is no event to attach a file to.
void TfPrefDossier::tvSonsChange() {
    const int evenement = Evenement(tvSons->currentItem());
    for (QWidget* w : std::initializer_list<QWidget*>{lNomficSon, cbNomficSon, bbSonJouer, bSonParcourir})
        w->setEnabled(evenement > 0);
    cbNomficSon->setEditText(evenement > 0 ? sons_[evenement].trimmed() : QString());
}

// Stores the typed name for the current event, in sons_ only; the dossier gets it at OK. An empty
// name is accepted and means no sound.
void TfPrefDossier::cbNomficSonExit() {
    const QString nom = cbNomficSon->currentText().trimmed();
    cbNomficSon->setEditText(nom);
    if (!nom.isEmpty() && !QFileInfo(w_CheminSon(nom)).isFile()) {
        // Brings the sound tab forward so that the refused name is visible with the message. The
        // exception leaves before the store below, so the event keeps its earlier sound.
        Pages->setCurrentIndex(5);
        throw base::Exception(QStringLiteral(
            "Le nom du fichier son saisi n'est pas correct. Essayez d'entrer à nouveau le nom du fichier."));
    }
    QTreeWidgetItem* item = tvSons->currentItem();
    if (Evenement(item) > 0) {
        // The name goes to the event selected in the tree at this moment, and the icon is updated
        // at once to match.
        sons_[Evenement(item)] = nom;
        MarqueSon(item);
    }
}

void TfPrefDossier::bSonParcourirClick() {
    // Number 2 is the event listed in PageSons for the display of dialogs.
    w_JoueSon(2);
    const QString fichier = QFileDialog::getOpenFileName(
        this, QStringLiteral("Ouvrir"), RepApplication() + "/Media", QStringLiteral("Sons (*.wav)"));
    if (fichier.isEmpty())
        return;
    // The final slash makes the prefix match whole folder names. With the program in /opt/app,
    // "/opt/app/Media/a.wav" becomes "Media/a.wav", while "/opt/app2/a.wav" keeps its full path.
    const QString programme = QDir(RepApplication()).absolutePath() + QLatin1Char('/');
    cbNomficSon->setEditText(fichier.startsWith(programme) ? fichier.mid(programme.size()) : fichier);
    // Setting the text does not store it. With the focus in the box, the name is checked and put
    // into sons_ when the user leaves it.
    cbNomficSon->setFocus();
}

void TfPrefDossier::bTelemParcourirClick() {
    const QString choisi = ChoisitRepertoire(cbRepTelem->currentText().trimmed(), true);
    // An empty result means that no folder was chosen, and the text already in the box is kept.
    if (!choisi.isEmpty())
        cbRepTelem->setEditText(choisi);
}

// Saves in a fixed order: field check, required currency, database, memory, then closing. A return
// before the end leaves the dialog open with the user's entries.
void TfPrefDossier::bOKClick() {
    // The focused field may not have had its exit check yet, and codeCpte_ and sons_ are only up
    // to date after it. Nothing is written when this returns false.
    if (!validateFocusedField())
        return;
    TdmDossier& dossier = DossierOuvert(kModule, QStringLiteral("TfPrefDossier.bOKClick"));
    const QString devise = cbDvse->currentText().trimmed();
    // The counter-value currency is required because its code is stored with the dossier. The
    // Détails tab is shown first so that the box can take the focus.
    if (devise.isEmpty()) {
        MsgAvertissement(this, QStringLiteral("Vous devez saisir une devise de contrevaleur"));
        Pages->setCurrentIndex(1);
        cbDvse->setFocus();
        return;
    }
    Sablier(true);
    // Puts the normal cursor back however the method ends, including when a database call throws.
    const auto fin = qScopeGuard([] { Sablier(false); });

    // Starting from a copy keeps the settings that this dialog does not show, and leaves the live
    // ones alone until the database has accepted the new values.
    TPrefDossier p = *dossier.Prefs;
    p.ListeRubAffCat = cbListeRubAffCat->isChecked();
    p.ListeRubToutDev = cbListeRubToutDev->isChecked();
    p.SaiAnnee = cbSaiAnnee->isChecked();
    p.SaiCatRub = cbSaiCatRub->isChecked();
    p.SaiConfSuppr = cbSaiConfSuppr->isChecked();
    p.SaiEcriNul = cbSaiEcriNul->isChecked();
    p.SaiVerrRappr = cbSaiVerrRappr->isChecked();
    p.SaiRechOperTiers = cbSaiRechOperTiers->isChecked();
    p.CpteFormatFr = cbNumCpteFR->isChecked();
    p.AffContrevaleur = cbDevContr->isChecked();
    // Saves the account code rather than the text, so that a later change of the account's label
    // does not matter.
    p.CodeCpteDef = codeCpte_;
    p.LCptesOuvertureAuto = cbLCptesOuvertureAuto->isChecked();
    p.EcheancRappel = cbRappelEch->isChecked();
    p.EcheancOuvertureAuto = cbEchOuvertureAuto->isChecked();
    p.EcheancNbJours = eNbJoursEch->value();
    p.AideMemRappel = cbRappelNotes->isChecked();
    // Joins the radio button and the caption box into one signed number: the third button with the
    // caption saves -3.
    p.ChqFormat = FormatChequeDeChoix(rgChqFormat->checkedId(), cbChqIntitule->isChecked());
    p.CompComp = cbComp->isChecked();
    p.CompTaux = static_cast<qint16>(tbTxComp->value());
    p.SvgRappelAuto = cbRappelSvg->isChecked();
    p.SvgNbJours = eNbJoursSvg->value();
    p.SonActiver = cbActiverSons->isChecked();
    p.Sons = sons_;
    p.Telematique.EcartDt = eEcartDt->value();
    p.Telematique.Repertoire = cbRepTelem->currentText().trimmed();
    p.Telematique.SeparDecimal = cbSeparDec->currentText().trimmed();
    p.Telematique.SeparMilliers = cbSeparMilliers->currentText(); // a blank is a valid separator
    p.Telematique.FormatDate = cbFormatDate->currentText().trimmed();

    // Searches again because only the text was kept, and tDevise may have moved since the box was
    // left. The search puts the table on the row whose code is read below, and it comes before the
    // transaction so that an unknown currency writes nothing.
    if (!w_RechDvseAbrevLib(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfPrefDossier.bOKClick (w_RechDvseAbrevLib)"), 60,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {devise});
    const QString code = dossier.tDevise.Code->AsString();
    {
        // The currency and the other settings are committed together, so that the dossier does not
        // store one without the other. The block ends the transaction before the values in memory
        // change.
        db::Transaction transaction(dossier.dbLedgora());
        w_EcritDeviseContrevaleur(code);
        p.Enregistre();
        transaction.Commit();
    }
    *dossier.Prefs = p;
    // The values in memory follow only after the commit. If a write throws, the running program
    // still works with the settings that the database holds.
    dossier.DeviseContrevaleur = code;
    // Puts the folder among the recent ones that FormShow offers at the next opening.
    w_AjouteRecentDossier(dossier.CheminDossier, kSectionRecents, p.Telematique.Repertoire);
    // Closes the dialog with the Accepted result, which tells the caller that the options were
    // saved.
    accept();
}
