#pragma once

#include "Anc.h"

class QLabel;
class QProgressBar;

// The modeless progress window of long work. One at a time: nested callers share the outer window.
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

// Opens the wait window when none is open (hour-glass on); otherwise does nothing.
void OuvreWaitDlg(const QString& titre, const QString& message, int maximum);
void PositionWaitDlg(int position);
void MessageWaitDlg(const QString& message);
// Closes the open wait window (hour-glass off).
void FermeWaitDlg();
void PremierPlanWaitDlg();

// The open wait window, nullptr when none is open.
TfWaitDlg* fWaitDlg();
