#pragma once

#include "Anc.h"
#include "services/WaitDlg.h"

class QLabel;
class QProgressBar;

// The modeless progress window of long work that the wait routines of the core show.
class TfWaitDlg : public TfAnc {
    Q_OBJECT
public:
    explicit TfWaitDlg(QWidget* parent = nullptr);

    QLabel* lMessage;
    QProgressBar* pbProgress;

    // Paints the window now, without handling the user's input.
    void Rafraichit();

public slots:
    // The user cannot dismiss it: FermeWaitDlg does.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* evenement) override;
};

// The wait window while the core has one open (services/WaitDlg.h); nullptr otherwise.
TfWaitDlg* fWaitDlg();
