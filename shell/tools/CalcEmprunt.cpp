/*
 * Builds the loan calculator's dialog and passes values between its inputs and CalculeEmprunt,
 * which holds the arithmetic. A click on Calculer reads the inputs with Saisie, has the missing
 * value computed, and affiche writes back that value and the cost; a refusal arrives as an
 * EEmprunt, whose datum champ turns into the input to focus. Zero stands for a missing value, so
 * an emptied amount and a count of 0 mean the same. Once all four values are filled, one has to be
 * cleared, by hand or with its eraser button, before the next calculation.
 */
#include "CalcEmprunt.h"

#include "Externes.h"
#include "LdgrRes.h"
#include "base/NumberMask.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/MsgDlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kFormatMontant = QStringLiteral("###,###,###,###,##0.00");
// Positions in the image list dmLdgrRes()->ilBoutons; BoutonOutil checks them against its size.
constexpr int kImageEfface = 70;
constexpr int kImageCalculatrice = 10;
// Indexed by the button ids of rgPeriod, in the order of the periodes table in the constructor, so
// the two must change together: id 1, Trimestrielle, gives 3 months.
constexpr int kMoisParPeriode[] = {1, 3, 6, 12};

QToolButton* BoutonOutil(QWidget* parent, const char* nom, const QString& texte, int image) {
    auto* bouton = new QToolButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setToolTip(texte);
    bouton->setAccessibleName(texte);
    bouton->setAutoRaise(true);
    // Without the resource module, or with a list too short for the index, the button shows its
    // text instead of an icon.
    if (dmLdgrRes() && image < dmLdgrRes()->ilBoutons.size())
        bouton->setIcon(dmLdgrRes()->ilBoutons.at(image));
    else
        bouton->setText(texte);
    return bouton;
}

TKlevNumericEdit* Montant(QWidget* parent, const char* nom, const QString& format) {
    auto* edit = new TKlevNumericEdit(parent);
    edit->setObjectName(QLatin1String(nom));
    // Null is allowed so that an input can stay empty, which Saisie reads as 0 and CalculeEmprunt
    // takes as the value to find.
    edit->SetNullAllowed(true);
    edit->SetDisplayFormat(format);
    return edit;
}

// The plain decimal text of a value, with the edits' decimal separator.
QString TexteDecimal(double valeur) {
    // Fifteen significant digits keep a computed rate far closer than a two-decimal mask would.
    // QString::number writes a point whatever the locale, hence the swap for the edit's separator.
    return QString::number(valeur, 'g', 15).replace(QLatin1Char('.'), TKlevNumericEdit::DecimalSeparator);
}

} // namespace

