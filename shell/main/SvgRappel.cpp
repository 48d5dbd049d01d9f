/*
 * Decides when a backup reminder is due and shows it in a dialog. RappelSauvegardeDu and Message
 * take the current moment as an argument, so their results depend on their arguments alone. The
 * window is built with an empty first label; each show fills it from the open dossier's record, if
 * there is one, and beeps. The user's choice leaves by two ways: the button clicked gives the
 * dialog result, while the check box is read only when the window is destroyed.
 */
#include "SvgRappel.h"

#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr qint64 kSecondesParJour = 24 * 60 * 60;

const char kConseil[] =
    "Il est fortement recommandé d'effectuer des sauvegardes de votre\r\ndossier, de préférence sur un "
    "autre disque, au moins une fois par\r\nmois afin de ne pas perdre vos données en cas de problème "
    "sur\r\nvotre ordinateur.\r\n\r\nPour effectuer une sauvegarde de votre dossier, utiliser "
    "l'option\r\nDossier | Sauvegarde du menu principal de l'application. Pour effectuer\r\nune "
    "sauvegarde de votre dossier dès maintenant, cliquer sur le bouton\r\n'Sauvegarder le dossier' ci "
    "dessous.";

// A label shows "\r\n" as one line break.
QString Lignes(const QString& texte) {
    return QString(texte).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

// The comparison is on elapsed seconds, not calendar days: with NbJours at 7 and a last backup on
// 10 June at 10:00, the answer turns true on 17 June at 10:00. With 0 it is true from the
// reference moment on.
bool RappelSauvegardeDu(const QDateTime& DtSvg, const QDateTime& DtCreat, int NbJours,
                        const QDateTime& Maintenant) {
    const QDateTime reference = DtSvg.isValid() ? DtSvg : DtCreat;
    if (!reference.isValid())
        return false;
    // Computed in 64 bits, as 30000 days already make 2592000000 seconds, more than a 32-bit int
    // holds.
    return Maintenant.addSecs(-qint64(NbJours) * kSecondesParJour) >= reference;
}

QString TfSvgRappel::Message(const QDateTime& DtSvg, const QDateTime& DtCreat, const QDateTime& Maintenant) {
    // The division drops the part day: 36 hours are 129600 seconds and give 1. The time is cut to
    // hours and minutes, "14:05:09" becoming "14:05".
    if (DtSvg.isValid())
        return QStringLiteral("La dernière sauvegarde de ce dossier date du %1\r\nà %2 soit depuis %3 jours.")
            .arg(DtSvg.date().toString(QStringLiteral("dd/MM/yyyy")),
                 DtSvg.time().toString(QStringLiteral("hh:mm:ss")).left(5))
            .arg(DtSvg.secsTo(Maintenant) / kSecondesParJour);
    return QStringLiteral(
               "Aucune sauvegarde de ce dossier n'a encore été effectuée\r\ndepuis sa création le %1.")
        .arg(DtCreat.date().toString(QStringLiteral("dd/MM/yyyy")));
}

TfSvgRappel::TfSvgRappel(bool PeutSauvegarder, QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fSvgRappel"));
    setWindowTitle(QStringLiteral("Rappel de sauvegarde"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont gras = Label1->font();
    gras.setBold(true);
    Label1->setFont(gras);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(42, 42);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(42, 42));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Label2 = new QLabel(Lignes(QString::fromUtf8(kConseil)), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    cbPlusRappeler = new QCheckBox(QStringLiteral("Ne plus afficher ce message"), this);
    cbPlusRappeler->setObjectName(QStringLiteral("cbPlusRappeler"));

    bContinuer = new QPushButton(QStringLiteral("OK"), this);
    bContinuer->setObjectName(QStringLiteral("bContinuer"));
    bContinuer->setDefault(true);
    bSauvegarder = new QPushButton(QStringLiteral("Sauvegarder le dossier..."), this);
    bSauvegarder->setObjectName(QStringLiteral("bSauvegarder"));
    bSauvegarder->setEnabled(PeutSauvegarder);
    connect(bContinuer, &QPushButton::clicked, this, &QDialog::reject);
    connect(bSauvegarder, &QPushButton::clicked, this, &QDialog::accept);

    auto* textes = new QVBoxLayout;
    textes->addWidget(Label1);
    textes->addSpacing(8);
    textes->addWidget(Label2);
    textes->addSpacing(8);
    textes->addWidget(cbPlusRappeler);
    auto* haut = new QHBoxLayout;
    haut->addWidget(Image1, 0, Qt::AlignTop);
    haut->addSpacing(8);
    haut->addLayout(textes, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(bContinuer);
    boutons->addWidget(bSauvegarder);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(haut);
    principal->addSpacing(8);
    principal->addLayout(boutons);
    // The window follows its layout, so it grows to fit when FormShow fills Label1, and the user
    // cannot resize it.
    principal->setSizeConstraint(QLayout::SetFixedSize);
}

TfSvgRappel::~TfSvgRappel() {
    // The child widgets still exist here; QWidget's destructor deletes them afterwards. An
    // unticked box leaves the preference as it was, and without a dossier the tick is dropped.
    if (cbPlusRappeler->isChecked() && dmDossier && dmDossier->Prefs)
        dmDossier->Prefs->SvgRappelAuto = false;
}

void TfSvgRappel::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    FormShow();
}

void TfSvgRappel::FormShow() {
    if (dmDossier) {
        TableDossier& fiche = dmDossier->tDossier;
        fiche.First();
        // A null field becomes an invalid QDateTime, which is what makes Message choose the
        // wording for a dossier never backed up.
        const QDateTime dtSvg = fiche.DtSvg->IsNull() ? QDateTime() : fiche.DtSvg->AsDateTime();
        Label1->setText(Lignes(Message(dtSvg, fiche.DtCreat->AsDateTime(), MaintenantDossier())));
    }
    QApplication::beep();
}
