#pragma once

#include "Anc.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The layout and the life of the maintenance windows that run once and write a report: the
// explanation, the dossier's name and folder, a progress bar, the report, "Démarrer" and "Fermer".
// Ready (both buttons enabled) -> running (both disabled: Escape and the close box do nothing) ->
// done (only "Fermer"). LibDossier and RepDossier are set by the caller before showing.
class TfSavTraitement : public TfAncModale {
    Q_OBJECT
public:
    TfSavTraitement(QWidget* parent, const QString& titre, const QString& explication);

    QString LibDossier;
    QString RepDossier;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* lLibDossier;
    QLabel* lRepDossier;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* Memo1;
    QPushButton* bDemarrer;
    QPushButton* bFermer;

    // The report's lines as shown.
    QStringList Lignes() const;

    // "<folder>/<prefix>NNN.LOG" with the first number from 0 whose file does not exist yet (at least
    // three digits).
    static QString FichierLog(const QString& rep, const QString& prefixe);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

    // Where a window puts its own options, below the report.
    QVBoxLayout* zoneOptions() const { return options_; }

    void AjouteLigne(const QString& ligne);
    // Empties the report and disables both buttons: the run has begun.
    void Commence();
    // The lines every report begins with, its title first.
    void EnTete(const QString& titre, const QString& fichierLog);
    // The date and time lines of the report.
    static QString Maintenant();
    // Writes the report's lines to the log file; throws base::Exception when it cannot.
    void EnregistreLog(const QString& fichierLog) const;

private:
    QVBoxLayout* options_;
};