TfCalcEmprunt::TfCalcEmprunt(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fCalcEmprunt"));
    setWindowTitle(QStringLiteral("Calcul de prêts"));

    auto* Label6 = new QLabel(
        QStringLiteral(
            "Cette calculatrice permet de calculer divers éléments d'un\nemprunt ou d'un prêt. "
            "L'information non saisie est calculée. \nIl est ainsi possible de calculer le montant "
            "du prêt, le taux,\nle nombre de périodes ou le montant de l'échéance."),
        this);
    Label6->setObjectName(QStringLiteral("Label6"));

    auto* gbPeriod = new QGroupBox(QStringLiteral("Périodicité"), this);
    gbPeriod->setObjectName(QStringLiteral("rgPeriod"));
    auto* grillePeriode = new QGridLayout(gbPeriod);
    rgPeriod = new QButtonGroup(this);
    const QString periodes[] = {QStringLiteral("Mensuelle"), QStringLiteral("Trimestrielle"),
                                QStringLiteral("Semestrielle"), QStringLiteral("Annuelle")};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(periodes[i], gbPeriod);
        radio->setObjectName(QStringLiteral("rbPeriod%1").arg(i));
        // The id i is what checkedId() returns in Saisie; i / 2 and i % 2 lay the four out two by
        // two, so id 2 goes to row 1, column 0.
        rgPeriod->addButton(radio, i);
        grillePeriode->addWidget(radio, i / 2, i % 2);
    }
    rgPeriod->button(0)->setChecked(true);

    auto* gbEmprunt = new QGroupBox(QStringLiteral("Emprunt"), this);
    auto* grille = new QGridLayout(gbEmprunt);
    sneCapital = Montant(gbEmprunt, "sneCapital", kFormatMontant);
    sneTaux = Montant(gbEmprunt, "sneTaux", QStringLiteral("0.00"));
    eNbEch = new QSpinBox(gbEmprunt);
    eNbEch->setObjectName(QStringLiteral("eNbEch"));
    // The upper bound is the limit CalculeEmprunt applies to a computed count, so affiche can show
    // its result without the spin box cutting it.
    eNbEch->setRange(0, kNbEchMax);
    eNbEch->setWrapping(false);
    sneMtEch = Montant(gbEmprunt, "sneMtEch", kFormatMontant);
    tbiEffaceCapital =
        BoutonOutil(gbEmprunt, "tbiEffaceCapital", QStringLiteral("Effacer le capital"), kImageEfface);
    tbiEffaceTaux = BoutonOutil(gbEmprunt, "tbiEffaceTaux", QStringLiteral("Effacer le taux"), kImageEfface);
    tbiEffaceNbEch = BoutonOutil(gbEmprunt, "tbiEffaceNbEch", QStringLiteral("Effacer le nombre d'échéances"),
                                 kImageEfface);
    tbiEffaceMtEch = BoutonOutil(gbEmprunt, "tbiEffaceMtEch",
                                 QStringLiteral("Effacer le montant de l'échéance"), kImageEfface);

    // Adds one row; the buddy makes the letter after & move the focus to the input, and the
    // optional unit and eraser keep to columns 2 and 3.
    const auto ligne = [&](int rang, const QString& libelle, QWidget* saisie, QWidget* apres,
                           QToolButton* efface) {
        auto* etiquette = new QLabel(libelle, gbEmprunt);
        etiquette->setBuddy(saisie);
        grille->addWidget(etiquette, rang, 0);
        grille->addWidget(saisie, rang, 1);
        if (apres)
            grille->addWidget(apres, rang, 2);
        if (efface)
            grille->addWidget(efface, rang, 3);
    };
    ligne(0, QStringLiteral("&Capital:"), sneCapital, nullptr, tbiEffaceCapital);
    ligne(1, QStringLiteral("&Taux nominal annuel:"), sneTaux, new QLabel(QStringLiteral("%"), gbEmprunt),
          tbiEffaceTaux);
    ligne(2, QStringLiteral("&Nombre d'échéances:"), eNbEch, nullptr, tbiEffaceNbEch);
    ligne(3, QStringLiteral("&Montant de l'échéance:"), sneMtEch, nullptr, tbiEffaceMtEch);
    lCoutemprunt = new QLabel(gbEmprunt);
    lCoutemprunt->setObjectName(QStringLiteral("lCoutemprunt"));
    lCoutemprunt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lCoutemprunt->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* libelleCout = new QLabel(QStringLiteral("Coût de l'emprunt:"), gbEmprunt);
    libelleCout->setBuddy(lCoutemprunt);
    lCoutemprunt->setAccessibleName(QStringLiteral("Coût de l'emprunt"));
    grille->addWidget(libelleCout, 4, 0);
    grille->addWidget(lCoutemprunt, 4, 1);

    tbiCalculatrice =
        BoutonOutil(this, "tbiCalculatrice", QStringLiteral("Calculatrice"), kImageCalculatrice);
    bCalc = new QPushButton(QStringLiteral("Calculer"), this);
    bCalc->setObjectName(QStringLiteral("bCalc"));
    bCalc->setToolTip(QStringLiteral("Calcul de prêt"));
    bCalc->setAccessibleName(QStringLiteral("Calculer"));
    bCalc->setDefault(true);
    bAide = new QPushButton(QStringLiteral("Aide"), this);
    bAide->setObjectName(QStringLiteral("bAide"));
    bAide->setAccessibleName(QStringLiteral("Aide"));
    bFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));
    bFermer->setAccessibleName(QStringLiteral("Fermer"));
    addCancelButton(bFermer);
    setHelpPage(bAide, QStringLiteral("Outils_pret"));

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(tbiCalculatrice);
    boutons->addStretch();
    boutons->addWidget(bCalc);
    boutons->addWidget(bAide);
    boutons->addWidget(bFermer);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Label6);
    disposition->addWidget(gbPeriod);
    disposition->addWidget(gbEmprunt);
    disposition->addLayout(boutons);
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    connect(tbiEffaceCapital, &QToolButton::clicked, this, [this] { sneCapital->setText({}); });
    connect(tbiEffaceTaux, &QToolButton::clicked, this, [this] { sneTaux->setText({}); });
    // A count cannot be blank like the amounts, so 0 plays that part.
    connect(tbiEffaceNbEch, &QToolButton::clicked, this, [this] { eNbEch->setValue(0); });
    connect(tbiEffaceMtEch, &QToolButton::clicked, this, [this] { sneMtEch->setText({}); });
    connect(bCalc, &QPushButton::clicked, this, &TfCalcEmprunt::bCalcClick);
    connect(bFermer, &QPushButton::clicked, this, &QDialog::reject);
    // The calculator is a separate program; when it cannot be started, the message names the path
    // that CheminCompagnon gives.
    connect(tbiCalculatrice, &QToolButton::clicked, this, [this] {
        if (!LanceCompagnon(QStringLiteral("devizo")))
            MsgErreur(this, QStringLiteral("La calculatrice « %1 » n'a pas pu être lancée.")
                                .arg(QDir::toNativeSeparators(CheminCompagnon(QStringLiteral("devizo")))));
    });
    sneCapital->setFocus();
}

