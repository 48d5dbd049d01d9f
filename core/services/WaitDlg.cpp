#include "WaitDlg.h"

#include "Ecran.h"
#include "Globals.h"
#include "Outils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

QPointer<TfWaitDlg>& instance() {
    static QPointer<TfWaitDlg> fenetre;
    return fenetre;
}

// Between OuvreWaitDlg and FermeWaitDlg, even if the window went with its parent.
bool ouvert = false;

} // namespace

TfWaitDlg::TfWaitDlg(QWidget* parent)
    : TfAnc(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fWaitDlg"));
    setFixedSize(376, 56);
    lMessage = new QLabel(this);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    lMessage->setGeometry(10, 9, 355, 15);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(10, 26, 355, 15);
    pbProgress->setRange(0, 100);
    pbProgress->setTextVisible(false);
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(lMessage), static_cast<QWidget*>(pbProgress)})
        w->setCursor(Qt::WaitCursor);
}

void TfWaitDlg::Rafraichit() {
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfWaitDlg::closeEvent(QCloseEvent* evenement) {
    evenement->ignore();
}

void OuvreWaitDlg(const QString& titre, const QString& message, int maximum) {
    if (ouvert)
        return;
    ouvert = true;
    Sablier(true);
    auto* fenetre = new TfWaitDlg(FenetrePrincipale());
    fenetre->setWindowTitle(titre);
    fenetre->lMessage->setText(message);
    fenetre->pbProgress->setRange(0, qMax(maximum, 0));
    fenetre->pbProgress->setValue(0);
    instance() = fenetre;
    fenetre->show();
    CentreSurEcran(fenetre);
    fenetre->Rafraichit();
}

void PositionWaitDlg(int position) {
    if (TfWaitDlg* fenetre = instance()) {
        QProgressBar* barre = fenetre->pbProgress;
        barre->setValue(qBound(barre->minimum(), position, barre->maximum()));
        fenetre->Rafraichit();
    }
}

void MessageWaitDlg(const QString& message) {
    if (TfWaitDlg* fenetre = instance()) {
        fenetre->lMessage->setText(message);
        fenetre->Rafraichit();
    }
}

void FermeWaitDlg() {
    if (!ouvert)
        return;
    ouvert = false;
    delete instance().data();
    instance() = nullptr;
    Sablier(false);
}

void PremierPlanWaitDlg() {
    if (TfWaitDlg* fenetre = instance()) {
        fenetre->raise();
        fenetre->Rafraichit();
    }
}

TfWaitDlg* fWaitDlg() {
    return instance();
}
