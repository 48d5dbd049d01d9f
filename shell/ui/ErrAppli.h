#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

// The report window of an internal error: a fixed notice, the report, and the button that closes
// it. While it is shown it flashes the main window twice a second.
class TfErrExec : public QDialog {
    Q_OBJECT
public:
    explicit TfErrExec(QWidget* parent = nullptr);

    void AfficheRapport(const QString& texte);

    QWidget* pTop;
    QWidget* Panel3;
    QLabel* Image1;
    QTextEdit* Memo1;
    QPlainTextEdit* mMsg;
    QWidget* pBottom;
    QPushButton* bQuitter;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void elargitPourLeTexte();
    bool clignote_ = false;
};

// The same window in the application's style.
class TfErrAppli : public TfErrExec {
    Q_OBJECT
public:
    explicit TfErrAppli(QWidget* parent = nullptr);
};