TEmprunt TfCalcEmprunt::Saisie() const {
    TEmprunt e;
    e.Capital = sneCapital->GetAsDouble();
    e.Taux = sneTaux->GetAsDouble();
    e.NbEch = eNbEch->value();
    e.MtEch = sneMtEch->GetAsDouble();
    // checkedId() is -1 when no button is checked; std::max turns that into id 0, monthly, rather
    // than an index before the table.
    e.NbMois = kMoisParPeriode[std::max(0, rgPeriod->checkedId())];
    return e;
}

void TfCalcEmprunt::bCalcClick() {
    const TEmprunt saisie = Saisie();
    try {
        // CalculeEmprunt throws before affiche starts, so a refused loan leaves the inputs as the
        // user typed them.
        affiche(CalculeEmprunt(saisie), saisie);
    } catch (const EEmprunt& refus) {
        MsgErreur(this, refus.Message());
        // champ returns nullptr for DonneeEmprunt::Aucune, the case of none or several missing
        // values, where no single input can be pointed at.
        if (QWidget* cible = champ(refus.Donnee()))
            cible->setFocus();
    }
}

void TfCalcEmprunt::affiche(const TEmprunt& emprunt, const TEmprunt& saisie) {
    // The tests are on saisie, since emprunt is already complete and no longer tells which value
    // was missing. The other inputs keep the user's text.
    if (saisie.Taux == 0)
        sneTaux->setText(TexteDecimal(emprunt.Taux));
    if (saisie.MtEch == 0)
        sneMtEch->setText(base::FormatFloat(kFormatMontant, emprunt.MtEch));
    if (saisie.Capital == 0)
        sneCapital->setText(base::FormatFloat(kFormatMontant, emprunt.Capital));
    if (saisie.NbEch == 0)
        eNbEch->setValue(emprunt.NbEch);
    // Uses the unrounded instalment, so the cost can differ by a cent from what the displayed
    // figures give: 1000 at 12 % over 3 months has an instalment of 340.0221, shown as 340.02, and
    // a cost of 20.07, not 20.06.
    lCoutemprunt->setText(base::FormatFloat(kFormatMontant, CoutEmprunt(emprunt)));
}

QWidget* TfCalcEmprunt::champ(DonneeEmprunt donnee) const {
    switch (donnee) {
    case DonneeEmprunt::Capital:
        return sneCapital;
    case DonneeEmprunt::Taux:
        return sneTaux;
    case DonneeEmprunt::NbEch:
        return eNbEch;
    case DonneeEmprunt::MtEch:
        return sneMtEch;
    case DonneeEmprunt::Aucune:
        break;
    }
    return nullptr;
}
