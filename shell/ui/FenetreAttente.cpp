/*
 * Builds a fixed-size window with a message and a bar from 0 to 100, without a close button and
 * deaf to close requests.
 */
#include "FenetreAttente.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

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
    // Lets pending paint and timer events run, while clicks and keys stay queued for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfWaitDlg::closeEvent(QCloseEvent* evenement) {
    // An ignored close event keeps the window shown.
    evenement->ignore();
}
