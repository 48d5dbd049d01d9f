/*
 * Builds the common window of a maintenance run and supplies the steps of its report. A derived
 * window picks a name with FichierLog, calls Commence, then EnTete, adds its own lines with
 * AjouteLigne and ends with EnregistreLog. The text held by Memo1 is the report itself: the log is
 * written from it. The enabled state of bFermer doubles as the "not running" flag that reject and
 * closeEvent test.
 */
#include "SavTraitement.h"

#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>

TfSavTraitement::TfSavTraitement(QWidget* parent, const QString& titre, const QString& explication)
    : TfAncModale(parent) {
    setWindowTitle(titre);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    Label1 = new QLabel(explication, this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* Label2 = new QLabel(QStringLiteral("Dossier:"), this);
    lLibDossier = new QLabel(this);
    lLibDossier->setObjectName(QStringLiteral("lLibDossier"));
    Label2->setBuddy(lLibDossier);
    auto* Label3 = new QLabel(QStringLiteral("Répertoire:"), this);
    lRepDossier = new QLabel(this);
    lRepDossier->setObjectName(QStringLiteral("lRepDossier"));
    lRepDossier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label3->setBuddy(lRepDossier);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progression"));
    ProgressBar1->setTextVisible(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Compte rendu"));
    Memo1->setReadOnly(true);
    // Without wrapping, each report line stays on one row and its columns stay aligned.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFocusPolicy(Qt::NoFocus);
    QFont police(QStringLiteral("Courier New"), 8);
    police.setStyleHint(QFont::TypeWriter);
    // QFont accepts an unknown family silently, so the installed families are checked before
    // falling back to the system's fixed font, whose own size is then replaced by 8 points.
    if (!QFontDatabase::families().contains(police.family())) {
        police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        police.setPointSize(8);
    }
    Memo1->setFont(police);

    bDemarrer = new QPushButton(QStringLiteral("Démarrer"), this);
    bDemarrer->setObjectName(QStringLiteral("bDemarrer"));
    bDemarrer->setAccessibleName(QStringLiteral("Démarrer"));
    bDemarrer->setDefault(true);
    bFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));
    bFermer->setAccessibleName(QStringLiteral("Fermer"));
    // Goes through reject, as Escape does, so one test of bFermer covers both. bDemarrer gets no
    // connection here; the derived window supplies the action.
    connect(bFermer, &QPushButton::clicked, this, &TfSavTraitement::reject);

    auto* haut = new QHBoxLayout;
    haut->addWidget(Image1, 0, Qt::AlignTop);
    haut->addWidget(Label1, 1);
    auto* dossier = new QGridLayout;
    dossier->addWidget(Label2, 0, 0);
    dossier->addWidget(lLibDossier, 0, 1);
    dossier->addWidget(Label3, 1, 0);
    dossier->addWidget(lRepDossier, 1, 1);
    dossier->setColumnStretch(1, 1);
    // Stays empty here; a derived constructor fills it through zoneOptions().
    options_ = new QVBoxLayout;
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bDemarrer);
    boutons->addWidget(bFermer);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(haut);
    colonne->addLayout(dossier);
    colonne->addWidget(ProgressBar1);
    colonne->addWidget(Memo1, 1);
    colonne->addLayout(options_);
    colonne->addLayout(boutons);
    resize(620, 560);
}

// An empty report gives one empty string, not an empty list, since split keeps empty parts.
QStringList TfSavTraitement::Lignes() const {
    return Memo1->toPlainText().split(u'\n');
}

// With prefix "X" and X000.LOG and X001.LOG present, the result is X002.LOG; after X999.LOG comes
// X1000.LOG. The file is not created here, so a second call before EnregistreLog returns the same
// name.
QString TfSavTraitement::FichierLog(const QString& rep, const QString& prefixe) {
    for (int numero = 0;; ++numero) {
        const QString fichier =
            QDir(rep).filePath(QStringLiteral("%1%2.LOG").arg(prefixe).arg(numero, 3, 10, QChar(u'0')));
        if (!QFileInfo::exists(fichier))
            return fichier;
    }
}

void TfSavTraitement::reject() {
    if (bFermer->isEnabled())
        TfAncModale::reject();
}

// The dossier fields are copied here and not in the constructor, because the caller sets them
// between construction and display.
void TfSavTraitement::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    const QPixmap image(RepApplication() + QStringLiteral("/picwiz4.bin"));
    // The pixmap is null when the image file is absent or unreadable; a standard icon then takes
    // its place.
    Image1->setPixmap(
        !image.isNull() ? image : style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lLibDossier->setText(LibDossier);
    lRepDossier->setText(QDir::toNativeSeparators(RepDossier));
}

void TfSavTraitement::closeEvent(QCloseEvent* evenement) {
    if (bFermer->isEnabled())
        TfAncModale::closeEvent(evenement);
    else
        evenement->ignore();
}

void TfSavTraitement::AjouteLigne(const QString& ligne) {
    Memo1->appendPlainText(ligne);
}

// Nothing in this class enables bFermer again: the derived window must do it when the run ends, on
// failure too, or the user cannot close the window.
void TfSavTraitement::Commence() {
    Memo1->clear();
    bDemarrer->setEnabled(false);
    bFermer->setEnabled(false);
}

void TfSavTraitement::EnTete(const QString& titre, const QString& fichierLog) {
    // The whole list is built before the first line is added, so the start time is the moment of
    // the call. Each empty QString gives a blank line.
    for (const QString& ligne :
         {titre, NomApplication(), QString(), QStringLiteral("Dossier    : ") + LibDossier,
          QStringLiteral("Répertoire : ") + QDir::toNativeSeparators(RepDossier),
          QStringLiteral("Log        : ") + QDir::toNativeSeparators(fichierLog),
          QStringLiteral("Schéma     : ") + VersionDossierCourante, QString(),
          QStringLiteral("Début du traitement : ") + Maintenant(), QString()})
        AjouteLigne(ligne);
}

QString TfSavTraitement::Maintenant() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Opening with WriteOnly empties a file that already has this name.
void TfSavTraitement::EnregistreLog(const QString& fichierLog) const {
    QFile fichier(fichierLog);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Text))
        throw base::Exception(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                                  .arg(QDir::toNativeSeparators(fichierLog), fichier.errorString()));
    QTextStream flux(&fichier);
    for (const QString& ligne : Lignes())
        flux << ligne << '\n';
    // Text still in the stream's buffer has not reached the file. Flushing before the test makes a
    // late write error, such as a full disk, show up in error().
    flux.flush();
    if (fichier.error() != QFileDevice::NoError)
        throw base::Exception(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                                  .arg(QDir::toNativeSeparators(fichierLog), fichier.errorString()));
}
